/*
 * Starts a room server on a loopback port inside the test process and drives game clients against
 * it, so that tests can compare the exact callbacks each client saw. SetUp builds the
 * configuration, the ticket issuer, the room service and the listener in that order, calling
 * virtual hooks on the way so that derived fixtures can change a part before it is used. Connect,
 * Create and Join return players that have normally reached the state asked for. All waiting goes
 * through RunUntil, which runs due scheduler work on the test's own thread between checks of a
 * condition.
 */
#pragma once

// A room server on loopback and game clients that write down every callback.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/Runtime.h"
#include "platform/rooms/RoomClient.h"
#include "server/net/DevTickets.h"
#include "server/net/Listener.h"
#include "server/rooms/RoomService.h"

namespace roomtest {

namespace proto = platform::rooms;

// Every callback as one line, in the order they came.
struct Player : proto::RoomCallbacks {
  // The client keeps being told to call this object by address, so a Player must stay where it was
  // built; the fixture hands them out by unique_ptr.
  explicit Player(std::string user, proto::RoomClientSettings settings = {})
      : userId(std::move(user)), client(settings) {
    client.SetCallbacks(this);
  }
  // Unhooks first: log and events are declared after client and so are destroyed before it, and a
  // late callback would write into dead vectors. It doesn't leave the room, which lets tests drop
  // a Player to mimic a killed client.
  ~Player() override { client.SetCallbacks(nullptr); }

  void Note(std::string line) { log.push_back(std::move(line)); }
  void OnConnected() override { Note("connected"); }
  void OnDisconnected(proto::DisconnectCause c) override {
    Note("disconnected " + std::to_string(int(c)));
  }
  void OnJoinedLobby() override { Note("lobby"); }
  void OnCreatedRoom() override { Note("created"); }
  void OnCreateRoomFailed(std::int32_t code, const std::string&) override {
    Note("create failed " + std::to_string(code));
  }
  void OnJoinedRoom() override {
    Note("joined " + std::to_string(client.LocalPlayer()->actorNumber));
  }
  void OnJoinRoomFailed(std::int32_t code, const std::string&) override {
    Note("join failed " + std::to_string(code));
  }
  void OnJoinRandomFailed(std::int32_t code, const std::string&) override {
    Note("random failed " + std::to_string(code));
  }
  void OnLeftRoom() override { Note("left room"); }
  void OnPlayerEntered(const proto::RoomPlayer& p) override {
    Note("entered " + std::to_string(p.actorNumber));
  }
  // A seat that is kept logs "left 2 inactive", its removal "left 2". Logged compares whole lines,
  // so waiting for one is never met by the other.
  void OnPlayerLeft(const proto::RoomPlayer& p) override {
    Note("left " + std::to_string(p.actorNumber) + (p.isInactive ? " inactive" : ""));
  }
  void OnMasterClientSwitched(const proto::RoomPlayer& p) override {
    Note("master " + std::to_string(p.actorNumber));
  }
  void OnPlayerPropertiesUpdate(const proto::RoomPlayer& p,
                                const proto::Properties& changed) override {
    std::string keys;
    for (const auto& [k, v] : changed) keys += " " + k + "=" + v;
    Note("props " + std::to_string(p.actorNumber) + keys);
  }
  // Events go to their own list, so clearing or comparing log doesn't disturb them. Code 8 with
  // "move" from actor 3 reads "8:move@3"; absent content shows as "-".
  void OnEvent(std::uint8_t code, const std::optional<std::string>& content,
               std::int32_t sender) override {
    events.push_back(std::to_string(code) + ":" + content.value_or("-") + "@" +
                     std::to_string(sender));
  }
  void OnRemoteCall(const std::string& method, const std::vector<std::string>& args,
                    std::int32_t sender) override {
    std::string text = method;
    for (const auto& a : args) text += " " + a;
    Note("call " + text + " @" + std::to_string(sender));
  }

  // Looks through the whole history and removes nothing, so an old line satisfies it too; tests
  // that need a fresh one clear the log or count.
  bool Logged(const std::string& line) const {
    return std::find(log.begin(), log.end(), line) != log.end();
  }
  // 0 stands for no local player.
  int actor() const { return client.LocalPlayer() ? client.LocalPlayer()->actorNumber : 0; }

