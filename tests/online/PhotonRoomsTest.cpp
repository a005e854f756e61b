// The room manager's connection side against a service the test lays out.
#include <gtest/gtest.h>

#include <cctype>

#include "OnlineFixture.h"
#include "online/RoomCodes.h"

namespace Velmora::Testing {
namespace {

using RC = std::int32_t;
namespace codes = rooms::ReturnCode;

// Adds nothing to the fixture; it gives the connection tests a suite name of their own.
class PhotonRooms : public OnlineFixture {};

TEST_F(PhotonRooms, TheGameSceneReadsTheRoomAndItsPingThroughTheMatchsPort) {
  RoomPort& port = Port<RoomPort>::Get();
  // The cast matters because a base class may sit at another address inside the object than the
  // object itself.
  ASSERT_EQ(&port, static_cast<RoomPort*>(photon));
  EXPECT_FALSE(port.InRoom());
  room->Seat({1, 2}, 1);
  EXPECT_TRUE(port.InRoom());
  std::vector<int> pings;
  auto s = port.onPhotonPingBroadcastEvent.Subscribe([&](int ms) { pings.push_back(ms); });
  // The ping is broadcast on a timer, so nothing arrives until the clock runs; 10.5 s is enough
  // for at least one.
  Run(10.5);
  ASSERT_FALSE(pings.empty());
  // The fixed round trip time that FakeRoom reports.
  EXPECT_EQ(pings.back(), 12);
}

// TakeRejoinedTurn consumes its data: it answers once after a rejoin, clears the flag, and then
// yields nothing, so the saved seconds shorten one turn and no later one.
TEST_F(PhotonRooms, TheTurnTimerTakesARejoinOnceAndNoneWithoutOne) {
  RoomPort& port = Port<RoomPort>::Get();
  Game::disconnectedInMyTurn = true;
  // Losing the link in one's own turn is not enough; the rejoin flag must be set as well.
  EXPECT_FALSE(port.TakeRejoinedTurn()) << "a link lost without a rejoin";
  Game::rejoinedGameAfterDisconnection = true;
  Game::remaingTimeWhenDisconnected = 23;
  const std::optional<RejoinedTurn> turn = port.TakeRejoinedTurn();
  ASSERT_TRUE(turn);
  EXPECT_TRUE(turn->lostInOwnTurn);
  EXPECT_EQ(turn->secondsLeft, 23);
  EXPECT_FALSE(Game::disconnectedInMyTurn);
  EXPECT_FALSE(port.TakeRejoinedTurn()) << "a later turn starts whole";
}

// The same return code can end in different dialogs. RoomNotFound alone leads to four, depending
// on whether an invitation is being accepted, whether a match is running, and the play mode; the
// table fixes these combinations.
TEST_F(PhotonRooms, EveryFailedJoinHidesTheWaitAndEndsInItsDialog) {
  struct Case {
    const char* name;
    PlayModes mode;
    RC code;
    bool acceptingInvite;
    PUNGameStates state;
    LKeys dialog;     // LKeys::ALERT: no dialog, a new random join instead
    bool backToMenu;  // what answering the dialog does
  };
  const std::vector<Case> cases = {
      {"an invitation's host is gone", PlayModes::OnlinePrivate, codes::RoomNotFound, true,
       PUNGameStates::None, LKeys::HOSTDISCONNECTED, true},
      {"the room is full", PlayModes::OnlinePrivate, codes::RoomFull, false, PUNGameStates::None,
       LKeys::ROOMISFULL, true},
      {"a random room closed as we came", PlayModes::OnlineRandom, codes::RoomClosed, false,
       PUNGameStates::None, LKeys::ALERT, false},
      {"a private room started without us", PlayModes::OnlinePrivate, codes::RoomClosed, false,
       PUNGameStates::None, LKeys::ROOMISFULL, true},
      {"no room by that code", PlayModes::OnlinePrivate, codes::RoomNotFound, false,
       PUNGameStates::None, LKeys::INVALIDROOMCODE, true},
      {"no such random room", PlayModes::OnlineRandom, codes::RoomNotFound, false,
       PUNGameStates::None, LKeys::NOTCONNECTEDTOPHOTON, true},
      {"the room went during a match", PlayModes::OnlineRandom, codes::RoomNotFound, false,
       PUNGameStates::GameStarted, LKeys::PUNGOTDISCONNECTED, true},
      {"the seat's time-to-live ran out", PlayModes::OnlineRandom, codes::NoInactiveSeat, false,
       PUNGameStates::GameStarted, LKeys::PUNGOTDISCONNECTED, true},
      {"any other code", PlayModes::OnlinePrivate, codes::TooManyAttempts, false,
       PUNGameStates::None, LKeys::PUNGOTDISCONNECTED, true},
  };
  for (const Case& c : cases) {
    Game::_playMode = c.mode;
    Game::acceptingInvite = c.acceptingInvite;
    photon->SetPUNGameState(c.state);
    shell.dialogs.clear();
    shell.introLoads = 0;
    // Set by hand so that the check after the call proves the screen was really taken down.
    shell.loading = true;
    room->requests.clear();
    photon->OnJoinRoomFailed(c.code, "");
    EXPECT_FALSE(shell.loading) << c.name;
    // ALERT marks the one row without a dialog: a random room that has closed is no dead end, so
    // another random join follows with the same mode and four seats.
    if (c.dialog == LKeys::ALERT) {
      EXPECT_TRUE(shell.dialogs.empty()) << c.name;
      EXPECT_TRUE(room->Asked("random OnlineRandom 4")) << c.name;
      continue;
    }
    ASSERT_EQ(shell.dialogs.size(), 1u) << c.name;
    EXPECT_TRUE(shell.Showed(c.dialog)) << c.name;
    // A leftover flag would make a later failed join look like a failed invitation.
    EXPECT_FALSE(Game::acceptingInvite) << c.name;
    shell.Answer(true);
    EXPECT_EQ(shell.introLoads, c.backToMenu ? 1 : 0) << c.name;
  }
}

// Walks the longest path of a random game: no room found, a room created, nobody else comes, and a
// match against computer seats begins.
TEST_F(PhotonRooms, ARandomJoinThatFindsNothingCreatesTheRoomAndALoneMasterPlaysComputers) {
  photon->JoinRandomRoom();
  EXPECT_TRUE(room->Asked("random OnlineRandom 4"));
  photon->OnJoinRandomFailed(codes::NoMatchFound, "");
  ASSERT_TRUE(room->Asked("create"));
  // rfind with position 0 tests for a prefix, as the rest of the name is not fixed.
  EXPECT_EQ(room->lastRoomName.rfind("OnlineRandom", 0), 0u);
  EXPECT_EQ(room->lastOptions.maxPlayers, 4);
  EXPECT_TRUE(room->lastOptions.isVisible);
  EXPECT_EQ(room->lastOptions.playerTtlMs, PhotonManager::PLAYERTTL);
  EXPECT_EQ(room->lastOptions.customProperties.at("GameMode"), "OnlineRandom");
  // Random joins ask for a room by GameMode, so the key is published to the lobby as well as set
  // on the room.
  EXPECT_EQ(room->lastOptions.lobbyProperties, std::vector<std::string>{"GameMode"});
  EXPECT_EQ(photon->keepAliveInBackground(), 120);

  // FakeRoom does not enter the room it was asked to create, so the test seats the device before
  // calling the two callbacks in the service's order.
  room->Seat({1}, 1, room->lastRoomName);
  photon->OnCreatedRoom();
  photon->OnJoinedRoom();
  EXPECT_EQ(photon->punGameState(), PUNGameStates::JoinedGame);
  EXPECT_TRUE(shell.loading);
  // The profile and the background flag go out as two separate updates, in this order.
  ASSERT_EQ(room->properties.size(), 2u);
  EXPECT_TRUE(room->properties[0].count(PhotonManager::PLAYERPROFILECC));
  EXPECT_TRUE(room->properties[1].count(PhotonManager::PLAYERWENTTOBG));

  // 14.9 s rounds up to 14.90625 s, still short of the wait; the next run brings the clock to
  // 15.125 s.
  Run(14.9);
  EXPECT_EQ(SentCount(PunEvents::START_GAME), 0);
  Run(0.2);  // the wait of 15 s is over
  // The room is closed and hidden when the wait ends, so nobody can join a match that is already
  // starting.
  EXPECT_TRUE(room->Asked("close"));
  EXPECT_TRUE(room->Asked("hide"));
  ASSERT_EQ(SentCount(PunEvents::START_GAME), 1);
  // A cached event is replayed to players who enter later, so the start is not lost on them.
  EXPECT_EQ(room->events[0].options.caching, rooms::EventCaching::AddToRoomCache);
  // START_GAME only announces the match; it is dealt a little later, within the next 0.6 s.
  EXPECT_EQ(manager.gameInstance(), nullptr);
  Run(0.6);
  ASSERT_NE(manager.gameInstance(), nullptr) << "a match against computer seats";
  EXPECT_EQ(SentCount(PunEvents::SEND_GAME_INSTANCE), 1);
  EXPECT_EQ(manager.gameInstance()->players()[1]->isAI(), true);
}

TEST_F(PhotonRooms, ARoomThatFillsEarlyStartsAtOnce) {
  room->Seat({1, 2, 3}, 1);
  photon->OnJoinedRoom();
  rooms::RoomPlayer fourth;
  fourth.actorNumber = 4;
  // The room has to list the fourth player before the callback, as it would on the service;
  // nothing in FakeRoom adds the player.
  room->room->players[4] = fourth;
  photon->OnPlayerEntered(fourth);
  // No time has run since the callback, so the start is immediate and not left to a timer.
  EXPECT_EQ(SentCount(PunEvents::START_GAME), 1);
  EXPECT_EQ(shell.loadingText, Game::GetLocTxt(LKeys::STARTINGTHEGAME));
  // Goes past the 15 s at which the lone master's match would have started, to catch a second
  // start.
  Run(16);
  EXPECT_EQ(SentCount(PunEvents::START_GAME), 1) << "the 15-s wait was cancelled";
}

TEST_F(PhotonRooms, PrivateCodesAreRandomFourCharactersAndAClashDrawsAnother) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const std::string code = NewPrivateRoomCode(3);
    ASSERT_EQ(code.size(), 4u);
    // The last character is the player count handed in, so only the first three are drawn.
    EXPECT_EQ(code[3], '3');
    for (int j = 0; j < 3; ++j) EXPECT_TRUE(std::isdigit(code[j]) || std::isupper(code[j])) << code;
    seen.insert(code.substr(0, 3));
  }
  // If all 36 digits and capitals are in use there are 46656 triples, and 200 draws should repeat
  // less than once on average. The check fails only at ten repeats or more, so chance will hardly
  // ever trip it.
  EXPECT_GT(seen.size(), 190u) << "codes drawn from the clock would repeat";

