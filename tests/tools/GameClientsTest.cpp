// Two players, each on a game of his own (a client process apiece), against the server process:
// an invitation by push seats them in one private room, from the menu and from inside an
// offline match; they chat at the table; a match between them puts both on the weekly and all-time
// boards; an achievement completes and pays once, across a restart and a second device of the
// account.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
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

// The menu's show has ended (between the splash's exit and the menu's entrance no transition
// runs for a frame, and a press then would be dropped).
bool AtMainMenu(const json& s) {
  return Still(s) && s.value("screen", "") == "MainMenuScreen" && s.value("menuShown", false) &&
         s.value("loggedIn", false) && s.value("push", false) && !s.value("loading", true) &&
         s.value("dialog", "x").empty();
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

  // The host follows the guest, invites him to a new private room, and both sit at its table.
  static void MeetAtHostsTable(GameClient& host, GameClient& guest) {
    ASSERT_NO_FATAL_FAILURE(Follow(host, guest));
    ASSERT_NO_FATAL_FAILURE(OpenRoomAndInvite(host, guest));
    AcceptAndMeet(host, guest);
  }

  // From the main menu to a new offline match of two (a kept match is not resumed).
  static void StartOfflineMatch(GameClient& c) {
    c.Do("call PlayOfflineGame");
    ASSERT_TRUE(c.WaitFor([](const json& s) {
      return Showing(s, "CardsCountSelectorWindow") || (!s.value("dialog", "").empty() && Still(s));
    })) << c.last.dump();
    if (!Showing(c.last, "CardsCountSelectorWindow")) {
      c.Do("answer no");  // a new game
      ASSERT_TRUE(c.WaitFor([](const json& s) { return Showing(s, "CardsCountSelectorWindow"); }));
    }
    c.Do("call CretePrivateGameAfterPlayerCountSelection");  // the chooser's play button
    ASSERT_TRUE(c.WaitFor([](const json& s) {
      return s.value("table", false) && s.value("screen", "") == "GameplayScreen" &&
             s.value("mode", "") == "Offline" && s["seats"].size() >= 2;
    })) << c.last.dump();
  }

  // Runs the backend clients' answers until `done`, 20 s at most.
  static void Wait(const bool& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done && std::chrono::steady_clock::now() < end) {
      platform::Runtime::Current().scheduler.RunDue();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // A session of the account of that identity, as a device of it logs in.
  std::unique_ptr<platform::BackendClient> Login(const std::string& identity,
                                                 std::int64_t* coins = nullptr) {
    auto client = std::make_unique<platform::BackendClient>(server.Url(), 10);
    bool done = false;
    client->LoginWithCustomId(identity, true, "", [&](auto r) {
      if (r && coins) {
        auto it = r->currency.find("CN");
        *coins = it == r->currency.end() ? -1 : static_cast<std::int64_t>(it->second);
      }
      done = true;
    });
    Wait(done);
    return client;
  }
  // The coins the account's wallet holds.
  std::int64_t Wallet(const std::string& identity) {
    std::int64_t coins = -1;
    Login(identity, &coins);
    return coins;
  }
  // Wins of earlier matches, as the account holds them: the count and both boards' scores.
  void EarlierWins(const std::string& identity, int wins) {
    auto client = Login(identity);
    bool data = false, stats = false;
    client->UpdateUserData("winCount", std::to_string(wins), false, [&](auto) { data = true; });
    client->UpdateStatistics({{"WeeklyLeaderboard", wins}, {"HighScoreLeaderboard", wins}},
                             [&](auto) { stats = true; });
    Wait(data);
    Wait(stats);
  }

  platform::ScopedRuntime runtime{7};
  testserver::ServerProcess server{"game-clients", {"--backend-config", VELMORA_BACKEND_CONFIG}};
};

TEST_F(GameClients, AnInvitationByPushSeatsBothInOneRoomFromTheMenuAndFromAnOfflineMatch) {
  auto ann = Open("Ann", "game-clients-ann", "ann");
  auto bob = Open("Bob", "game-clients-bob", "bob");
  MeetAtHostsTable(*ann, *bob);

  // Again, with Bob at an offline match of his own when the invitation comes.
  ann->Restart();
  bob->Restart();
  ASSERT_TRUE(ann->WaitFor(AtMainMenu)) << ann->last.dump();
  ASSERT_TRUE(bob->WaitFor(AtMainMenu)) << bob->last.dump();
  StartOfflineMatch(*bob);
  OpenRoomAndInvite(*ann, *bob);
  AcceptAndMeet(*ann, *bob);
}

// Types at the table's chat window and waits until the other player's transcript shows the
// line as `shown`; the own transcript shows what was typed.
void Say(GameClient& from, GameClient& to, const std::string& typed) {
  from.Do("call ShowChatWindow");
  ASSERT_TRUE(from.WaitFor([](const json& s) { return Showing(s, "ChatWindow"); }))
      << from.last.dump();
  from.Do("chat " + typed);
  from.Do("call CloseChatWindow");
  const std::string shown = from.name() + ": " + typed;
  ASSERT_TRUE(to.WaitFor([&](const json& s) { return Has(s.value("chat", json()), shown); }))
      << to.last.dump();
  EXPECT_TRUE(Has(from.State().value("chat", json()), typed)) << from.last.dump();
}

TEST_F(GameClients, TheyChatBothWaysAtTheTableAndEachSeesExactlyWhatWasTyped) {
  auto ann = Open("Ann", "game-clients-ann", "ann");
  auto bob = Open("Bob", "game-clients-bob", "bob");
  MeetAtHostsTable(*ann, *bob);

  // Markup, quotes, backslashes, braces and a record that names someone else: shown as typed.
  Say(*ann, *bob,
      R"(<b>hi</b> <color=red>"Bob"</color> \n\" {"name":"Bob","message":"x"} </noparse>)");
  EXPECT_TRUE(bob->last.value("chatUnread", false)) << "a line came while his window was closed";
  Say(*bob, *ann, R"(<size=100><sprite=9> ok \\ }{ <br> & <noparse>)");
  for (GameClient* c : {ann.get(), bob.get()})
    EXPECT_EQ(c->State().value("chat", json()).size(), 2u);
}

}  // namespace

