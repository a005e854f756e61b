/*
 * Passes each room request from the menu to the room manager, which is looked up anew on every
 * call, so a manager that appears or goes away later needs no change here. Without one, the
 * queries answer false or an empty string and the commands do nothing.
 */
#include "menu/MenuRoomPort.h"

#include <algorithm>
#include <cstdint>

#include "match/VelmoraGame.h"
#include "online/PhotonManager.h"

namespace Velmora {

namespace {
PhotonManager* Manager() {
  return PhotonManager::instance;
}
}  // namespace

bool MenuRoomPort::inRoom() const {
  return Manager() && Manager()->inRoom();
}

bool MenuRoomPort::inLobby() const {
  return Manager() && Manager()->inLobby();
}

void MenuRoomPort::LeaveRoom() {
  if (Manager()) Manager()->LeaveRoom();
}

void MenuRoomPort::JoinLobby(std::function<void(bool)> joined) {
  if (Manager()) Manager()->JoinLobby(std::move(joined));
}

void MenuRoomPort::JoinRoom(const std::string& code) {
  if (Manager()) Manager()->JoinRoom(code);
}

void MenuRoomPort::CreatePrivateRoom(int maxPlayers) {
  // The clamp has to come before the narrowing cast: 257 squeezed into eight bits would become 1.
  const int seats = std::clamp(maxPlayers, VelmoraGame::kMinSeats, VelmoraGame::kMaxSeats);
  if (Manager()) Manager()->CreatePrivateRoom(static_cast<std::uint8_t>(seats));
}

std::string MenuRoomPort::roomCode() const {
  return Manager() ? Manager()->roomCode() : std::string();
}

bool MenuRoomPort::CheckForNewVersion() {
  return Manager() && Manager()->CheckForNewVersion();
}

}  // namespace Velmora
