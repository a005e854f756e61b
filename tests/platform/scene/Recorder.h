/*
 * Gives tests a component whose lifecycle calls become strings in a shared journal, so the order
 * of calls across several objects can be checked with one vector comparison. Update is counted
 * instead of written, which keeps the journal the same length however many frames run.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/scene/Engine.h"

// Writes "<tag>:<callback>" for each lifecycle call into a shared journal.
class Recorder : public platform::Component {
 public:
  Recorder(std::vector<std::string>& journal, std::string tag)
      : _journal(journal), _tag(std::move(tag)) {}
  int updates = 0;
  std::string configured;  // set by a factory after AddComponent
  // Copied while Awake runs, so it shows whether the factory's assignment came first.
  std::string configuredAtAwake;

 protected:
  void Awake() override {
    configuredAtAwake = configured;
    Note("Awake");
  }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { ++updates; }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationPause(bool p) override { Note(p ? "Pause" : "Resume"); }
  void OnApplicationFocus(bool f) override { Note(f ? "Focus" : "Blur"); }
  void OnApplicationQuit() override { Note("Quit"); }

 private:
  void Note(const char* what) { _journal.push_back(_tag + ":" + what); }
  // Held by reference: the journal must outlive the component, whose OnDestroy still writes to it.
  std::vector<std::string>& _journal;
  std::string _tag;
};
