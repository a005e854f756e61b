// Two players, each on a game of his own (a client process apiece), against the server process:
// an invitation by push seats them in one private room, from the menu and from inside an
// offline match; a match between them puts both on the weekly and all-time boards; an
// achievement completes and pays once, across a restart and a second device of the account.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "GameClient.h"
#include "ServerProcess.h"
#include "platform/Runtime.h"
#include "platform/backend/BackendClient.h"

namespace {

using testclient::GameClient;
using testclient::json;

bool Has(const json& list, const std::string& value) {
  return list.is_array() && std::find(list.begin(), list.end(), value) != list.end();
}

// Nothing moves on screen: a press now is taken (one during a transition is dropped).
bool Still(const json& s) {
  return !s.value("tweening", true);
}

bool Showing(const json& s, const char* window) {
  return Has(s["windows"], window) && Still(s);
}

bool AtMainMenu(const json& s) {
  return Still(s) && s.value("screen", "") == "MainMenuScreen" && s.value("loggedIn", false) &&
         s.value("push", false) && !s.value("loading", true) && s.value("dialog", "x").empty();
}

bool Seated(const json& s, std::size_t seats) {
  return s.value("table", false) && s.value("inRoom", false) && s.contains("seats") &&
         s["seats"].size() == seats;
}

std::vector<std::string> Sorted(const json& list) {
  std::vector<std::string> out = list.get<std::vector<std::string>>();
  std::sort(out.begin(), out.end());
  return out;
}

class GameClients : public ::testing::Test {
 protected:
  GameClients() { signal(SIGPIPE, SIG_IGN); }

  std::unique_ptr<GameClient> Open(const std::string& name, const std::string& device,
                                   const std::string& installation) {
    auto c = std::make_unique<GameClient>(server.Url(), name, device, Folder(installation));
    EXPECT_TRUE(c->WaitFor(AtMainMenu)) << name << ": " << c->last.dump();
    return c;
  }
  std::string Folder(const std::string& installation) const {
    return ::testing::TempDir() + "game-clients-" + std::to_string(getpid()) + "/" + installation;
  }

  // The host opens a private room of two from the main menu and invites the guest from the
  // room's invite panel; the relay took the invitation.
  static void OpenRoomAndInvite(GameClient& host, const GameClient& guest) {
    host.Do("call PlayOnlinePrivate");
    ASSERT_TRUE(host.WaitFor([](const json& s) { return Showing(s, "SelectBetAmountWindow"); }))
        << host.last.dump();
    host.Do("call SelectBetAndContinueToPlayOnline");
    ASSERT_TRUE(
        host.WaitFor([](const json& s) { return !s.value("dialog", "").empty() && Still(s); }));
    host.Do("answer yes");  // create, not join
    ASSERT_TRUE(host.WaitFor([](const json& s) { return Showing(s, "CardsCountSelectorWindow"); }));
    host.Do("call CretePrivateGameAfterPlayerCountSelection");
    ASSERT_TRUE(host.WaitFor([&](const json& s) {
      if (!Has(s["windows"], "SharePrivateRoomCodeWindow") || !s.value("inRoom", false))
        return false;
      for (const auto& row : s["invites"])
        if (row["name"] == guest.name()) return true;
      return false;
    })) << host.last.dump();
    host.Do("invite " + guest.name());
    ASSERT_TRUE(host.WaitFor([&](const json& s) {
      for (const auto& row : s["invites"])
        if (row["name"] == guest.name() && row["invitation"] == "sent") return true;
      return false;
    })) << host.last.dump();
  }

  // The guest sees the invitation's alert, opens it and answers Join; both end up seated at one
  // table of the host's room.
  static void AcceptAndMeet(GameClient& host, GameClient& guest) {
    ASSERT_TRUE(guest.WaitFor([&](const json& s) {
      return s.value("alert", "").find(host.name()) != std::string::npos;
    })) << guest.last.dump();
    guest.Do("alert");
    ASSERT_TRUE(guest.WaitFor([&](const json& s) {
      return s.value("dialog", "").find(host.name()) != std::string::npos && Still(s);
    })) << guest.last.dump();
    guest.Do("answer yes");
    // From the menu the stake is chosen first; from a match the table reloads straight away.
    ASSERT_TRUE(guest.WaitFor([](const json& s) {
      return Seated(s, 2) || Showing(s, "SelectBetAmountWindow");
    })) << guest.last.dump();
    if (!Seated(guest.last, 2)) guest.Do("call SelectBetAndContinueToPlayOnline");
    ASSERT_TRUE(guest.WaitFor([](const json& s) { return Seated(s, 2); }, 60)) << guest.last.dump();
    ASSERT_TRUE(host.WaitFor([](const json& s) { return Seated(s, 2); }, 60)) << host.last.dump();
    EXPECT_EQ(guest.last["room"], host.last["room"]);
    EXPECT_EQ(guest.last["mode"], "OnlinePrivate");
    const std::vector<std::string> both = Sorted(json::array({host.name(), guest.name()}));
    EXPECT_EQ(Sorted(host.last["seats"]), both);
    EXPECT_EQ(Sorted(guest.last["seats"]), both);
  }

  static void Follow(GameClient& who, GameClient& whom) {
    const std::string id = whom.State().value("id", "");
    ASSERT_FALSE(id.empty());
    who.Do("follow " + id);
    ASSERT_TRUE(who.WaitFor([&](const json& s) { return Has(s["log"], "followed " + id); }));
  }

  testserver::ServerProcess server{"game-clients", {"--backend-config", VELMORA_BACKEND_CONFIG}};
};

TEST_F(GameClients, AnInvitationByPushSeatsBothInOneRoomFromTheMenuAndFromAnOfflineMatch) {
  auto ann = Open("Ann", "game-clients-ann", "ann");
  auto bob = Open("Bob", "game-clients-bob", "bob");
  Follow(*ann, *bob);

  OpenRoomAndInvite(*ann, *bob);
  AcceptAndMeet(*ann, *bob);

  // Again, with Bob at an offline match of his own when the invitation comes.
  ann->Restart();
  bob->Restart();
  ASSERT_TRUE(ann->WaitFor(AtMainMenu)) << ann->last.dump();
  ASSERT_TRUE(bob->WaitFor(AtMainMenu)) << bob->last.dump();
  bob->Do("call PlayOfflineGame");
  ASSERT_TRUE(bob->WaitFor([](const json& s) { return Showing(s, "CardsCountSelectorWindow"); }))
      << bob->last.dump();
  bob->Do("call CretePrivateGameAfterPlayerCountSelection");  // the chooser's play button
  ASSERT_TRUE(bob->WaitFor([](const json& s) {
    return s.value("table", false) && s.value("screen", "") == "GameplayScreen" &&
           s.value("mode", "") == "Offline" && s["seats"].size() >= 2;
  })) << bob->last.dump();
  OpenRoomAndInvite(*ann, *bob);
  AcceptAndMeet(*ann, *bob);
}

}  // namespace
