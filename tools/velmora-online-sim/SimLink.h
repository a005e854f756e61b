/*
 * Wraps the real room client so that the room manager can use it as its connection while the
 * simulator listens in. Calls go down to _real and callbacks come up through this object to
 * _manager, so SetCallbacks has to be called before the manager hears anything. Most methods are
 * plain forwards; those defined out of line also update the world, the device's report or the
 * link's own flags, or have a callback to pass on.
 */
#pragma once

#include <functional>

#include "online/RoomConnection.h"

namespace onlinesim {

class Device;
class World;

// A device's link to the room service: the real room client, watched. It notes every event
// sent and received for the world, records the device's match at each turn start, answers the
// simulator's probes (events a device sends itself to learn that the room has caught up) and
// can cut the link under the client the way a network would.
class SimLink : public Velmora::RoomConnection, public platform::rooms::RoomCallbacks {
 public:
  // Far above every code of the game; never given to the room manager.
  static constexpr std::uint8_t kProbe = 250;

  // Both are kept as references and have to outlive the link.
  SimLink(World& world, Device& device);

  // Does nothing outside a room, so no answer will come then. Whoever waits should read
  // probesAnswered() before the call and wait for it to rise.
  void Probe();
  // Grows by one for each probe that comes back with this device's own actor number, and is not
  // reset on a rejoin.
  int probesAnswered() const { return _probesAnswered; }
  // The link ends as if the network had failed.
  void Cut();
  platform::rooms::ClientState state() const { return _real.client().state(); }

  // RoomConnection
  void SetCallbacks(platform::rooms::RoomCallbacks* callbacks) override;
  // The connection calls add nothing of their own: the result is the real client's.
  bool Connect(const std::string& url, const std::string& ticket,
               const std::string& appVersion) override {
    return _real.Connect(url, ticket, appVersion);
  }
  // Leaves _cutting alone, so the manager is given the cause that the client reports; Cut() is the
  // way to make it look like a lost connection.
  void Disconnect() override { _real.Disconnect(); }
  bool ReconnectAndRejoin() override { return _real.ReconnectAndRejoin(); }
  bool JoinLobby() override { return _real.JoinLobby(); }
  bool CreateRoom(const std::string& name, const platform::rooms::RoomOptions& options) override {
    return _real.CreateRoom(name, options);
  }
  bool JoinRoom(const std::string& name) override { return _real.JoinRoom(name); }
  bool JoinRandomRoom(const platform::rooms::Properties& expected,
                      std::uint8_t maxPlayers) override {
    return _real.JoinRandomRoom(expected, maxPlayers);
  }
  // Leaving a room does not touch the events noted in flight; those are dropped in OnDisconnected.
  bool LeaveRoom(bool becomeInactive) override { return _real.LeaveRoom(becomeInactive); }
  bool SetRoomOpen(bool open) override { return _real.SetRoomOpen(open); }
  bool SetRoomVisible(bool visible) override { return _real.SetRoomVisible(visible); }
  bool SetMasterClient(std::int32_t actor) override { return _real.SetMasterClient(actor); }
  // Returns false outside a room without telling the world, so a refused event is not counted as
  // sent.
  bool RaiseEvent(std::uint8_t code, std::optional<std::string> content,
                  const platform::rooms::RaiseEventOptions& options) override;
  // Remote calls go past the world: they are not in its event count, its latencies or its sends
  // since the barrier.
  bool CallRemote(const std::string& method, const std::vector<std::string>& args,
                  platform::rooms::Receivers receivers) override {
    return _real.CallRemote(method, args, receivers);
  }
  bool SetPlayerProperties(const platform::rooms::Properties& changes) override {
    return _real.SetPlayerProperties(changes);
  }
  void SetNickName(const std::string& nick) override { _real.SetNickName(nick); }
  bool IsConnected() const override { return _real.IsConnected(); }
  bool IsConnectedAndReady() const override { return _real.IsConnectedAndReady(); }
  bool InLobby() const override { return _real.InLobby(); }
  bool InRoom() const override { return _real.InRoom(); }
  const platform::rooms::RoomInfo* CurrentRoom() const override { return _real.CurrentRoom(); }
  const platform::rooms::RoomPlayer* LocalPlayer() const override { return _real.LocalPlayer(); }
  bool IsMasterClient() const override { return _real.IsMasterClient(); }
  int RoundTripTime() const override { return _real.RoundTripTime(); }
  std::int64_t LastAckTime() const override { return _real.LastAckTime(); }
  double ServerTime() const override { return _real.ServerTime(); }

  // RoomCallbacks: watched, then handed to the room manager.
  void OnConnected() override { _manager->OnConnected(); }
  // Drops the device's events in flight and marks the next join as a rejoin before the manager is
  // told, so a manager that reconnects from within the callback finds both done.
  void OnDisconnected(platform::rooms::DisconnectCause cause) override;
  void OnJoinedLobby() override { _manager->OnJoinedLobby(); }
  void OnLeftLobby() override { _manager->OnLeftLobby(); }
  void OnCreatedRoom() override { _manager->OnCreatedRoom(); }
  void OnCreateRoomFailed(std::int32_t code, const std::string& message) override {
    _manager->OnCreateRoomFailed(code, message);
  }
  void OnJoinedRoom() override;
  void OnJoinRoomFailed(std::int32_t code, const std::string& message) override {
    _manager->OnJoinRoomFailed(code, message);
  }
  void OnJoinRandomFailed(std::int32_t code, const std::string& message) override {
    _manager->OnJoinRandomFailed(code, message);
  }
  void OnLeftRoom() override { _manager->OnLeftRoom(); }
  void OnPlayerEntered(const platform::rooms::RoomPlayer& p) override {
    _manager->OnPlayerEntered(p);
  }
  void OnPlayerLeft(const platform::rooms::RoomPlayer& p) override;
  // Counts on each device that hears of the switch, so one change of master can appear in several
  // devices' reports.
  void OnMasterClientSwitched(const platform::rooms::RoomPlayer& p) override;
  void OnPlayerPropertiesUpdate(const platform::rooms::RoomPlayer& p,
                                const platform::rooms::Properties& changed) override {
    _manager->OnPlayerPropertiesUpdate(p, changed);
  }
  void OnRoomFlagsChanged(bool open, bool visible) override {
    _manager->OnRoomFlagsChanged(open, visible);
  }
  // Probes end here. For other events the order matters: the world's queue is read first, then the
  // turn record is taken, and the manager is told last because it may change the match.
  void OnEvent(std::uint8_t code, const std::optional<std::string>& content,
               std::int32_t sender) override;
  void OnRemoteCall(const std::string& method, const std::vector<std::string>& args,
                    std::int32_t sender) override {
    _manager->OnRemoteCall(method, args, sender);
  }

 private:
  World& _world;
  Device& _device;
  Velmora::RoomClientConnection _real;
  // Never null: without callbacks it points at _none, so the forwards need no check.
  platform::rooms::RoomCallbacks* _manager = &_none;
  // Takes the callbacks while no manager is set.
  platform::rooms::RoomCallbacks _none;
  // True from Cut() until the next OnDisconnected, which then reports ConnectionLost in place of
  // the client's own cause.
  bool _cutting = false;
  // True from a disconnect until the next joined room.
  bool _rejoining = false;
  int _probesAnswered = 0;
};

}  // namespace onlinesim