  Game::_playMode = PlayModes::OnlinePrivate;
  Game::totalPlayers = 3;
  photon->CreatePrivateRoom(3);
  EXPECT_FALSE(room->lastOptions.isVisible);
  const std::string first = room->lastRoomName;
  // A taken name is not an error for the player: another code is drawn and the shell is told, with
  // no dialog.
  photon->OnCreateRoomFailed(codes::RoomNameTaken, "");
  EXPECT_EQ(shell.clashes, 1);
  EXPECT_TRUE(shell.dialogs.empty());
  EXPECT_EQ(room->lastRoomName.size(), 4u);
  // A code that keeps clashing ends, after a bounded number of draws, in a dialog.
  for (int i = 0; i < 20 && shell.dialogs.empty(); ++i)
    photon->OnCreateRoomFailed(codes::RoomNameTaken, "");
  EXPECT_TRUE(shell.Showed(LKeys::PUNGOTDISCONNECTED));
  // The room first asked for counts as a draw, and the last failure opens the dialog instead of
  // reporting a clash, which leaves one clash fewer than the tries allowed.
  EXPECT_EQ(shell.clashes, photon->settings.privateCodeTries - 1);
  (void)first;
}

TEST_F(PhotonRooms, TheVersionCheck) {
  struct Case {
    int remote;
    int local;
    bool outdated;
  };
  // Only a remote version above the local one counts as outdated. Equal or lower passes, and so
  // does -1, the value the fixture puts back after each test.
  for (const Case& c :
       std::vector<Case>{{-1, 7, false}, {6, 7, false}, {7, 7, false}, {8, 7, true}}) {
    Game::photonRemoteGameVersion = c.remote;
    photon->settings.gameVersion = c.local;
    shell.dialogs.clear();
    EXPECT_EQ(photon->CheckForNewVersion(), c.outdated) << c.remote;
    EXPECT_EQ(shell.Showed(LKeys::UPDATEGAME), c.outdated) << c.remote;
  }
  // Answers the dialog of the last row, remote 8 against local 7, the only row that shows one.
  shell.Answer(true);
  EXPECT_EQ(shell.storeOpened, 1);

  // After the backend's set-up, the check runs 2 s later whatever the outcome.
  shell.dialogs.clear();
  // Passes false on purpose; the versions are still 8 and 7 from the last row, so the delayed
  // check has something to report.
  account.setupComplete.Invoke(false);
  Run(1.9);
  EXPECT_TRUE(shell.dialogs.empty());
  Run(0.2);
  EXPECT_TRUE(shell.Showed(LKeys::UPDATEGAME));
}

