/*
 * Slides a banner into view when an achievement completes and out again on a timer. The
 * subscription lives from OnEnable to OnDisable, and each event goes to Announce, which fills in
 * the texts, starts the drop and schedules "Hide" by name. Both directions share Move, so a new
 * slide replaces the one still running.
 */
#include "account/UIAchievementsNotification.h"

#include "account/AchievementsHandler.h"
#include "account/SocialArt.h"
#include "core/SoundManager.h"

void UIAchievementsNotification::Awake() {
  // The banner starts at its hidden height, so nothing shows before the first announcement.
  if (achievementsRoot) achievementsRoot->SetAnchoredPosition({0, hideYPosition});
  DefineMethod("Hide", [this] {
    Move({0, 0}, {0, hideYPosition}, 0);
    _showing = false;
  });
}

void UIAchievementsNotification::OnEnable() {
  _completed = AchievementsHandler::onAchievementComplete.Subscribe(
      [this](const OvraUiFramework::Achievement& a) { Announce(a); });
}

void UIAchievementsNotification::OnDisable() {
  _completed.Reset();
}

void UIAchievementsNotification::Announce(const OvraUiFramework::Achievement& achievement) {
  if (SoundManager* sound = SoundManager::instance.get()) {
    sound->PlayOneShot(AudioClips::LevelWin, 1.0f);
  }
  if (achievementsNameLabel) achievementsNameLabel->text = achievement.achievementTitle;
  if (icon) icon->text = account::AchievementGlyph(achievement.icon);
  _showing = true;
  Move({0, hideYPosition}, {0, 0}, kShowDelay);
  // The earlier banner's timer must go first, or it would hide this one too soon.
  CancelInvoke("Hide");
  // With the defaults this is 0.2 + 1 + 3 = 4.2 seconds: the wait, the drop, then three seconds at
  // rest.
  Invoke("Hide", kShowDelay + kShowSeconds + hideDelay);
}

void UIAchievementsNotification::Move(platform::Vector2 from, platform::Vector2 to, float delay) {
  if (!achievementsRoot) return;
  auto& tweens = platform::Tweener::Current();
  // Two tweens on one target would both set its position, so the old one ends here.
  tweens.Cancel(achievementsRoot);
  platform::RectTransform* root = achievementsRoot;
  tweens
      .Value(achievementsRoot, from, to, kShowSeconds,
             [root](platform::Vector2 p) { root->SetAnchoredPosition(p); })
      .SetEase(platform::Ease::OutBounce)
      .SetDelay(delay);
}
