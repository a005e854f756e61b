/*
 * Chooses between two rewarded-video networks and hands the result to one stored callback. Awake
 * claims the singleton, sets up the networks, starts the readiness poll and loads the first
 * network's video. ShowRewardVideo stores the callback and picks a network, whose answer is posted
 * through the inbox to HandleResult; that waits a moment and then calls back. The callback is
 * static, so _owner keeps a rejected duplicate from clearing it when destroyed.
 */
#include "menu/AdsManager.h"

#include "core/AdCipher.h"
#include "core/Game.h"
#include "core/GameSkins.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/scene/Singleton.h"

namespace {

// What the first network plays in test mode instead of the game's own unit.
constexpr const char* kTestRewardedUnit = "test-rewarded-video";
// The share of runs that use the skin's game id of the second network.
constexpr double kSkinGameIdShare = 0.4;

// Gives 0 without skin data. It is read when a result is handled, not when the video starts.
int RewardCoins() {
  const GameData* data = GameSkinData::TryCurrentGameData();
  return data ? data->rewardAdCoins() : 0;
}

}  // namespace

void AdsManager::Awake() {
  if (!platform::ClaimSingleton(instance, this)) return;
  _owner = true;
  // Defined before InitializeAdsManager, whose InvokeRepeating refers to the method by this name.
  DefineMethod("CheckForRewardAd", [this] { CheckForRewardAd(); });
  InitializeAdsManager();
}

void AdsManager::OnDestroy() {
  if (!_owner) return;
  rewardAdCallback = nullptr;
}

std::function<void()> AdsManager::OnMainThread(std::function<void()> fn) {
  return [sender = _inbox.sender(), fn = std::move(fn)] { sender.Post(fn); };
}

void AdsManager::InitializeAdsManager() {
  if (didInitializeAdsManager) return;
  didInitializeAdsManager = true;
  _networks = platform::videoNetworkFactory()();
  const GameData* data = GameSkinData::TryCurrentGameData();
  if (_networks.unit) _networks.unit->Initialize(data ? data->androidAdmobAppID() : "");
  if (_networks.placement) {
    // Without skin data no number is drawn and the built-in id is used. With it, a draw of 0.39
    // takes the skin's id and 0.4 the built-in one.
    const bool skinId = data && platform::CurrentRandom().Value() < kSkinGameIdShare;
    _networks.placement->Initialize(skinId ? data->unityAdAppIDAndroid() : builtInSecondGameId,
                                    testingAds);
  }
  InvokeRepeating("CheckForRewardAd", kPollDelay, kPollRate);
  RequestRewardBasedVideo();
}

void AdsManager::RequestRewardBasedVideo() {
  if (!_networks.unit) return;
  std::string unitId = kTestRewardedUnit;
  if (!testingAds) {
    const GameData* data = GameSkinData::TryCurrentGameData();
    try {
      // A failed decryption is logged and goes no further, so start-up continues and Load gets an
      // empty id.
      unitId = data ? Game::DecryptAdID(data->androidRewardID()) : "";
    } catch (const std::exception& e) {
      platform::Log::Error(std::string("adverts: the rewarded unit id cannot be read: ") +
                           e.what());
      unitId.clear();
    }
  }
  // Done once and before the first Load, so that its answer finds the listener in place.
  if (!rewardBasedEventHandlersSet) {
    rewardBasedEventHandlersSet = true;
    auto readiness = OnMainThread(
        [this] { OnRewardAdLoadedEvent.Invoke(_networks.unit && _networks.unit->IsLoaded()); });
    _networks.unit->SetListener({
        .onLoaded = readiness,
        .onFailedToLoad = [readiness](const std::string&) { readiness(); },
        .onRewarded = OnMainThread([this] { HandleResult(true, RewardCoins()); }),
        .onClosed = OnMainThread([this] { HandleResult(false, 0); }),
    });
  }
  _networks.unit->Load(unitId);
}

bool AdsManager::rewardVideoReady() const {
  if (_networks.unit && _networks.unit->IsLoaded()) return true;
  return _networks.placement && _networks.placement->IsReady(UNITYREWARDVIDEO);
}

void AdsManager::CheckForRewardAd() {
  if (OnRewardAdLoadedEvent.Count() > 0) OnRewardAdLoadedEvent.Invoke(rewardVideoReady());
}

void AdsManager::ShowRewardVideo(RewardAdCallback callback) {
  rewardAdCallback = std::move(callback);
  const bool unitLoaded = _networks.unit && _networks.unit->IsLoaded();
  const bool placementReady = _networks.placement && _networks.placement->IsReady(UNITYREWARDVIDEO);
  // Priority 1 prefers the first network and 0 the second; if the preferred one has no video, the
  // other is used. With priority 1, no unit loaded and the placement ready, control falls through
  // to ShowSecondNetwork. Any other priority tries the first network, then the second.
  if (Game::admobPriority == 1 && unitLoaded) return _networks.unit->Show();
  if (!(Game::admobPriority == 0 && placementReady)) {
    if (unitLoaded) return _networks.unit->Show();
    if (!placementReady) {
      // The caller's callback stays until a later request replaces it; nothing answers it.
      OnRewardAdLoadedEvent.Invoke(false);
      return;
    }
  }
  ShowSecondNetwork();
}

// The caller must have found the placement ready, since the pointer is not checked here. Any
// result but Finished reports false and 0 coins.
void AdsManager::ShowSecondNetwork() {
  auto sender = _inbox.sender();
  _networks.placement->Show(UNITYREWARDVIDEO, [this, sender](platform::VideoResult result) {
    sender.Post([this, result] {
      const bool finished = result == platform::VideoResult::Finished;
      HandleResult(finished, finished ? RewardCoins() : 0);
    });
  });
}

void AdsManager::HandleResult(bool completed, int amount) {
  StartRoutine([completed, amount](platform::CancellationToken token) -> platform::Task<> {
    co_await platform::WaitForSeconds(kResultDelay, token);
    // Taking the callback out makes the first result to get here the one that counts. A video that
    // is rewarded and then closed reports twice, and the second report finds nothing to call.
    if (auto callback = std::exchange(rewardAdCallback, nullptr)) callback(completed, amount);
  });
}
