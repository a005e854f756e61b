#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {

// A rewarded-video network addressed by an application id and an ad unit id: one video is
// loaded, shown, and reports its reward and its close. The listener's calls may come on any
// thread.
class UnitVideoNetwork {
 public:
  struct Listener {
    std::function<void()> onLoaded;
    std::function<void(std::string reason)> onFailedToLoad;
    std::function<void()> onRewarded;  // the video ran to its reward; it may still show
    std::function<void()> onClosed;
  };
  virtual ~UnitVideoNetwork() = default;
  virtual void Initialize(const std::string& appId) = 0;
  virtual void SetListener(Listener listener) = 0;
  virtual void Load(const std::string& unitId) = 0;
  virtual bool IsLoaded() const = 0;
  // Nothing happens unless a video is loaded; a shown video is used up.
  virtual void Show() = 0;
};

enum class VideoResult { Finished, Skipped, Failed };

// A rewarded-video network addressed by a game id and named placements, each refilled by the
// network after a show. onFinish may be called on any thread.
class PlacementVideoNetwork {
 public:
  virtual ~PlacementVideoNetwork() = default;
  virtual void Initialize(const std::string& gameId, bool testMode) = 0;
  virtual bool IsReady(const std::string& placement) const = 0;
  // A placement that is unknown or holds no rewarded video shows nothing and never answers.
  virtual void Show(const std::string& placement, std::function<void(VideoResult)> onFinish) = 0;
};

struct VideoNetworks {
  std::unique_ptr<UnitVideoNetwork> unit;
  std::unique_ptr<PlacementVideoNetwork> placement;
};

// Makes the networks of this build. No advert network is built in: the default makes the
// stand-ins, which play a short local video. Tests install networks of their own.
using VideoNetworkFactory = std::function<VideoNetworks()>;
VideoNetworkFactory& videoNetworkFactory();

}  // namespace platform