TEST_F(PhotonRooms, ConnectingUsesTheServersRoomAddressAndTheLobbyCallbackIsOne) {
  // With the link down, JoinLobby has to connect first and ask for the lobby only once OnConnected
  // arrives.
  room->connected = room->ready = room->lobby = false;
  int first = 0, second = 0;
  photon->JoinLobby([&](bool) { ++first; });
  EXPECT_TRUE(room->Asked("connect wss://rooms.example:7350/rooms 7"));
  // Adds `ok` rather than 1, so the counter also proves that the callback was told of success.
  photon->JoinLobby([&](bool ok) { second += ok; });
  // The flags are raised before the callback, because FakeRoom does not change them when a
  // connection is granted.
  room->connected = room->ready = true;
  photon->OnConnected();
  EXPECT_TRUE(room->Asked("lobby"));
  photon->OnJoinedLobby();
  EXPECT_EQ(first, 0) << "a second request replaces the first callback";
  EXPECT_EQ(second, 1);
  photon->OnJoinedLobby();
  EXPECT_EQ(second, 1) << "fired once";
}

// Sending the master to the background must pass the role to the first other actor not marked as
// away, while the pause itself is announced in every case.
TEST_F(PhotonRooms, TheMasterHandsItsRoleToTheFirstPlayerStillHere) {
  struct Case {
    const char* name;
    std::vector<bool> away;  // actors 2, 3, 4 in the background
    std::string asked;       // empty: nobody
  };
  const std::vector<Case> cases = {
      {"the next active player", {false, false, false}, "master 2"},
      {"skipping one in the background", {true, false, false}, "master 3"},
      {"everyone away", {true, true, true}, ""},
  };
  for (const Case& c : cases) {
    room->Seat({1, 2, 3, 4}, 1);
    photon->SetPUNGameState(PUNGameStates::GameStarted);
    for (int a = 2; a <= 4; ++a) {
      // Written straight into the room record, as if each peer had published its own flag; Seat
      // has just cleared those of the previous row.
      room->room->players[a].customProperties[PhotonManager::PLAYERWENTTOBG] =
          EncodeBool(c.away[static_cast<std::size_t>(a - 2)]);
    }
    room->requests.clear();
    room->events.clear();
    photon->OnApplicationPause(true);
    bool asked = false;
    // Matches the prefix, so the "everyone away" row catches a handover to any actor at all.
    for (const auto& r : room->requests) asked |= r.rfind("master", 0) == 0;
    if (c.asked.empty()) {
      EXPECT_FALSE(asked) << c.name;
    } else {
      EXPECT_TRUE(room->Asked(c.asked)) << c.name;
    }
    EXPECT_EQ(SentCount(PunEvents::ON_PLAYER_PAUSED), 1) << c.name;
    // Brings the device back to the foreground, so that the next row starts with a fresh pause.
    photon->OnApplicationPause(false);
  }
}

