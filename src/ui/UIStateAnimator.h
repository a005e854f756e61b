#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/scene/Component.h"

// Plays named states of a panel (an entry, an exit, a spinning wheel). What each state does is
// data of the template that builds the panel; an unknown state does nothing.
class UIStateAnimator : public platform::Component {
 public:
  std::map<std::string, std::function<void()>> states;
  std::string currentState;

  void Play(const std::string& state) {
    currentState = state;
    if (auto it = states.find(state); it != states.end() && it->second) it->second();
  }
};
