#pragma once

#include <memory>
#include <set>
#include <string>

#include "platform/ads/VideoNetworks.h"

namespace platform {

// The first network's stand-in: a requested video is ready after loadSeconds of real time and
// plays on the shared StandInVideo. Its calls come on the main thread.
class StandInUnitNetwork : public UnitVideoNetwork {
 public:
  double loadSeconds = 1;

  StandInUnitNetwork();
  void Initialize(const std::string& appId) override;
  void SetListener(Listener listener) override { _listener = std::move(listener); }
  void Load(const std::string& unitId) override;
  bool IsLoaded() const override { return _loaded; }
  void Show() override;

 private:
  Listener _listener;
  bool _loaded = false;
  bool _loading = false;
  std::shared_ptr<bool> _alive;
};

// The second network's stand-in: the rewarded placements are ready readySeconds after the
// start and again refillSeconds after each show; they play on the shared StandInVideo.
class StandInPlacementNetwork : public PlacementVideoNetwork {
 public:
  // The placements set up as rewarded videos for this game.
  std::set<std::string> rewardedPlacements{"rewardedVideo"};
  double readySeconds = 1;
  double refillSeconds = 3;

  StandInPlacementNetwork();
  void Initialize(const std::string& gameId, bool testMode) override;
  bool IsReady(const std::string& placement) const override;
  void Show(const std::string& placement, std::function<void(VideoResult)> onFinish) override;

 private:
  void FillAfter(double seconds);

  bool _initialized = false;
  bool _ready = false;
  std::shared_ptr<bool> _alive;
};

}  // namespace platform
