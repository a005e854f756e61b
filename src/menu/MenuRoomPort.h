#pragma once

#include <functional>
#include <string>

namespace Velmora {

// What the menu asks of the room connection to start an online game, reached through
// Velmora::Port. The default is the room manager (PhotonManager) when there is one; without
// it there is no connection: no room, no lobby, and a lobby asked for never answers, so a
// wait for it runs into its time limit. Tests install their own.
class MenuRoomPort {
 public:
  virtual ~MenuRoomPort() = default;
  virtual bool inRoom() const;
  virtual bool inLobby() const;
  virtual void LeaveRoom();
  // Connects first when needed; `joined` runs once the lobby is joined.
  virtual void JoinLobby(std::function<void(bool success)> joined);
  virtual void JoinRoom(const std::string& code);
  virtual void CreatePrivateRoom(int maxPlayers);
  // The code of the private room this device is in.
  virtual std::string roomCode() const;
  // True when the room service needs a newer build; the connection shows the update dialog.
  virtual bool CheckForNewVersion();
};

}  // namespace Velmora
