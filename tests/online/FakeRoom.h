/*
 * Request methods append to public logs and return the shared `accept` flag, while the query
 * methods work out their answers from public fields a test sets directly. A granted request does
 * not carry itself out: after JoinRoom or CreateRoom the device is still in no room until the test
 * calls Seat and then the matching manager callback. Disconnect and SetPlayerProperties are the
 * exceptions that change state themselves. The room queries build on each other, since
 * IsMasterClient needs LocalPlayer, which needs InRoom, which needs both `connected` and a seated
 * room.
 */
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "online/RoomConnection.h"

namespace Velmora::Testing {

// The room service as a test lays it out: whatever state the test sets, and every request
// written down. Nothing answers by itself; the test calls the manager's callbacks.
class FakeRoom : public RoomConnection {
 public:
  struct Sent {
    std::uint8_t code;
    std::optional<std::string> content;
    rooms::RaiseEventOptions options;
  };

  bool connected = true;
  bool ready = true;
  bool lobby = true;
  bool accept = true;  // what requests answer
  std::optional<rooms::RoomInfo> room;
  int localActor = 0;
  std::vector<std::string> requests;
  std::vector<Sent> events;
  std::vector<rooms::Properties> properties;
  rooms::RoomOptions lastOptions;
  std::string lastRoomName;
  // Neither this nor `serverTime` moves by itself; raising `serverTime` while `ack` stands still
  // looks like a link whose acknowledgements have stopped.
  std::int64_t ack = 1;
  double serverTime = 100;

  // Puts this device in a room of `actors` (the first is the master) as `local`.
  void Seat(std::vector<int> actors, int local, const std::string& name = "ROOM",
            int maxPlayers = 4) {
    // Starts from an empty record so that players and custom properties of an earlier seating
    // cannot leak into the next case of a loop.
    room = rooms::RoomInfo{};
    room->name = name;
    room->options.maxPlayers = static_cast<std::uint8_t>(maxPlayers);
    // Needs at least one actor, because front() of an empty vector is undefined.
    room->masterClientId = actors.front();
    for (int a : actors) {
      rooms::RoomPlayer p;
      p.actorNumber = a;
      // Actor 2 becomes "U2"; the chat test relies on this form to tell an author from an
      // impostor.
      p.userId = "U" + std::to_string(a);
      p.isLocal = a == local;
      room->players[a] = p;
    }
    localActor = local;
    lobby = false;
  }
  void Leave() {
    room.reset();
    localActor = 0;
  }
  int Count(std::uint8_t code) const {
    return static_cast<int>(std::count_if(events.begin(), events.end(),
                                          [code](const Sent& s) { return s.code == code; }));
  }
  // Compares whole entries, so arguments must be spelled out: "random OnlineRandom 4" is found,
  // "random" alone is not.
  bool Asked(const std::string& request) const {
    return std::find(requests.begin(), requests.end(), request) != requests.end();
  }

  void SetCallbacks(rooms::RoomCallbacks*) override {}
  bool Connect(const std::string& url, const std::string&, const std::string& v) override {
    requests.push_back("connect " + url + " " + v);
    return accept;
  }
  void Disconnect() override {
    requests.push_back("disconnect");
    // The room record stays, so CurrentRoom still returns it while InRoom turns false through
    // `connected`.
    connected = ready = lobby = false;
  }
  bool ReconnectAndRejoin() override {
    requests.push_back("rejoin");
    return accept;
  }
  bool JoinLobby() override {
    requests.push_back("lobby");
    return accept;
  }
  bool CreateRoom(const std::string& name, const rooms::RoomOptions& options) override {
    requests.push_back("create");
    lastRoomName = name;
    lastOptions = options;
    return accept;
  }
  bool JoinRoom(const std::string& name) override {
    requests.push_back("join " + name);
    return accept;
  }
  bool JoinRandomRoom(const rooms::Properties& expected, std::uint8_t maxPlayers) override {
    auto it = expected.find("GameMode");
    // Without a GameMode key the mode is left blank, which leaves two spaces before the player
    // count.
    requests.push_back("random " + (it == expected.end() ? "" : it->second) + " " +
                       std::to_string(maxPlayers));
    return accept;
  }
  bool LeaveRoom(bool inactive) override {
    requests.push_back(inactive ? "leave inactive" : "leave");
    return accept;
  }
  bool SetRoomOpen(bool open) override {
    requests.push_back(open ? "open" : "close");
    return accept;
  }
  bool SetRoomVisible(bool visible) override {
    requests.push_back(visible ? "show" : "hide");
    return accept;
  }
  bool SetMasterClient(std::int32_t actor) override {
    requests.push_back("master " + std::to_string(actor));
    return accept;
  }
  bool RaiseEvent(std::uint8_t code, std::optional<std::string> content,
                  const rooms::RaiseEventOptions& options) override {
    // Logged before `accept` is returned, so Count includes events that were refused.
    events.push_back({code, std::move(content), options});
    return accept;
  }
  bool CallRemote(const std::string& method, const std::vector<std::string>& args,
                  rooms::Receivers) override {
    // Keeps just the first argument; later ones, such as a chat author's id, cannot be checked
    // through this log.
    requests.push_back("call " + method + " " + (args.empty() ? "" : args.front()));
    return accept;
  }
  bool SetPlayerProperties(const rooms::Properties& changes) override {
    properties.push_back(changes);
    // The count check matters because operator[] would otherwise add a blank player for an actor
    // who is not seated.
    if (room && room->players.count(localActor)) {
      for (const auto& [k, v] : changes) room->players[localActor].customProperties[k] = v;
    }
    return accept;
  }
  void SetNickName(const std::string&) override {}

  bool IsConnected() const override { return connected; }
  bool IsConnectedAndReady() const override { return connected && ready; }
  bool InLobby() const override { return lobby && !room; }
  bool InRoom() const override { return connected && room.has_value(); }
  const rooms::RoomInfo* CurrentRoom() const override { return room ? &*room : nullptr; }
  const rooms::RoomPlayer* LocalPlayer() const override {
    return InRoom() ? room->Find(localActor) : nullptr;
  }
  bool IsMasterClient() const override {
    // LocalPlayer comes first: it is null outside a room, which keeps `room` from being
    // dereferenced when empty.
    return LocalPlayer() && room->masterClientId == localActor;
  }
  int RoundTripTime() const override { return 12; }
  std::int64_t LastAckTime() const override { return ack; }
  double ServerTime() const override { return serverTime; }
};

}  // namespace Velmora::Testing
