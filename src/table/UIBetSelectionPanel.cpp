/*
 * Keeps a stake between the minimum bet and the player's coins. Held buttons only set flags;
 * Update turns them into steps, TakeStep limits their rate, and Publish copies each result to the
 * shared selection and the label.
 */
#include "table/UIBetSelectionPanel.h"

#include <algorithm>
#include <string>

#include "core/Game.h"
#include "core/SoundManager.h"
#include "match/MatchContext.h"
#include "table/HudBasics.h"

namespace Velmora {

using Hud::MonotonicNow;

void UIBetSelectionPanel::OnEnable() {
  if (_minBetAmount) _minBetAmount->text = std::to_string(Game::ONLINEMINBETAMOUNT);
  if (_maxBetAmount) _maxBetAmount->text = std::to_string(Ctx::PlayerProfile().TotalCoins());
  _curBetAmount = Game::ONLINEMINBETAMOUNT;
  // Opening counts as a step, so a press carried over from the previous screen does not change the
  // stake at once.
  lastHitTime = MonotonicNow();
  Publish();
}

void UIBetSelectionPanel::Update() {
  if (_increaseBetPressed) IncreaseBet();
  // With both buttons held, the increase normally takes the step and the decrease then comes too
  // early.
  if (_descreseBetPressed) DescreseBet();
}

bool UIBetSelectionPanel::TakeStep() {
  const double now = MonotonicNow();
  if (now - lastHitTime <= kRepeatSeconds) return false;
  lastHitTime = now;
  if (SoundManager::instance) SoundManager::instance->PlayOneShot(AudioClips::ClickTwo, 1);
  return true;
}

void UIBetSelectionPanel::IncreaseBet() {
  if (!TakeStep()) return;
  const int coins = std::max(Ctx::PlayerProfile().TotalCoins(), 0);
  // Integer division rounds down to whole steps: at a stake of 1200 with 1250 coins, 1300 is cut
  // to 1250 and then to 1200.
  const int raised = std::min(_curBetAmount + kStep, coins) / kStep * kStep;
  // A balance below the stake never lowers it: an increase only ever raises.
  _curBetAmount = std::max(raised, _curBetAmount);
  Publish();
}

void UIBetSelectionPanel::DescreseBet() {
  if (!TakeStep()) return;
  _curBetAmount = std::max(_curBetAmount - kStep, Game::ONLINEMINBETAMOUNT);
  Publish();
}

void UIBetSelectionPanel::Publish() {
  Game::selectedBetAmount = _curBetAmount;
  if (_selectedBetAmount) _selectedBetAmount->text = std::to_string(_curBetAmount);
}

}  // namespace Velmora
