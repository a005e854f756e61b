#pragma once

#include <functional>
#include <string>

#include "platform/Event.h"
#include "platform/Inbox.h"
#include "platform/ads/VideoNetworks.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

// Rewarded videos for the whole run: free coins in the menu, the coins offer before an online
// game, a paid spin of the wheel. It drives the two video networks of the build in the order the
// backend's "admobpriority" asks for and reports, every 2 s, whether a video is ready. The
// networks may answer on any thread; everything they say reaches the game through the inbox.
class AdsManager : public platform::Component {
 public:
  using RewardAdLoaded = platform::Event<bool>;
  using RewardAdCallback = std::function<void(bool completed, int amount)>;

  static constexpr const char* UNITYREWARDVIDEO = "rewardedVideo";
  static constexpr double kResultDelay = 0.8;
  static constexpr double kPollDelay = 1;
  static constexpr double kPollRate = 2;

  static inline platform::Handle<AdsManager> instance;
  static inline RewardAdLoaded OnRewardAdLoadedEvent;
  // The caller of the pending request; one at a time.
  static inline RewardAdCallback rewardAdCallback;

  // Both networks in test mode.
  bool testingAds = false;
  // The second network's game id of this program, used in 6 runs out of 10 (the skin's in the
  // others).
  std::string builtInSecondGameId = "velmora-desktop-b";

  // Whether a video can be shown now.
  bool rewardVideoReady() const;
  // Shows one video; the callback gets (completed, amount) once, 0.8 s after the network's
  // result. With no video ready nothing shows, the readiness event says false and the callback
  // is never called.
  void ShowRewardVideo(RewardAdCallback callback);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void InitializeAdsManager();
  void RequestRewardBasedVideo();
  void CheckForRewardAd();
  // Called on the main thread with a network's result.
  void HandleResult(bool completed, int amount);
  void ShowSecondNetwork();
  // Runs fn on the main thread, whichever thread the network calls from.
  std::function<void()> OnMainThread(std::function<void()> fn);

  // Declared before the networks, which may post into it until they are gone.
  platform::Inbox _inbox;
  platform::VideoNetworks _networks;
  bool _owner = false;
  bool rewardBasedEventHandlersSet = false;
  bool didInitializeAdsManager = false;
};
