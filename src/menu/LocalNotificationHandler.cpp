/*
 * Schedules the reminder and pays for a run that was opened from it. Start replaces the pending
 * reminders, and CheckForNotificationTap arms a delayed check that compares the data the run was
 * opened with to kRewardData. The guards for both are flags in Game rather than members, so
 * another handler created later in the same run repeats neither step.
 */
#include "menu/LocalNotificationHandler.h"

#include "account/PlayerProfile.h"
#include "core/Game.h"
#include "core/GameSkins.h"
#include "platform/notify/LocalNotifications.h"
#include "ui/DialogBox.h"

namespace {

platform::NotificationRequest Reminder(double hours, std::string data) {
  const GameData* skin = GameSkinData::TryCurrentGameData();
  platform::NotificationRequest r;
  r.title = skin ? skin->gameTitle() : "";
  r.message = Game::GetLocTxt(LKeys::LOCALNOTIFICATIONMESSAGE);
  // Hours to seconds: the default of 24 gives 86400.
  r.delaySeconds = hours * 3600;
  r.sound = true;
  r.data = std::move(data);
  return r;
}

}  // namespace

void LocalNotificationHandler::Awake() {
  // Registers the name that CheckForNotificationTap passes to Invoke; the two strings must stay
  // the same.
  DefineMethod("CheckForNotificationTapNow", [this] { CheckForNotificationTapNow(); });
}

void LocalNotificationHandler::Start() {
  if (Game::didInitializeNotification) return;
  Game::didInitializeNotification = true;
  auto& notifications = platform::LocalNotifications::Current();
  // Cancelling comes before scheduling; the other way round the new reminder would be cancelled
  // too.
  notifications.CancelAll();
  notifications.Schedule(Reminder(hoursDelay, kRewardData));
}

void LocalNotificationHandler::SetAndroidLocalNotification() {
  platform::LocalNotifications::Current().Schedule(Reminder(hoursDelay, ""));
}

void LocalNotificationHandler::ResetAndroidNotifications() {
  platform::LocalNotifications::Current().CancelAll();
}

void LocalNotificationHandler::CheckForNotificationTap() {
  if (Game::didCheckForNotification) return;
  Game::didCheckForNotification = true;
  Invoke("CheckForNotificationTapNow", kCheckDelay);
}

void LocalNotificationHandler::CheckForNotificationTapNow() {
  auto& notifications = platform::LocalNotifications::Current();
  const auto data = notifications.TakeOpeningData();
  // A run opened in another way, or from the plain reminder, ends here without coins.
  if (data != kRewardData) return;
  notifications.CancelAll();
  // Earned by opening the game from the reminder; a dialog that does not show loses nothing.
  PlayerProfile::AddCoins(kRewardCoins);
  DialogBox::Show(Game::GetLocTxt(LKeys::AWESOME), Game::GetLocTxt(LKeys::RECEIVEDFREECOINS),
                  Game::GetLocTxt(LKeys::OK), {});
}
