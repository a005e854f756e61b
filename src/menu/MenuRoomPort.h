#pragma once

#include <functional>
#include <string>

namespace Velmora {

// What the menu asks of the room connection to start an online game; installed through
// Velmora::Port by whoever owns the connection. The answers come back through the menu's own
// calls (IntroScreenRoomPort). The default has no connection: it is in no room and no lobby,
// and a lobby it is asked to join never answers, so a wait for it runs into its time limit.
class MenuRoomPort {
 public:
  virtual ~MenuRoomPort() = default;
  virtual bool inRoom() const { return false; }
  virtual bool inLobby() const { return false; }
  virtual void LeaveRoom() {}
  // Connects first when needed; `joined` runs once the lobby is joined.
  virtual void JoinLobby(std::function<void(bool success)> joined) { (void)joined; }
  virtual void JoinRoom(const std::string& code) { (void)code; }
  virtual void CreatePrivateRoom(int maxPlayers) { (void)maxPlayers; }
  // The code of the private room this device is in.
  virtual std::string roomCode() const { return {}; }
  // True when the room service needs a newer build; the connection shows the update dialog.
  virtual bool CheckForNewVersion() { return false; }
};

}  // namespace Velmora
