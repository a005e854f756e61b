#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/gfx/Sprite.h"

// One friend as a row of the friends window or of an invite panel shows him. Rows are recycled
// while the list scrolls; the item keeps what the player did with the friend (an invitation,
// an unfollow) and what is known of him for as long as the panel stays open.
class FriendItem : public std::enable_shared_from_this<FriendItem> {
 public:
  using TimePoint = std::chrono::system_clock::time_point;
  using OnGetOnlineStatus = std::function<void(bool online)>;
  enum class Invitation { None, Sending, Sent };

  // A known online flag younger than this needs no new question.
  static constexpr double kFreshSeconds = 25;
  // At most this many questions are out for all rows together: scrolling a long list fast
  // asks only what the backend can answer at once; the rest ask at their next showing.
  static constexpr int kMaxQuestionsOut = 6;
  // Friends seen this recently are watched while their row shows.
  static constexpr std::chrono::minutes kRecent{10};

  // The wall clock the rows read (tests set their own; empty: the system's).
  static inline std::function<TimePoint()> clock;
  static TimePoint Now();

  FriendItem(std::string name, std::string playfabID, int avatarID, bool isInvitePanel,
             std::optional<TimePoint> lastLoginTime);

  std::string name;
  std::string playfabID;
  int avatarID = 0;
  bool isInvitePanel = false;
  std::optional<TimePoint> lastLoginTime;
  const platform::Sprite* profileSprite = nullptr;
  std::string pushNotificationID;
  bool invited = false;
  bool didUnfollow = false;
  bool isOnline = false;

  static int questionsOut() { return _questionsOut; }
  Invitation invitation() const { return _invitation; }
  bool followPending() const { return _followPending; }
  // Seen within the last ten minutes.
  bool RecentlySeen() const;
  // The presence the friends list brought; it counts as a fresh answer.
  void SeedOnlineStatus(bool online);
  // Asks the backend for the friend's online flag, unless a fresh answer is known (the callback
  // gets it at once) or a question is already out (of this row, or too many of all rows: no
  // callback); the callback gets the flag, false when the question failed, which leaves the
  // known flag as it was.
  void CheckOnlineStatus(OnGetOnlineStatus callback);
  // Sends the invitation text to the friend's device (his push id is asked for first);
  // done(true) once the push relay accepted it. A second call while one is out, or after one
  // was sent, does nothing.
  void Invite(const std::string& message, const std::string& inviteJSON,
              std::function<void(bool sent)> done);
  // Unfollows or follows again; the state changes only when the backend confirmed it.
  // done(changed).
  void ToggleFollow(std::function<void(bool changed)> done);

 private:
  void Post(const std::string& message, const std::string& inviteJSON,
            std::function<void(bool)> done);

  static inline int _questionsOut = 0;
  std::optional<double> _onlineKnownAt;  // game clock
  bool _checking = false;
  bool _followPending = false;
  Invitation _invitation = Invitation::None;
};

using FriendItemPtr = std::shared_ptr<FriendItem>;
