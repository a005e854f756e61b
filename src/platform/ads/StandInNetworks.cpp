/*
 * Imitates both kinds of advert network with timers and the shared local player: a delay sets a
 * ready flag, Show spends it and starts the video, and the player's callbacks report the outcome.
 * The delayed calls and player callbacks hold a weak reference to the network's _alive, so one
 * that outlives its network does nothing.
 */
#include "platform/ads/StandInNetworks.h"

#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/ads/StandInVideo.h"

namespace platform {

namespace {

// Runs fn on the main thread after `seconds` of real time, unless the owner of `alive` is
// gone by then.
void Later(const std::shared_ptr<bool>& alive, double seconds, std::function<void()> fn) {
  // Weak, so that a queued call does not itself keep the owner counted as alive.
  std::weak_ptr<bool> owner = alive;
  CurrentScheduler().After(
      seconds,
      [owner, fn = std::move(fn)] {
        if (owner.lock()) fn();
      },
      TimeBase::Unscaled);
}

}  // namespace

StandInUnitNetwork::StandInUnitNetwork() : _alive(std::make_shared<bool>(true)) {}

void StandInUnitNetwork::Initialize(const std::string& appId) {
  Log::Info("adverts: no advert network is built in; videos play on the local stand-in" +
            std::string(appId.empty() ? "" : " (application id set)"));
}

void StandInUnitNetwork::Load(const std::string& unitId) {
  // While a video is held or on its way, further loads do nothing and bring no extra listener
  // call.
  if (_loaded || _loading) return;
  _loading = true;
  // An empty id fails after the same delay, so the listener is not called from inside Load.
  Later(_alive, loadSeconds, [this, empty = unitId.empty()] {
    _loading = false;
    if (empty) {
      if (_listener.onFailedToLoad) _listener.onFailedToLoad("no ad unit id");
      return;
    }
    _loaded = true;
    if (_listener.onLoaded) _listener.onLoaded();
  });
}

void StandInUnitNetwork::Show() {
  if (!_loaded) return;
  // Spent before the player starts, so a listener may call Load again from its callbacks.
  _loaded = false;
  const bool started = StandInVideo::Shared().Play(
      [this, alive = std::weak_ptr<bool>(_alive)] {
        if (alive.lock() && _listener.onRewarded) _listener.onRewarded();
      },
      [this, alive = std::weak_ptr<bool>(_alive)](bool) {
        if (alive.lock() && _listener.onClosed) _listener.onClosed();
      });
  // The player is busy with another video: the loaded one is used up all the same, and its close
  // is reported at once without a reward.
  if (!started && _listener.onClosed) _listener.onClosed();
}

StandInPlacementNetwork::StandInPlacementNetwork() : _alive(std::make_shared<bool>(true)) {}

void StandInPlacementNetwork::Initialize(const std::string& gameId, bool testMode) {
  (void)gameId;
  (void)testMode;
  // A repeated call must not start a second fill timer.
  if (_initialized) return;
  _initialized = true;
  FillAfter(readySeconds);
}

void StandInPlacementNetwork::FillAfter(double seconds) {
  Later(_alive, seconds, [this] { _ready = true; });
}

bool StandInPlacementNetwork::IsReady(const std::string& placement) const {
  // One flag serves all the rewarded placements, so showing one leaves the others empty until the
  // refill.
  return _ready && rewardedPlacements.count(placement) != 0;
}

void StandInPlacementNetwork::Show(const std::string& placement,
                                   std::function<void(VideoResult)> onFinish) {
  if (!IsReady(placement)) return;
  _ready = false;
  // Shared between the callback and the failure path below, since Play takes its callbacks even
  // when it refuses to start.
  auto finish = std::make_shared<std::function<void(VideoResult)>>(std::move(onFinish));
  const bool started = StandInVideo::Shared().Play(
      {}, [this, finish, alive = std::weak_ptr<bool>(_alive)](bool watched) {
        if (!alive.lock()) return;
        // The refill counts from the close, not from the start: a video closed at second 5 with a
        // refill of 3 is ready again at second 8.
        FillAfter(refillSeconds);
        if (*finish) (*finish)(watched ? VideoResult::Finished : VideoResult::Skipped);
      });
  if (started) return;
  FillAfter(refillSeconds);
  if (*finish) (*finish)(VideoResult::Failed);
}

}  // namespace platform
