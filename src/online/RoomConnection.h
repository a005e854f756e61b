/*
 * Puts a room service behind pure virtual calls and gives one implementation, which hands them to
 * a room client it owns. Requests and queries take the same path: a call on the interface reaches
 * the client's method of the same name, and any result comes back unchanged. The implementation
 * keeps no state besides the client, so a query shows the client as it is at that moment. It
 * checks no arguments and enforces no order of calls; both are left to the client. A new pure
 * virtual method here must be overridden in each concrete connection, test doubles included.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/rooms/RoomClient.h"

namespace Velmora {

namespace rooms = platform::rooms;

// The room service as the room manager uses it: the room client's requests and state, behind
// an interface so that tests can stand in for the service.
class RoomConnection {
 public:
  // Virtual, so that deleting a connection through a RoomConnection pointer also destroys the
  // implementation and the room client inside it.
  virtual ~RoomConnection() = default;

  // The raw pointer carries no ownership at this layer: the connection neither deletes the
  // callbacks nor keeps them alive.
  virtual void SetCallbacks(rooms::RoomCallbacks* callbacks) = 0;
  virtual bool Connect(const std::string& url, const std::string& ticket,
                       const std::string& appVersion) = 0;
  virtual void Disconnect() = 0;
  virtual bool ReconnectAndRejoin() = 0;
  virtual bool JoinLobby() = 0;
  virtual bool CreateRoom(const std::string& name, const rooms::RoomOptions& options) = 0;
  virtual bool JoinRoom(const std::string& name) = 0;
  // maxPlayers is a single byte. A larger count wraps when converted, 256 becoming 0, so check its
  // range while it is still an int.
  virtual bool JoinRandomRoom(const rooms::Properties& expected, std::uint8_t maxPlayers) = 0;
  virtual bool LeaveRoom(bool becomeInactive) = 0;
  virtual bool SetRoomOpen(bool open) = 0;
  virtual bool SetRoomVisible(bool visible) = 0;
  virtual bool SetMasterClient(std::int32_t actorNumber) = 0;
  // The optional lets an event without content differ from one whose content is an empty string.
  // The code is limited to 0 to 255 by its type.
  virtual bool RaiseEvent(std::uint8_t code, std::optional<std::string> content,
                          const rooms::RaiseEventOptions& options) = 0;
  virtual bool CallRemote(const std::string& method, const std::vector<std::string>& args,
                          rooms::Receivers receivers) = 0;
  virtual bool SetPlayerProperties(const rooms::Properties& changes) = 0;
  virtual void SetNickName(const std::string& nick) = 0;

  virtual bool IsConnected() const = 0;
  virtual bool IsConnectedAndReady() const = 0;
  virtual bool InLobby() const = 0;
  virtual bool InRoom() const = 0;
  // A borrowed pointer, not to be deleted. Its type allows null, so test it before reading the
  // room.
  virtual const rooms::RoomInfo* CurrentRoom() const = 0;
  virtual const rooms::RoomPlayer* LocalPlayer() const = 0;
  virtual bool IsMasterClient() const = 0;
  virtual int RoundTripTime() const = 0;
  // The client's millisecond clock at the last message from the service; 0 before any.
  virtual std::int64_t LastAckTime() const = 0;
  // The service's clock in seconds.
  virtual double ServerTime() const = 0;
};

// The real service, through the room client.
class RoomClientConnection : public RoomConnection {
 public:
  // Explicit, so that a settings object can't turn into a connection by implicit conversion.
  explicit RoomClientConnection(rooms::RoomClientSettings settings = {}) : _client(settings) {}

  // Gives access to client calls that the interface doesn't offer. It is the same client the
  // overrides use, so changes made through it show in the queries below. The reference must not
  // outlive this connection.
  rooms::RoomClient& client() { return _client; }
  const rooms::RoomClient& client() const { return _client; }

  void SetCallbacks(rooms::RoomCallbacks* callbacks) override { _client.SetCallbacks(callbacks); }
  bool Connect(const std::string& url, const std::string& ticket,
               const std::string& appVersion) override {
    return _client.Connect(url, ticket, appVersion);
  }
  void Disconnect() override { _client.Disconnect(); }
  bool ReconnectAndRejoin() override { return _client.ReconnectAndRejoin(); }
  bool JoinLobby() override { return _client.JoinLobby(); }
  bool CreateRoom(const std::string& name, const rooms::RoomOptions& options) override {
    return _client.CreateRoom(name, options);
  }
  bool JoinRoom(const std::string& name) override { return _client.JoinRoom(name); }
  bool JoinRandomRoom(const rooms::Properties& expected, std::uint8_t maxPlayers) override {
    return _client.JoinRandomRoom(expected, maxPlayers);
  }
  bool LeaveRoom(bool becomeInactive) override { return _client.LeaveRoom(becomeInactive); }
  bool SetRoomOpen(bool open) override { return _client.SetRoomOpen(open); }
  bool SetRoomVisible(bool visible) override { return _client.SetRoomVisible(visible); }
  bool SetMasterClient(std::int32_t actorNumber) override {
    return _client.SetMasterClient(actorNumber);
  }
  bool RaiseEvent(std::uint8_t code, std::optional<std::string> content,
                  const rooms::RaiseEventOptions& options) override {
    // content is this method's own parameter and isn't read again, so it can be moved on to the
    // client.
    return _client.RaiseEvent(code, std::move(content), options);
  }
  bool CallRemote(const std::string& method, const std::vector<std::string>& args,
                  rooms::Receivers receivers) override {
    return _client.CallRemote(method, args, receivers);
  }
  bool SetPlayerProperties(const rooms::Properties& changes) override {
    return _client.SetPlayerProperties(changes);
  }
  void SetNickName(const std::string& nick) override { _client.SetNickName(nick); }

  bool IsConnected() const override { return _client.IsConnected(); }
  bool IsConnectedAndReady() const override { return _client.IsConnectedAndReady(); }
  bool InLobby() const override { return _client.InLobby(); }
  bool InRoom() const override { return _client.InRoom(); }
  const rooms::RoomInfo* CurrentRoom() const override { return _client.CurrentRoom(); }
  const rooms::RoomPlayer* LocalPlayer() const override { return _client.LocalPlayer(); }
  bool IsMasterClient() const override { return _client.IsMasterClient(); }
  int RoundTripTime() const override { return _client.RoundTripTime(); }
  std::int64_t LastAckTime() const override { return _client.LastAckTime(); }
  double ServerTime() const override { return _client.ServerTime(); }

 private:
  // Held by value, so the client is built with the connection and destroyed with it.
  rooms::RoomClient _client;
};

}  // namespace Velmora
