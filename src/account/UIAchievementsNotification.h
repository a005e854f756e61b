#pragma once

#include "account/Achievement.h"
#include "platform/Event.h"
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

// The pop-up that announces a completed achievement: it drops in from above the top edge with
// a bounce, shows the title and icon, and goes back after `hideDelay` seconds. A completion
// announced while one shows takes its place.
class UIAchievementsNotification : public platform::Component {
 public:
  static constexpr float kShowSeconds = 1.0f;
  static constexpr float kShowDelay = 0.2f;

  platform::RectTransform* achievementsRoot = nullptr;
  platform::Text* achievementsNameLabel = nullptr;
  platform::Text* icon = nullptr;
  float hideDelay = 3;
  float hideYPosition = 200;

  bool showing() const { return _showing; }
  void Announce(const OvraUiFramework::Achievement& achievement);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Move(platform::Vector2 from, platform::Vector2 to, float delay);
  platform::Subscription _completed;
  bool _showing = false;
};
