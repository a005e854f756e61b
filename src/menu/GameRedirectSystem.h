#pragma once

#include <string>

#include "platform/Event.h"
#include "platform/scene/Component.h"

// The remote switch that sends players of a suspended build to another application's store
// page: after every successful login the backend's "gameredirectconfigarray" is read for the
// current skin, and a suspended build shows either a suggestion or a forced update that cannot
// be dismissed. The configuration is outside input: anything malformed shows nothing.
class GameRedirectSystem : public platform::Component {
 public:
  static constexpr double kRetrySeconds = 1;

  bool suspended() const { return _suspended; }
  bool forceupdate() const { return _forceupdate; }
  const std::string& targetAppID() const { return _targetAppID; }

  void Init();
  void ProcessJson(const std::string& text);
  void DownloadNow();
  void DownloadLater() {}

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void ShowForcedUpdate();

  bool _suspended = false;
  bool _forceupdate = false;
  std::string _targetAppID;
  platform::Subscription _setup;
};
