/*
 * Carries out a friend row's questions and actions through PlayFabManager and
 * PushNotificationManager. Requests hold the item by a weak pointer, so an answer that arrives
 * after the item is gone changes nothing on it and calls nobody back. Online answers are cached on
 * the game clock, and a counter shared by all items limits the open questions. Invite and
 * ToggleFollow each keep a state that turns away a second call until the first is answered.
 */
#include "account/FriendItem.h"

#include "account/PlayFabManager.h"
#include "account/PushNotificationManager.h"
#include "core/Game.h"
#include "platform/Runtime.h"

namespace {

// Null unless there is a manager, a login in this session and an internet connection, so callers
// test one pointer for all three.
PlayFabManager* Backend() {
  PlayFabManager* m = PlayFabManager::instance.get();
  return m && m->loggedInToCurrentSession() && Game::isConnectedToInternet() ? m : nullptr;
}

double GameTime() {
  return platform::Runtime::Current().clock.time();
}

}  // namespace

FriendItem::TimePoint FriendItem::Now() {
  return clock ? clock() : std::chrono::system_clock::now();
}

FriendItem::FriendItem(std::string name, std::string playfabID, int avatarID, bool isInvitePanel,
                       std::optional<TimePoint> lastLoginTime)
    : name(std::move(name)),
      playfabID(std::move(playfabID)),
      avatarID(avatarID),
      isInvitePanel(isInvitePanel),
      lastLoginTime(lastLoginTime) {}

// Without a known login time the friend does not count as recent. A login time ahead of the local
// clock gives a negative age and does count.
bool FriendItem::RecentlySeen() const {
  return lastLoginTime && Now() - *lastLoginTime < kRecent;
}

void FriendItem::SeedOnlineStatus(bool online) {
  isOnline = online;
  _onlineKnownAt = GameTime();
}

void FriendItem::CheckOnlineStatus(OnGetOnlineStatus callback) {
  // An answer stamped at game time 100 is reused until just before 125.
  if (_onlineKnownAt && GameTime() - *_onlineKnownAt < kFreshSeconds) {
    if (callback) callback(isOnline);
    return;
  }
  if (_checking || _questionsOut >= kMaxQuestionsOut) return;
  PlayFabManager* m = Backend();
  if (!m) {
    if (callback) callback(false);
    return;
  }
  // Held by the answer: when the answer runs, or is dropped with a client that went away, the
  // question is no longer out.
  struct Out {
    explicit Out(std::weak_ptr<FriendItem> i) : item(std::move(i)) {
      ++_questionsOut;
      if (auto it = item.lock()) it->_checking = true;
    }
    ~Out() { Finish(); }
    // Gives the place back exactly once. The answer calls it before the callback runs, so the
    // callback can already ask for another row; the destructor covers an answer that is dropped
    // unrun. The done flag keeps _questionsOut from being lowered twice.
    void Finish() {
      if (done) return;
      done = true;
      --_questionsOut;
      if (auto it = item.lock()) it->_checking = false;
    }
    std::weak_ptr<FriendItem> item;
    bool done = false;
  };
  std::weak_ptr<FriendItem> self = weak_from_this();
  auto out = std::make_shared<Out>(self);
  m->GetPlayerTitleData(playfabID, Game::PLAYERDATA_ISONLINE,
                        [self, callback, out](bool ok, const std::string& value) {
                          out->Finish();
                          auto item = self.lock();
                          if (!item) return;
                          // A failed question leaves _onlineKnownAt alone, so the failure is not
                          // cached and the next showing asks again.
                          if (!ok) {
                            if (callback) callback(false);
                            return;
                          }
                          item->SeedOnlineStatus(value == "true" || value == "True");
                          if (callback) callback(item->isOnline);
                        });
}

void FriendItem::Invite(const std::string& message, const std::string& inviteJSON,
                        std::function<void(bool)> done) {
  if (_invitation != Invitation::None) return;
  _invitation = Invitation::Sending;
  std::weak_ptr<FriendItem> self = weak_from_this();
  auto finish = [self, done](bool sent) {
    auto item = self.lock();
    if (!item) return;
    // Falling back to None lets the player try again after a failure, while Sent blocks further
    // invitations for the life of this item.
    item->_invitation = sent ? Invitation::Sent : Invitation::None;
    item->invited = sent;
    if (done) done(sent);
  };
  // An id kept from an earlier attempt saves the question to the backend.
  if (!pushNotificationID.empty()) {
    Post(message, inviteJSON, finish);
    return;
  }
  PlayFabManager* m = Backend();
  if (!m) {
    finish(false);
    return;
  }
  // The push id is asked for when it is needed, not for every row of a long list.
  m->GetPlayerTitleData(playfabID, Game::PLAYERDATA_PUSHID,
                        [self, message, inviteJSON, finish](bool ok, const std::string& id) {
                          auto item = self.lock();
                          if (!item) return;
                          // A friend with no stored push id has no device to send to, so this ends
                          // like a failed question.
                          if (!ok || id.empty()) {
                            finish(false);
                            return;
                          }
                          item->pushNotificationID = id;
                          item->Post(message, inviteJSON, finish);
                        });
}

void FriendItem::Post(const std::string& message, const std::string& inviteJSON,
                      std::function<void(bool)> done) {
  PushNotificationManager* push = PushNotificationManager::instance.get();
  if (!push) {
    done(false);
    return;
  }
  push->Invite(pushNotificationID, message, inviteJSON, std::move(done));
}

void FriendItem::ToggleFollow(std::function<void(bool)> done) {
  PlayFabManager* m = Backend();
  // done is not called when this returns early, because no request went out.
  if (_followPending || !m) return;
  _followPending = true;
  std::weak_ptr<FriendItem> self = weak_from_this();
  auto answered = [self, done](bool ok, const std::string&) {
    auto item = self.lock();
    if (!item) return;
    item->_followPending = false;
    if (ok) item->didUnfollow = !item->didUnfollow;
    if (done) done(ok);
  };
  if (didUnfollow) {
    m->AddFriend(playfabID, answered);
  } else {
    m->RemoveFriend(playfabID, answered);
  }
}
