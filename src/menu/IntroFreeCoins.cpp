#include "core/AudioClips.h"
#include "core/Game.h"
#include "core/GameSkins.h"
#include "core/SoundManager.h"
#include "menu/AdsManager.h"
#include "menu/IntroContext.h"
#include "menu/IntroScreenUIController.h"
#include "menu/RewardVideo.h"
#include "platform/Task.h"
#include "platform/scene/Component.h"
#include "ui/DialogBox.h"

using platform::Handle;
using namespace Velmora::Intro;

namespace {

bool VideoReady() {
  return AdsManager::instance && AdsManager::instance->rewardVideoReady();
}

}  // namespace

void IntroScreenUIController::ShowRewardAd() {
  if (!Game::isConnectedToInternet() || !VideoReady()) {
    PlayFreeCoinsClip(false);
    return;
  }
  if (SoundManager::instance) SoundManager::instance->PlayOneShot(AudioClips::ButtonTap, 1);
  const GameData* data = GameSkinData::TryCurrentGameData();
  const int coins = data ? data->rewardAdCoins() : 0;
  Handle<IntroScreenUIController> self = this;
  DialogBox::Show(
      Text(LKeys::FREECOINS),
      Text(LKeys::VIEWADTOGET) + " " + std::to_string(coins) + " " + Text(LKeys::COINS) + ".",
      Text(LKeys::WATCH), Text(LKeys::CANCEL), [self](bool watch, bool cancelled) {
        if (!self || !watch || cancelled) return;
        // The coins are the player's once the video ends; the dialog only says so.
        Velmora::WatchVideoForCoins([self] {
          if (self) self->PlayFreeCoinsClip(VideoReady());
        });
      });
}

void IntroScreenUIController::OnRewardAdLoaded(bool loaded) {
  StartRoutine([this, loaded](platform::CancellationToken token) {
    return RewardAdLoadedRoutine(loaded, token);
  });
}

platform::Task<> IntroScreenUIController::RewardAdLoadedRoutine(bool loaded,
                                                                platform::CancellationToken token) {
  // A frame later, so that a report made while the screens change finds the one that shows.
  co_await platform::NextFrame(token);
  if (Game::uiScreen() != UIScreens::MainMenuScreen) co_return;
  PlayFreeCoinsClip(loaded && Game::isConnectedToInternet());
}

void IntroScreenUIController::PlayFreeCoinsClip(bool ready) {
  if (!freeChipsAnimation) return;
  const char* sequence = ready ? REWARDADENABLEDKEY : REWARDADDISABLEDKEY;
  // The loop goes on where it is when the state does not change.
  if (freeChipsAnimation->isPlaying() && freeChipsAnimation->currentSequence() == sequence) return;
  freeChipsAnimation->Play(sequence, platform::ClipPlayMode::Loop);
}