  std::string userId;
  proto::RoomClient client;
  std::vector<std::string> log;
  std::vector<std::string> events;
};

// Runs the main thread until the condition holds or the time is up.
inline bool RunUntil(platform::ScopedRuntime& rt, const std::function<bool()>& done,
                     double seconds) {
  // A steady clock, so setting the system time can't stretch or cut the wait.
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    // Due work runs before the check, so the condition sees what this pass brought.
    rt->scheduler.RunDue();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // One last pass: work that came due during the final sleep still counts.
  rt->scheduler.RunDue();
  return done();
}

class RoomFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    server::rooms::RoomConfig config;
    config.heartbeatSeconds = 0.2;
    config.maxCachedEvents = 50;
    Configure(config);
    tickets = std::make_shared<server::net::DevTickets>();
    // Configure must have run by now, since the service is built from config. It shares the ticket
    // object that Connect issues from.
    rooms = std::make_unique<server::rooms::RoomService>(config, tickets, Directory());
    rooms->Register(router);
    tickets->Register(router);
    server::net::ListenerConfig listen;
    listen.threads = 2;
    // Small enough to break on purpose: a message of 5000 bytes is over the size, and 300 messages
    // at once are over the burst.
    listen.limits.maxMessageBytes = 4096;
    listen.limits.messagesPerSecond = 100;
    listen.limits.messageBurst = 100;
    ConfigureListener(listen);
    // Read after the hook, which may have set a certificate; Url picks its scheme by it.
    secure = !listen.tlsCertificateFile.empty();
    listener = std::make_unique<server::net::Listener>(listen, router);
    listener->Start();
  }
  // An override has to call this one, or the listener isn't stopped here.
  void TearDown() override { listener->Stop(); }
  virtual void Configure(server::rooms::RoomConfig&) {}
  virtual std::shared_ptr<server::rooms::RoomDirectory> Directory() {
    return std::make_shared<server::rooms::RoomDirectory>();
  }
  virtual void ConfigureListener(server::net::ListenerConfig&) {}

  std::string Url(const std::string& host = "127.0.0.1") const {
    return (secure ? "wss://" : "ws://") + host + ":" + std::to_string(listener->port()) + "/rooms";
  }

  // Runs the main thread until the condition holds or the time is up.
  bool WaitFor(const std::function<bool()>& done, double seconds = 5) {
    return RunUntil(rt, done, seconds);
  }
  // Runs the main thread for a while (for checking that nothing more arrives).
  void Pump(double seconds) {
    WaitFor([] { return false; }, seconds);
  }

  // A failed expectation doesn't end the test, so the Player comes back even if it never
  // connected.
  std::unique_ptr<Player> Connect(const std::string& user) {
    auto p = std::make_unique<Player>(user, clientSettings);
    p->client.SetNickName("nick-" + user);
    EXPECT_TRUE(p->client.Connect(Url(), tickets->Issue(user), "1"));
    EXPECT_TRUE(WaitFor([&] { return p->Logged("connected"); })) << user;
    return p;
  }

  // The default ten seconds outlast the five of WaitFor, so a dropped player's seat stays inactive
  // while a test looks at it. Tests of expiry pass a few hundred milliseconds.
  static proto::RoomOptions Options(std::uint8_t maxPlayers = 4, std::int32_t playerTtlMs = 10000) {
    proto::RoomOptions o;
    o.maxPlayers = maxPlayers;
    o.playerTtlMs = playerTtlMs;
    o.emptyRoomTtlMs = 1000;
    return o;
  }

  std::unique_ptr<Player> Create(const std::string& user, const std::string& room,
                                 proto::RoomOptions options) {
    auto p = Connect(user);
    EXPECT_TRUE(p->client.CreateRoom(room, options));
    EXPECT_TRUE(WaitFor([&] { return p->client.InRoom(); })) << user;
    return p;
  }
  // Waits for the joiner's own view alone. Others may not have heard yet, so a test that relies on
  // them waits for their "entered" line.
  std::unique_ptr<Player> Join(const std::string& user, const std::string& room) {
    auto p = Connect(user);
    EXPECT_TRUE(p->client.JoinRoom(room));
    EXPECT_TRUE(WaitFor([&] { return p->client.InRoom(); })) << user;
    return p;
  }

  // Members are destroyed from the bottom up: the listener goes before the services and the router
  // it was built with, and the runtime goes last.
  platform::ScopedRuntime rt;
  server::net::Router router;
  std::shared_ptr<server::net::DevTickets> tickets;
  std::unique_ptr<server::rooms::RoomService> rooms;
  std::unique_ptr<server::net::Listener> listener;
  bool secure = false;
  proto::RoomClientSettings clientSettings;
};

}  // namespace roomtest
