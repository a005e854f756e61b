/*
 * Draws one friend row and carries out its button, which invites in an invite panel and follows or
 * unfollows elsewhere. Binding a friend stops the old timer, redraws every part and starts the
 * online checks anew. The friend's state lives in the shared item, and the row only reflects it.
 * Since rows are recycled while requests are out, each callback keeps the friend it was made for
 * and touches the row only if that friend is still bound.
 */
#include "account/UIFriendItem.h"

#include "account/PlayerProfile.h"
#include "account/PushNotificationManager.h"
#include "account/SocialArt.h"
#include "core/ExtensionUtils.h"
#include "core/Game.h"
#include "core/PlayerPreference.h"
#include "platform/Runtime.h"
#include "platform/ui/RectTransform.h"
#include "ui/DialogBox.h"

using OvraUiFramework::UIButton;

namespace {

std::string Text(LKeys key) {
  return Game::GetLocTxt(key);
}

}  // namespace

void UIFriendItem::Awake() {
  BaseCell::Awake();
  if (onlineStatusIcon) onlineStatusIcon->sceneObject()->SetActive(true);
  DefineMethod(kCheckMethod, [this] { CheckForOnlineStatus(); });
}

void UIFriendItem::OnEnable() {
  // A row bound while it was hidden starts its checks when it shows.
  if (item) StartOnlineChecks();
}

void UIFriendItem::UpdateContent(const FriendItemPtr& bound) {
  // The old friend's timer stops before the item changes, so no repeat carries over to the new
  // one.
  StopAllRoutines();
  CancelInvoke(kCheckMethod);
  item = bound;
  UpdateItem();
}

void UIFriendItem::UpdateItem() {
  if (!item) return;
  // The made-up name is written into the shared item, so the friend keeps it when the row is bound
  // to him again.
  if (item->name.empty()) {
    item->name = "Player_" + std::to_string(platform::Runtime::Current().random.Range(100, 999));
  }
  // The name comes from another player, so it is set through the untrusted path and not as plain
  // label text.
  if (nameLabel) nameLabel->SetUntrustedText(item->name);
  ShowPicture();
  ShowOnlineStatus(item->isOnline);
  ShowLastSeen();
  ShowButton();
  StartOnlineChecks();
}

// Asks once now and, for a friend seen recently, again after 30, 60, 90 seconds and so on.
// Cancelling first keeps a single timer even when binding and enabling both come here.
void UIFriendItem::StartOnlineChecks() {
  CancelInvoke(kCheckMethod);
  CheckForOnlineStatus();
  if (item && item->RecentlySeen()) InvokeRepeating(kCheckMethod, kPollSeconds, kPollSeconds);
}

void UIFriendItem::CheckForOnlineStatus() {
  if (!item) return;
  // Both captures are needed: the handle tells whether the row still exists, the friend whether it
  // still shows the same one.
  FriendItemPtr bound = item;
  platform::Handle<UIFriendItem> self(this);
  item->CheckOnlineStatus([self, bound](bool online) {
    if (self && self->StillShows(bound)) self->ShowOnlineStatus(online);
  });
}

void UIFriendItem::ShowOnlineStatus(bool online) {
  if (onlineStatusIcon) onlineStatusIcon->color = online ? onlineColor : offlineColor;
  if (!lastLoginTimeText) return;
  if (online) {
    lastLoginTimeText->text.clear();
  } else {
    ShowLastSeen();
  }
}

void UIFriendItem::ShowLastSeen() {
  if (!lastLoginTimeText || !item) return;
  if (item->isOnline) {
    lastLoginTimeText->text.clear();
  } else if (item->lastLoginTime) {
    lastLoginTimeText->text =
        Text(LKeys::LASTSEEN) + ": " +
        ExtensionUtils::ElapsedTimeLocalized(*item->lastLoginTime, FriendItem::Now());
  }
}

void UIFriendItem::ShowPicture() {
  if (profilePic) profilePic->sprite = account::GuestAvatarPicture(item->avatarID);
  if (loader) loader->SetActive(false);
}

// Sets label and usability from the item's present state, so it can be called again after any
// change.
void UIFriendItem::ShowButton() {
  if (!challengeButton) return;
  if (auto* rt = challengeButton->sceneObject()->GetComponent<platform::RectTransform>()) {
    rt->SetAnchoredPosition(_challengeButtonPos);
  }
  std::string label;
  bool usable = true;
  if (item->isInvitePanel) {
    challengeButton->sceneObject()->SetActive(true);
    label = Text(item->invitation() == FriendItem::Invitation::Sent ? LKeys::INVITESENT
                                                                    : LKeys::INVITE);
    // An invitation can be sent only from the None state; in any other the button is disabled.
    usable = item->invitation() == FriendItem::Invitation::None;
  } else {
    label = Text(item->didUnfollow ? LKeys::FOLLOW : LKeys::UNFOLLOW);
    usable = !item->followPending();
  }
  if (challengeButtonText) challengeButtonText->text = label;
  challengeButton->ChangeButtonState(usable ? UIButton::ButtonState::Enabled
                                            : UIButton::ButtonState::Disabled);
}

void UIFriendItem::ChallengeFriend() {
  if (!item) return;
  if (!item->isInvitePanel) {
    ToggleFollow();
    return;
  }
  // Repeats the button's own condition, so a call that arrives by another way can't send a second
  // invitation.
  if (item->invitation() != FriendItem::Invitation::None) return;
  SendPushNotification(PushInvitation::Build(Game::playMode(), Game::roomName,
                                             PlayerPreference::playerName(),
                                             PlayerProfile::playFabID()));
}

void UIFriendItem::SendPushNotification(const std::string& inviteJSON) {
  FriendItemPtr bound = item;
  platform::Handle<UIFriendItem> self(this);
  // The name is copied because the toast appears even when the row is gone or shows someone else.
  const std::string name = item->name;
  item->Invite(PlayerPreference::playerName() + " inviting you to a private game", inviteJSON,
               [self, bound, name](bool sent) {
                 if (self && self->StillShows(bound)) self->ShowButton();
                 // The player hears it was sent only once the relay took it.
                 DialogBox::ShowToastMessage(
                     sent ? Text(LKeys::INVITESENT) + " " + platform::EscapeRichText(name)
                          : Text(LKeys::INVITEFAILED),
                     2);
               });
  // Redraws at once from the state the call left, without waiting for the answer; the callback
  // redraws again with the outcome.
  ShowButton();
}

void UIFriendItem::ToggleFollow() {
  if (!item || item->isInvitePanel) return;
  FriendItemPtr bound = item;
  platform::Handle<UIFriendItem> self(this);
  item->ToggleFollow([self, bound](bool) {
    if (self && self->StillShows(bound)) self->ShowButton();
  });
  // As with invitations, the button is redrawn now and once more on the answer, and it stays
  // disabled while the follow is pending.
  ShowButton();
}
