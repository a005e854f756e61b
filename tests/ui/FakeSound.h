/*
 * Lets sound code run in a test without audio output or files. The channel keeps its play state in
 * plain fields and stamps one-shots with the current game clock, so a test can read back what was
 * asked for and when. The resources object points the static loader and switches of SoundManager
 * at its own fields, so it has to stay alive and in place while the code under test uses them.
 */
#pragma once

#include <string>
#include <vector>

#include "core/SoundManager.h"
#include "platform/Runtime.h"

// A channel that records what it was asked to play, with the game time of each one-shot.
class FakeChannel : public SoundChannel {
 public:
  struct Shot {
    std::string clip;
    float volume;
    double at;
  };
  std::vector<Shot> shots;
  int plays = 0;

  void PlayOneShot(const std::shared_ptr<SoundClip>& c, float v) override {
    // Recorded even while the channel is muted, so an empty list shows that the caller itself held
    // back. The clip is dereferenced here and must not be null.
    shots.push_back({c->name(), v, platform::CurrentClock().time()});
  }
  void SetClip(std::shared_ptr<SoundClip> c) override { _clip = std::move(c); }
  const std::shared_ptr<SoundClip>& clip() const override { return _clip; }
  void Play() override {
    // Counts a call on a channel that is already playing too, so a needless restart shows up.
    ++plays;
    _playing = true;
  }
  void Pause() override { _playing = false; }
  void Stop() override { _playing = false; }
  bool isPlaying() const override { return _playing; }
  void SetVolume(float v) override { _volume = v; }
  float volume() const override { return _volume; }
  void SetMute(bool m) override { _mute = m; }
  bool mute() const override { return _mute; }
  void SetIgnoreListenerVolume(bool) override {}

  std::vector<std::string> ShotNames() const {
    std::vector<std::string> out;
    for (auto& s : shots) out.push_back(s.clip);
    return out;
  }

 private:
  std::shared_ptr<SoundClip> _clip;
  bool _playing = false;
  float _volume = 1;
  bool _mute = false;
};

// Installs a clip loader that knows every name but those in `missing`, counting loads, and
// switches kept in memory, both on; restores the manager's statics at the end.
class FakeSoundResources {
 public:
  explicit FakeSoundResources(std::vector<std::string> missing = {})
      : _missing(std::move(missing)) {
    _savedLoader = SoundManager::clipLoader;
    _savedSwitches = SoundManager::switches;
    SoundManager::clipLoader = [this](const std::string& path) -> std::shared_ptr<SoundClip> {
      // Noted before the lookup, so a request for a missing clip counts as a load as well.
      loads.push_back(path);
      for (auto& m : _missing) {
        if (path == m) return nullptr;
      }
      return std::make_shared<SoundClip>(path);
    };
    SoundManager::switches = {[this] { return music; }, [this](bool on) { music = on; },
                              [this] { return sfx; }, [this](bool on) { sfx = on; }};
  }
  ~FakeSoundResources() {
    SoundManager::clipLoader = _savedLoader;
    SoundManager::switches = _savedSwitches;
  }
  std::vector<std::string> loads;
  bool music = true;
  bool sfx = true;

 private:
  std::vector<std::string> _missing;
  SoundClipLoader _savedLoader;
  SoundManager::Switches _savedSwitches;
};