TEST_F(PhotonRooms, ALostLinkIsRetriedWhileAMatchIsUnderWayAndAskedForOnesAreNot) {
  Dealt({true, true});
  room->Seat({1, 2}, 1);
  photon->OnEvent(static_cast<std::uint8_t>(PunEvents::ON_MY_TURN_END), EncodeInt(0), 1);
  // Makes sure the manager has already taken a match event before the link is cut; otherwise the
  // retries below would be tried from a different state.
  ASSERT_NE(photon->lastReceivedEvent(), 0);

  // A disconnect the client asked for is no failure, so it brings neither a retry nor a dialog,
  // even with a match running.
  photon->OnDisconnected(rooms::DisconnectCause::ClientRequest);
  EXPECT_FALSE(room->Asked("rejoin"));
  EXPECT_TRUE(shell.dialogs.empty());

  photon->OnDisconnected(rooms::DisconnectCause::ConnectionLost);
  // The first try is accepted, so no further one is made.
  EXPECT_EQ(std::count(room->requests.begin(), room->requests.end(), "rejoin"), 1);
  EXPECT_TRUE(Game::rejoinedGameAfterDisconnection);
  EXPECT_TRUE(shell.loading);

  // The service refuses every try: four in a row, then the player is told.
  room->accept = false;
  room->requests.clear();
  photon->OnDisconnected(rooms::DisconnectCause::ConnectionLost);
  EXPECT_EQ(std::count(room->requests.begin(), room->requests.end(), "rejoin"), 4);
  EXPECT_FALSE(shell.loading);
  EXPECT_TRUE(shell.Showed(LKeys::PUNGOTDISCONNECTED));
}

