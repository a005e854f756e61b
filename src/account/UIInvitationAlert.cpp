/*
 * Shows a received invitation for a while and lets the player open it. Show stores the
 * notification, slides the alert in and starts the timer; Open passes the stored one to the
 * notification manager. Hide ends both paths and empties the store, so an invitation can be opened
 * only once.
 */
#include "account/UIInvitationAlert.h"

#include "account/PushNotificationManager.h"
#include "core/SoundManager.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RichText.h"

void UIInvitationAlert::Awake() {
  if (root) root->SetAnchoredPosition({0, hideYPosition});
  DefineMethod("Hide", [this] { Hide(); });
}

void UIInvitationAlert::OnEnable() {
  _received = PushNotificationManager::onInvitationReceivedEvent.Subscribe(
      [this](const platform::PushNotification& n) { Show(n); });
}

void UIInvitationAlert::OnDisable() {
  _received.Reset();
}

void UIInvitationAlert::Show(const platform::PushNotification& notification) {
  // A later invitation replaces the one waiting, and its timer starts afresh below.
  _pending = notification;
  auto text = notification.contents.find("en");
  if (messageLabel) {
    messageLabel->SetUntrustedText(text == notification.contents.end() ? "" : text->second);
  }
  if (SoundManager* sound = SoundManager::instance.get()) {
    sound->PlayOneShot(AudioClips::MessagePing, 1.0f);
  }
  Move(0);
  CancelInvoke("Hide");
  Invoke("Hide", kShowSeconds);
}

void UIInvitationAlert::Open() {
  if (!_pending) return;
  // Taken out before Hide, which clears _pending.
  platform::PushNotification opened = std::move(*_pending);
  Hide();
  if (PushNotificationManager* push = PushNotificationManager::instance.get()) {
    push->HandleNotificationOpened(opened);
  }
}

void UIInvitationAlert::Hide() {
  // Open comes here before the time is up, so the timer still waiting is cancelled.
  CancelInvoke("Hide");
  _pending.reset();
  Move(hideYPosition);
}

void UIInvitationAlert::Move(float toY) {
  if (!root) return;
  auto& tweens = platform::Tweener::Current();
  tweens.Cancel(root);
  platform::RectTransform* rt = root;
  tweens
      .Value(root, root->anchoredPosition(), platform::Vector2{0, toY}, 0.4f,
             [rt](platform::Vector2 p) { rt->SetAnchoredPosition(p); })
      .SetEase(platform::Ease::OutCubic);
}
