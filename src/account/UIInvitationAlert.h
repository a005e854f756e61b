#pragma once

#include <optional>

#include "platform/backend/PushClient.h"
#include "platform/scene/Component.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

// The in-game alert of a received invitation: a banner at the top of the screen with the
// notification's text; a tap opens the invitation (the question whether to join), the cross or
// the time running out puts it away. A newer invitation takes the place of the one showing.
class UIInvitationAlert : public platform::Component {
 public:
  static constexpr double kShowSeconds = 12;

  platform::RectTransform* root = nullptr;
  platform::Text* messageLabel = nullptr;
  float hideYPosition = 200;

  bool showing() const { return _pending.has_value(); }
  void Show(const platform::PushNotification& notification);
  void Open();
  void Hide();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Move(float toY);
  std::optional<platform::PushNotification> _pending;
  platform::Subscription _received;
};