namespace {

bool Completed(const json& s, const char* id) {
  return s.contains("achievements") && s["achievements"].contains(id) &&
         s["achievements"][id].value("completed", false);
}

// The coins of the achievements this run announced.
std::int64_t Rewards(const json& s) {
  std::int64_t sum = 0;
  for (const auto& entry : s["log"]) {
    const std::string e = entry.get<std::string>();
    if (e.rfind("completed ", 0) == 0) sum += std::stoll(e.substr(e.rfind(' ') + 1));
  }
  return sum;
}

bool Saved(const json& s) {
  return s.value("writesPending", 1) == 0;
}

TEST_F(GameClients, AnAchievementPaysOnceAcrossASecondDeviceOfTheAccountAndARestart) {
  const std::string ann = "game-clients-ann";
  auto phone = Open("Ann", ann, "ann-phone");
  // The tablet is the same account; it read the progress now, before the phone changes it.
  auto tablet = Open("Ann", ann, "ann-tablet");
  const std::int64_t start = Wallet(ann);
  ASSERT_GE(start, 0);

  StartOfflineMatch(*phone);
  ASSERT_TRUE(phone->WaitFor([](const json& s) { return Completed(s, "play1game") && Saved(s); }))
      << phone->last.dump();
  EXPECT_TRUE(Has(phone->last["log"], "completed play1game 100"));
  // Paid once each: this one and what else the match's start completed (a level's).
  const std::int64_t paid = start + Rewards(phone->last);
  EXPECT_EQ(Wallet(ann), paid);

  // The tablet's stale copy completes it again; the wallet pays nothing more.
  StartOfflineMatch(*tablet);
  ASSERT_TRUE(tablet->WaitFor([](const json& s) { return Completed(s, "play1game") && Saved(s); }))
      << tablet->last.dump();
  EXPECT_EQ(Wallet(ann), paid);

  // Opened again, the phone knows it is done: another match neither announces nor pays it.
  phone->Restart();
  ASSERT_TRUE(phone->WaitFor(AtMainMenu)) << phone->last.dump();
  EXPECT_TRUE(Completed(phone->last, "play1game"));
  EXPECT_EQ(phone->last["coins"], paid);
  StartOfflineMatch(*phone);
  ASSERT_TRUE(phone->WaitFor([](const json& s) {
    return s["achievements"]["play25games"].value("steps", 0) >= 2 && Saved(s);
  })) << phone->last.dump();
  // Only what was not yet done pays now (the level the menu showed reached).
  for (const auto& entry : phone->last["log"])
    EXPECT_EQ(entry.get<std::string>().find("completed play1game"), std::string::npos);
  EXPECT_EQ(Wallet(ann), paid + Rewards(phone->last));
}

// The board's rows as name -> score.
std::map<std::string, int> Scores(const json& rows) {
  std::map<std::string, int> out;
  for (const auto& r : rows) out[r.value("name", "")] = r.value("score", -1);
  return out;
}

TEST_F(GameClients, AMatchBetweenThemPutsBothOnTheWeeklyAndAllTimeBoards) {
  EarlierWins("game-clients-ann", 2);
  EarlierWins("game-clients-bob", 3);
  auto ann = Open("Ann", "game-clients-ann", "ann");
  auto bob = Open("Bob", "game-clients-bob", "bob");
  MeetAtHostsTable(*ann, *bob);

  // The match plays itself, faster than people play it; at its end each client is back at the
  // real clock's pace, and the standings (which count the win) stay up for the countdown to the
  // next match. Both go back to the menu in it; the account's writes go on from there.
  for (GameClient* c : {ann.get(), bob.get()}) {
    c->Do("speed 40");
    c->Do("autoplay on");
  }
  const auto over = [](const json& s) {
    return s.value("gameOver", false) && s.value("screen", "") == "GameOverScreen";
  };
  ASSERT_TRUE(ann->WaitFor(over, 240)) << ann->last.dump() << "\n" << bob->State().dump();
  ASSERT_TRUE(bob->WaitFor(over, 30)) << bob->last.dump();
  for (GameClient* c : {ann.get(), bob.get()}) c->Do("call BackToMenu");
  for (GameClient* c : {ann.get(), bob.get()}) {
    ASSERT_TRUE(c->WaitFor([](const json& s) { return AtMainMenu(s) && Saved(s); }))
        << c->last.dump();
  }
  const int annWins = ann->last.value("wins", 0), bobWins = bob->last.value("wins", 0);
  EXPECT_EQ(annWins + bobWins, 2 + 3 + 1) << "one of them won";
  const std::map<std::string, int> expected = {{"Ann", annWins}, {"Bob", bobWins}};

  for (GameClient* c : {ann.get(), bob.get()}) {
    SCOPED_TRACE(c->name());
    c->Do("call ShowLeaderboardWindow");
    ASSERT_TRUE(c->WaitFor([](const json& s) {
      return s.contains("allTime") && s["allTime"].size() >= 2;
    })) << c->last.dump();
    EXPECT_EQ(Scores(c->last["allTime"]), expected);
    c->Do("call ShowWeeklyLeaderboard");
    ASSERT_TRUE(c->WaitFor([](const json& s) {
      return s.contains("weekly") && s["weekly"].size() >= 2;
    })) << c->last.dump();
    EXPECT_EQ(Scores(c->last["weekly"]), expected);
  }
}

}  // namespace
