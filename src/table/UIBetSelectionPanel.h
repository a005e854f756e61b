#pragma once

#include "platform/scene/Component.h"
#include "platform/ui/Text.h"

namespace Velmora {

// The stake of an online match, chosen in the menu's bet window: from 100 up to the player's
// coins rounded down to hundreds, in steps of 100, repeating about ten times a second while a
// button is held. The choice is published in Game::selectedBetAmount.
class UIBetSelectionPanel : public platform::Component {
 public:
  static constexpr int kStep = 100;
  // A change within this long of the last one (or of the opening) does nothing.
  static constexpr double kRepeatSeconds = 0.1;

  // --- set by the scene builder
  platform::Text* _minBetAmount = nullptr;
  platform::Text* _maxBetAmount = nullptr;
  platform::Text* _selectedBetAmount = nullptr;

  int curBetAmount() const { return _curBetAmount; }
  void OnIncreaseBetDown() { _increaseBetPressed = true; }
  void OnIncreaseBetUp() { _increaseBetPressed = false; }
  void OnDecreaseBetDown() { _descreseBetPressed = true; }
  void OnDecreaseBetUp() { _descreseBetPressed = false; }
  void IncreaseBet();
  void DescreseBet();

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  // False while the last change is too recent; otherwise clicks and restarts the wait.
  bool TakeStep();
  void Publish();

  int _curBetAmount = kStep;
  bool _increaseBetPressed = false;
  bool _descreseBetPressed = false;
  double lastHitTime = 0;
};

}  // namespace Velmora
