/*
 * Fills one row of the standings and, for the device's own player, also books the coins,
 * experience and achievements of the match. Populate drives it: it works out the payout, writes
 * the labels, credits through CreditOwnRow if MatchCredits agrees, then sets the win flash and the
 * avatar. Without a manager or a local player it returns before touching the row.
 */
#include "table/UIGameOverScreenPlayer.h"

#include <algorithm>
#include <cctype>

#include "core/ExtensionUtils.h"
#include "core/Game.h"
#include "match/MatchContext.h"
#include "match/Player.h"
#include "match/VelmoraGameManager.h"
#include "table/GuestAvatars.h"
#include "table/MatchCredits.h"

namespace Velmora {

namespace {

constexpr const char* kWinAchievements[] = {"win1game", "win5games", "win10games", "win20games"};
constexpr const char* kFlashOnce = "win_once";
constexpr const char* kFlashLoop = "win_loop";

bool IsBlank(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

}  // namespace

int UIGameOverScreenPlayer::Payout(int betAmount, int seats, int standingRank) {
  // With a stake of 100 and four seats, rank 1 has three places below and pays 300, while rank 4
  // pays 0. A rank beyond the seats is held at 0 instead of going negative. The seat count must
  // not be negative, as clamp needs ordered bounds.
  const int placesBelow = std::clamp(seats - standingRank, 0, seats);
  return std::max(betAmount, 0) * placesBelow;
}

void UIGameOverScreenPlayer::Populate(const PlayerProfileCC& profile, const std::string& standing,
                                      bool isWinner, int playerID, bool isAI, PlayerType playerType,
                                      bool /*isLastGamesGhost*/, int standingRank, int betAmount) {
  VelmoraGameManager* manager = VelmoraGameManager::instance;
  const Player* local = manager ? manager->localPlayer() : nullptr;
  if (!local) return;
  const bool ownRow = playerID == local->id() && playerType == PlayerType::LocalPlayer && !isAI;
  const int payout = Payout(betAmount, Game::totalPlayers, standingRank);
  if (rewardLabel) rewardLabel->text = Game::isOnlineGame() ? std::to_string(payout) : "-";
  if (nameLabel)
    nameLabel->SetUntrustedText(ExtensionUtils::Truncate(profile.playerName(), kNameLength));
  if (standingLabel) standingLabel->text = standing;
  // The row is tested first, so filling another player's row doesn't use up the credit. Offline,
  // the win and the experience still count but the coins are 0.
  if (ownRow && MatchCredits::TryCreditGameOver())
    CreditOwnRow(isWinner, Game::isOnlineGame() ? payout : 0);
  ShowWinFlash(!ownRow && isWinner);
  ShowAvatar(profile);
}

void UIGameOverScreenPlayer::CreditOwnRow(bool isWinner, int payout) const {
  PlayerProfilePort& profile = Ctx::PlayerProfile();
  if (payout > 0) profile.AddCoins(payout);
  if (!isWinner) {
    profile.UpdatePlayerXP(kLossExperience, true);
    return;
  }
  profile.AddWin();
  profile.UpdatePlayerXP(kWinExperience, true);
  for (const char* id : kWinAchievements) profile.IncrementAchievement(id, 1);
}

void UIGameOverScreenPlayer::ShowWinFlash(bool show) {
  if (!winFlashAnimation) return;
  // Ends the earlier subscription even when hiding, so an old handler can't start the loop on a
  // hidden clip.
  _flashStopped.Reset();
  winFlashAnimation->sceneObject()->SetActive(show);
  if (!show) return;
  platform::ClipPlayer* clip = winFlashAnimation;
  _flashStopped = clip->onStopped.Subscribe([clip](const std::string& sequence) {
    if (sequence == kFlashOnce) clip->Play(kFlashLoop, platform::ClipPlayMode::Loop);
  });
  clip->Play(kFlashOnce, platform::ClipPlayMode::Once);
}

void UIGameOverScreenPlayer::ShowAvatar(const PlayerProfileCC& profile) {
  if (!profileImage) return;
  // The guest picture stands in until the profile's own image arrives, and stays if there is no
  // address.
  profileImage->sprite = GuestAvatarSprite(profile.avatarID());
  if (IsBlank(profile.avatarURL())) return;
  // The answer may come after the row is gone, so the callback holds a handle and tests it.
  platform::Handle<UIGameOverScreenPlayer> self = this;
  Ctx::PlayerProfile().GetProfileImage(
      profile.playFabID(), profile.avatarURL(), [self](int avatarIndex) {
        if (self && self->profileImage) self->profileImage->sprite = GuestAvatarSprite(avatarIndex);
      });
}

}  // namespace Velmora
