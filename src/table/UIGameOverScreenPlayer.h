#pragma once

#include <string>

#include "match/CardTypes.h"
#include "match/PlayerProfileCC.h"
#include "platform/Event.h"
#include "platform/scene/Component.h"
#include "platform/tween/ClipPlayer.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace Velmora {

// One row of the game-over standings: name, place, payout and avatar. The device's own row also
// credits the payout and the match's rewards, once per match.
class UIGameOverScreenPlayer : public platform::Component {
 public:
  static constexpr int kNameLength = 10;
  static constexpr int kWinExperience = 200;
  static constexpr int kLossExperience = 50;

  // --- set by the scene builder
  platform::Text* nameLabel = nullptr;
  platform::Text* standingLabel = nullptr;
  platform::Text* rewardLabel = nullptr;
  platform::Image* profileImage = nullptr;
  // May be absent.
  platform::ClipPlayer* winFlashAnimation = nullptr;

  void Populate(const PlayerProfileCC& profile, const std::string& standing, bool isWinner,
                int playerID, bool isAI, PlayerType playerType, bool isLastGamesGhost,
                int standingRank, int betAmount);

  // What this row pays: the stake times the seats below the place (nothing below the last).
  static int Payout(int betAmount, int seats, int standingRank);

 protected:
  void OnDestroy() override { _flashStopped.Reset(); }

 private:
  void CreditOwnRow(bool isWinner, int payout) const;
  void ShowWinFlash(bool show);
  void ShowAvatar(const PlayerProfileCC& profile);

  platform::Subscription _flashStopped;
};

}  // namespace Velmora
