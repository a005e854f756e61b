/*
 * Opens the free reward window and offers coins to a player who cannot pay the bet. The menu's
 * button goes through the online checks, while the dialog opens the reward window directly.
 */
#include "core/AudioClips.h"
#include "core/SoundManager.h"
#include "menu/AdsManager.h"
#include "menu/FortuneWheelManager.h"
#include "menu/IntroContext.h"
#include "menu/IntroScreenUIController.h"
#include "menu/RewardVideo.h"
#include "ui/DialogBox.h"

using platform::Handle;
using Velmora::Intro::Text;

void IntroScreenUIController::ShowFreeRewardWindow() {
  if (!CheckIfConnectedToInternet(true, {}) || !CheckIfLoggedInToCurrentSession(true, {})) return;
  if (SoundManager::instance) SoundManager::instance->PlayOneShot(AudioClips::ButtonTap, 1);
  OpenFreeRewardWindow();
}

void IntroScreenUIController::OpenFreeRewardWindow() {
  // The window is shown before Init runs, and Init is repeated at each opening.
  ShowWindow(UIWindows::DailyRewardWindow);
  if (freeRewardManager) freeRewardManager->Init();
}

void IntroScreenUIController::ShowNotEnoughCoinsDialog() {
  Handle<IntroScreenUIController> self = this;
  // A ready video is offered first. Otherwise OK leads to the free reward window, so the player
  // has a way to coins in both cases.
  if (AdsManager::instance && AdsManager::instance->rewardVideoReady()) {
    DialogBox::Show(Text(LKeys::ALERT), Text(LKeys::YOUCANWATCHVIDEO), Text(LKeys::WATCH),
                    Text(LKeys::CANCEL), [](bool watch, bool cancelled) {
                      if (watch && !cancelled) Velmora::WatchVideoForCoins();
                    });
    return;
  }
  DialogBox::Show(Text(LKeys::ALERT), Text(LKeys::NOTENOUGHCOINSTOPLAY), Text(LKeys::OK),
                  Text(LKeys::CANCEL), [self](bool ok, bool cancelled) {
                    if (self && ok && !cancelled) self->OpenFreeRewardWindow();
                  });
}
