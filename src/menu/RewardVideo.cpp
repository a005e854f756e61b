/*
 * Offers a rewarded video and, once it completes, pays out the coins and shows a dialog with the
 * amount.
 */
#include "menu/RewardVideo.h"

#include "account/PlayerProfile.h"
#include "core/Game.h"
#include "menu/AdsManager.h"
#include "ui/DialogBox.h"

namespace Velmora {

std::string RewardDialogBody(int reward) {
  return Game::GetLocTxt(LKeys::YOUGOT) + " " + std::to_string(reward) + " " +
         Game::GetLocTxt(LKeys::COINS) + ".\n " +
         Game::GetLocTxt(LKeys::WATCHGAINANDGETMOREREAWRDS);
}

bool WatchVideoForCoins(std::function<void()> afterDialog) {
  AdsManager* ads = AdsManager::instance.get();
  if (!ads || !ads->rewardVideoReady()) return false;
  // The callback is moved into the handler, which owns it for as long as the ad keeps the handler.
  // True means that a video was requested, not that coins were earned.
  ads->ShowRewardVideo([afterDialog = std::move(afterDialog)](bool completed, int reward) {
    if (!completed) return;
    PlayerProfile::AddCoins(reward);
    DialogBox::Show(Game::GetLocTxt(LKeys::FREECOINS), RewardDialogBody(reward),
                    Game::GetLocTxt(LKeys::OK), {});
    if (afterDialog) afterDialog();
  });
  return true;
}

}  // namespace Velmora
