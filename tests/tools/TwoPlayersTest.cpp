// Two game clients against the server process: one follows the other, they meet in a private
// room, and they chat both ways, hostile text included; a chat call that names another author
// goes nowhere.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "Device.h"
#include "ServerProcess.h"
#include "World.h"
#include "core/Game.h"
#include "platform/Runtime.h"
#include "platform/backend/BackendClient.h"
#include "table/ChatText.h"

namespace {

using Clock = std::chrono::steady_clock;

// A player of the server: his own backend client, logged in under a name.
struct Account {
  // Blocks until the login and then the rename are answered, each for 20 s at most. A failed login
  // leaves id empty, which the test asserts against before using the account. The flag is cleared
  // between the two calls, or the second wait would return at once.
  Account(const std::string& url, const std::string& device, const std::string& name)
      : client(url, 10) {
    bool done = false;
    client.LoginWithCustomId(device, true, "", [&](auto r) {
      if (r) id = r->playerId;
      done = true;
    });
    Wait(done);
    done = false;
    client.UpdateDisplayName(name, [&](auto) { done = true; });
    Wait(done);
  }
  // Answers arrive through the scheduler, so it has to be run here for a callback to set the flag.
  // The flag is taken by reference for that reason: a copy would never change.
  void Wait(const bool& done) {
    const auto end = Clock::now() + std::chrono::seconds(20);
    while (!done && Clock::now() < end) {
      platform::Runtime::Current().scheduler.RunDue();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  platform::BackendClient client;
  std::string id;
};

// One chat message as a device received it, with the device that was being stepped at that moment.
struct Heard {
  const onlinesim::Device* at;
  std::string sender;
  std::string message;
};

class TwoPlayers : public ::testing::Test {
 protected:
  TwoPlayers() {
    Game::networkReachability = [] { return true; };
    // The chat event is shared by all devices in the process and doesn't say which of them
    // received the message. The handler therefore records the device being stepped.
    _chat = Game::onMessageRecievedEvent.Subscribe([this](std::string sender, std::string text) {
      heard.push_back({_stepping, std::move(sender), std::move(text)});
    });
  }
  ~TwoPlayers() override {
    // The handler writes into this fixture, so it is unsubscribed before the members go. The
    // global reachability hook is put back for later tests.
    _chat.Reset();
    Game::networkReachability = nullptr;
  }
  // The account must be logged in already, as its ticket and id go into the config. The returned
  // reference stays valid when more devices are added, because the vector holds pointers. Indexes
  // 0 and 1 give the seeds 40 and 41.
  onlinesim::Device& Device(const Account& who, int index) {
    onlinesim::DeviceConfig config{index, server.Url(), who.client.ticket(), who.id,
                                   static_cast<std::uint64_t>(40 + index)};
    devices.push_back(std::make_unique<onlinesim::Device>(config, world));
    return *devices.back();
  }
  // Steps every device on real time until `done` holds, 20 s at most.
  template <class Pred>
  bool StepUntil(Pred done) {
    const auto end = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < end) {
      for (auto& d : devices) {
        _stepping = d.get();
        d->Step(1.0 / 30);
      }
      // Cleared so that a message raised outside a step isn't credited to the last device.
      _stepping = nullptr;
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  // Runs a moment longer, for what should not arrive.
  void Settle() {
    const auto end = Clock::now() + std::chrono::milliseconds(400);
    // The condition is only the clock, so this ends after about 400 ms, well inside the 20 s
    // limit, and its result carries no information.
    StepUntil([&] { return Clock::now() >= end; });
  }

  // Members are destroyed in reverse order: the devices go before the world they refer to, then
  // the server stops, and the runtime goes last.
  platform::ScopedRuntime runtime{5};
  testserver::ServerProcess server{"two-players"};
  onlinesim::World world;
  std::vector<std::unique_ptr<onlinesim::Device>> devices;
  std::vector<Heard> heard;

 private:
  const onlinesim::Device* _stepping = nullptr;
  platform::Subscription _chat;
};

TEST_F(TwoPlayers, TheyFollowMeetInAPrivateRoomAndEachSeesExactlyWhatTheOtherTyped) {
  Account ann(server.Url(), "two-players-ann", "Ann");
  Account bob(server.Url(), "two-players-bob", "Bob");
  ASSERT_FALSE(ann.id.empty());
  ASSERT_FALSE(bob.id.empty());

  bool followed = false;
  // The flag is set only on success, so a refused follow waits out the full 20 s and then shows up
  // in the list check below.
  ann.client.AddFriend(bob.id, [&](auto r) { followed = r.ok(); });
  ann.Wait(followed);
  std::vector<std::string> annFollows;
  bool listed = false;
  ann.client.GetFriends([&](auto r) {
    if (r)
      for (const auto& f : *r) annFollows.push_back(f.displayName);
    listed = true;
  });
  ann.Wait(listed);
  EXPECT_EQ(annFollows, std::vector<std::string>{"Bob"});

  onlinesim::Device& a = Device(ann, 0);
  onlinesim::Device& b = Device(bob, 1);
  a.CreatePrivateRoom(2);
  // The code exists only once the room has been created, so the second device can't join before
  // this.
  ASSERT_TRUE(StepUntil([&] { return !a.report.privateCode.empty(); }));
  b.JoinPrivateRoom(a.report.privateCode);
  ASSERT_TRUE(StepUntil([&] { return a.inRoom() && b.inRoom(); }));
  EXPECT_EQ(a.room()->name, b.room()->name);

  const std::string hostile = "  <color=red>\"quoted\" \\ {\"name\":\"Bob\"} </noparse><b>  ";
  // What arrives is compared with this cleaned text, not with the raw string.
  const std::optional<std::string> typed = Velmora::ChatText::CleanFreeText(hostile);
  ASSERT_TRUE(typed);
  a.SendChat(Velmora::ChatText::FreeTextMessage("Bob", *typed));  // a name that lies
  b.SendChat(Velmora::ChatText::SmileyMessage(5));
  b.SendChat("Good game!");
  // Ann sends one message and Bob two. Waiting for three and then settling gives an echo or a
  // duplicate time to arrive, which would push the count past three.
  ASSERT_TRUE(StepUntil([&] { return heard.size() >= 3; }));
  Settle();
  ASSERT_EQ(heard.size(), 3u) << "each message reaches only the other device, once";
  // Picks out one device's messages and keeps their order of arrival, which the checks on Bob's
  // two messages rely on.
  const auto at = [&](const onlinesim::Device* d) {
    std::vector<Heard> out;
    for (const auto& h : heard)
      if (h.at == d) out.push_back(h);
    return out;
  };
  const auto atB = at(&b), atA = at(&a);
  ASSERT_EQ(atB.size(), 1u);
  EXPECT_EQ(atB[0].sender, ann.id) << "the author is the one the room stamped";
  EXPECT_EQ(Velmora::ChatText::Decode(atB[0].message).text, *typed);
  ASSERT_EQ(atA.size(), 2u) << "in the order sent";
  EXPECT_EQ(atA[0].sender, bob.id);
  EXPECT_EQ(Velmora::ChatText::Decode(atA[0].message).smiley, 5);
  EXPECT_EQ(atA[1].message, "Good game!");

  a.SendChatAs("I am Bob", bob.id);
  // Nothing is expected, so there is no condition to wait for; the count is read after a fixed
  // pause and must still be three on both devices together.
  Settle();
  EXPECT_EQ(heard.size(), 3u) << "a call naming another author is dropped";
}

}  // namespace
