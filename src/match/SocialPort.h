#pragma once

#include <functional>
#include <string>

namespace Velmora {

// The account's social side as the game scene needs it: the player's own backend id (to know
// his own chat lines) and the friends list (the seats' add-as-friend button). The account layer
// installs the real one (Port<SocialPort>); by default there is no account: no id, no friends,
// and a friend request never answers.
class SocialPort {
 public:
  virtual ~SocialPort() = default;
  virtual std::string LocalPlayFabID() { return {}; }
  virtual std::string LocalPlayerName() { return {}; }
  virtual bool IsFriend(const std::string& /*playfabID*/) { return false; }
  // done(true) once the backend has the new friend; no answer without a backend session.
  virtual void AddFriend(const std::string& /*playfabID*/, std::function<void(bool)> /*done*/) {}
  // The analytics hook's "AddAsFriend" event with "Success" or "Failed".
  virtual void LogAddAsFriend(bool /*success*/) {}
};

}  // namespace Velmora