TEST_F(PhotonRooms, TheWatchdogShowsALostLinkOnlyAtTheTableAndClearsItself) {
  room->Seat({1, 2}, 1);
  // Neither the acknowledgement nor the server time moves here, so an unchanged `ack` alone does
  // not count as a lost link.
  Run(3);
  EXPECT_FALSE(shell.loading);
  // The server clock runs 5.5 s ahead of the last change in `ack`, and the next second of frames
  // notices it.
  room->serverTime += 5.5;  // acknowledgements stopped
  Run(1);
  EXPECT_FALSE(photon->isConnectedToPhoton());
  EXPECT_TRUE(shell.loading);
  EXPECT_EQ(shell.loadingText, Game::GetLocTxt(LKeys::RETRYINGCONNECTION));
  // One new acknowledgement is enough: the flag recovers and the screen clears without any
  // callback or dialog.
  room->ack += 1;
  Run(1);
  EXPECT_TRUE(photon->isConnectedToPhoton());
  EXPECT_FALSE(shell.loading);

  // Away from the table the loss is still detected, but no loading screen covers the menu.
  Game::SetUIState(UIScreens::MainMenuScreen);
  room->serverTime += 6;
  Run(1);
  EXPECT_FALSE(photon->isConnectedToPhoton());
  EXPECT_FALSE(shell.loading);
}

}  // namespace
}  // namespace Velmora::Testing
