#pragma once

#include <span>

#include "platform/scene/Component.h"

// The developer's commands: they flip the test switches of the hub, choose the phase every seat
// starts the next match in, and confirm themselves with a toast. Built into development builds
// only; a release build has none of this code.
class LunarConsoleCommands : public platform::Component {
 public:
  struct Command {
    const char* name;
    void (LunarConsoleCommands::*run)();
  };
  // Every command in the window's order.
  static std::span<const Command> Commands();

  void ToggleTestingMode();
  void ToggleShuffleDeck();
  void ToggleTestPhases();
  void ToggleShowDebugUI();
  void ToggleMultiplayerTimer();
  void SetPhaseOne();
  void SetPhaseTwo();
  void SetPhaseThree();
  void SetPhaseFour();
  void SetPhaseFive();
  void SetPhaseSix();
  void SetPhaseSeven();
  void SetPhaseEight();
  void SetPhaseNine();
  void SetPhaseLast();
  void ClearLogs() {}

 private:
  void SetPhase(int phase, const char* toast);
};
