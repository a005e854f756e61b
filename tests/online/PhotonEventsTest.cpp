// The room manager's match side: the start handshake, what peers may change, the events that
// wait for the table, and the resync of a rejoined device, on the virtual clock.
#include <gtest/gtest.h>

#include "OnlineFixture.h"
#include "core/JSONHelper.h"
#include "platform/Log.h"

namespace Velmora::Testing {
namespace {

// Adds builders for the payloads that other devices would send, so a test can play the part of a
// guest or of the master.
class PhotonEvents : public OnlineFixture {
 protected:
  PUNOnJoinGameMessage Join(int actor) {
    PUNOnJoinGameMessage j;
    j.playerID = actor;
    j.PlayerProfileCC =
        std::make_shared<PlayerProfileCC>("P" + std::to_string(actor), "", 0, "", 0);
    // The bet encodes the actor, so a test can see whose record reached which seat: actor 3 brings
    // 300.
    j.betAmount = 100 * actor;
    return j;
  }
  std::string MatchJson(const std::vector<bool>& humans, int current) {
    auto game = DealtOnlineMatch(humans, current);
    // Serializes a separate match and drops it; the manager's own instance is not touched, so the
    // text can stand for another device's state.
    return JSONHelper::SerializeJSON(*game);
  }
};

// Runs the start handshake on the master with the guests' answers arriving sorted, shuffled and
// repeated. The roster must come out the same each time, and the match must be dealt and sent
// once.
TEST_F(PhotonEvents, TheRosterHoldsOneRecordPerActorWhateverTheOrderOfTheAnswers) {
  // The third order repeats actor 3 back to back; the fourth repeats 2 and 4 with other answers in
  // between.
  const std::vector<std::vector<int>> orders = {
      {2, 3, 4}, {4, 2, 3}, {3, 3, 2, 4}, {2, 4, 2, 3, 4}};
  for (const auto& order : orders) {
    // The match and the event log of the previous order have to go, or the counts of 1 below would
    // include earlier rounds.
    manager.DestroyGameInstance();
    room->events.clear();
    room->Seat({1, 2, 3, 4}, 1);
    photon->CheckIfAnyRandomPlayerFound();
    for (int actor : order)
      Deliver(PunEvents::SEND_LOCAL_PLAYER_PROFILE_TO_MC, EncodeRecord(Join(actor)), actor);
    // The guests supply three records; the fourth is the master's own, which nobody delivers here.
    ASSERT_EQ(photon->playerProfiles().size(), 4u);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(photon->playerProfiles()[static_cast<std::size_t>(i)].playerID, i + 1);
    Run(0.2);
    Deliver(PunEvents::SEND_LOCAL_PLAYER_PROFILE_TO_MC, EncodeRecord(Join(3)), 3);  // late again
    Run(0.2);
    // Still one after the repeated answer above: a late profile must not deal or send a second
    // match.
    EXPECT_EQ(SentCount(PunEvents::SEND_GAME_INSTANCE), 1);
    EXPECT_EQ(SentCount(PunEvents::SEND_PLAYER_PROFILES), 1);
    ASSERT_NE(manager.gameInstance(), nullptr);
    for (const PlayerPtr& seat : manager.gameInstance()->players()) EXPECT_FALSE(seat->isAI());
    // Seat 2 belongs to actor 3, whose bet is 100 * 3, so the roster's order has carried over to
    // the seats.
    EXPECT_EQ(manager.gameInstance()->players()[2]->betAmount(), 300);
  }
  // An answer made out for another actor is dropped by the gate.
  Deliver(PunEvents::SEND_LOCAL_PLAYER_PROFILE_TO_MC, EncodeRecord(Join(5)), 2);
  EXPECT_EQ(photon->playerProfiles().size(), 4u);
}

// Sends events from a wrong sender or with a bad payload, with valid ones from the right sender in
// between, so a rejection cannot pass merely because the event would have had no effect.
TEST_F(PhotonEvents, ForgedAndMisdirectedEventsChangeNothing) {
  room->Seat({1, 2, 3}, 2);  // this device is actor 2; actor 1 is the master
  VelmoraGame& game = Dealt({true, true, true}, 0);
  photon->SetPUNGameState(PUNGameStates::JoinedGame);
  platform::LogCapture log;

  Deliver(PunEvents::SET_TURN, EncodeInt(2), 3);  // from a guest
  EXPECT_EQ(game.currentPlayerIndex(), 0);
  // A dropped event leaves no trace here either; the value moves only once an event has been let
  // through.
  EXPECT_EQ(photon->lastReceivedEvent(), 0);
  EXPECT_EQ(photon->punGameState(), PUNGameStates::JoinedGame);
  EXPECT_TRUE(log.Contains("only the master sends event 5"));

  Deliver(PunEvents::SEND_GAME_INSTANCE, EncodeJson(MatchJson({true, true, true}, 1)), 3);
  EXPECT_EQ(manager.gameInstance(), &game) << "a forged match is not loaded";

  // Taken before the forged report so that both the refusal and the later single added card are
  // measured from the same count.
  const int hand = game.players()[0]->handCardsCount();
  Deliver(PunEvents::ON_CARD_ADDED_TO_HAND, EncodeRecord(CardsAddedToHand{1, 3}), 3);
  EXPECT_EQ(game.players()[0]->handCardsCount(), hand) << "seat 0 is actor 1's to report";
  Deliver(PunEvents::ON_CARD_ADDED_TO_HAND, EncodeRecord(CardsAddedToHand{1, 3}), 1);
  EXPECT_EQ(game.players()[0]->handCardsCount(), hand + 1);

  // Three seats are numbered 0 to 2, so 9 is refused although the master itself sent it: the right
  // sender does not excuse a bad value.
  Deliver(PunEvents::SET_TURN, EncodeInt(9), 1);  // a seat that does not exist
  EXPECT_EQ(game.currentPlayerIndex(), 0);
  Deliver(PunEvents::SET_TURN, EncodeInt(2), 1);
  EXPECT_EQ(game.currentPlayerIndex(), 2);
  // The accepted turn also moves the state on from JoinedGame, which the forged one above left
  // alone.
  EXPECT_EQ(photon->punGameState(), PUNGameStates::GameStarted);

  Deliver(PunEvents::ON_PLAYER_PAUSED, EncodeBool(true), 3);
  EXPECT_EQ(photon->lastReceivedEvent(), 5) << "event 17 is never the last event";
  // Sent by the master, so it is the unreadable payload that stops it; the turn stays at seat 2.
  Deliver(PunEvents::SET_TURN, std::string("garbage"), 1);
  EXPECT_EQ(game.currentPlayerIndex(), 2);
}

// The master moves the turn on after a seat's turn end; a turn end that comes again, late or
// repeated, ends nothing and must not move it on a second time.
TEST_F(PhotonEvents, TheMasterMovesTheTurnOnOnceForEachTurnThatEnded) {
  room->Seat({1, 2}, 1);  // this device is the master and plays seat 0
  VelmoraGame& game = Dealt({true, true}, 1);
  platform::LogCapture log;
  Deliver(PunEvents::ON_MY_TURN_END, EncodeInt(1), 2);
  // The master does not pass the turn on in the same call; the clock has to run before SET_TURN is
  // sent.
  Run(1.5);
  ASSERT_EQ(SentCount(PunEvents::SET_TURN), 1);
  // With two seats the turn wraps from seat 1 back to seat 0.
  EXPECT_EQ(game.currentPlayerIndex(), 0);

  // The very same event again, but seat 0 now holds the turn, so it names a seat with nothing to
  // end. Acting on it would skip seat 0.
  Deliver(PunEvents::ON_MY_TURN_END, EncodeInt(1), 2);
  Run(1.5);
  EXPECT_EQ(SentCount(PunEvents::SET_TURN), 1);
  EXPECT_EQ(game.currentPlayerIndex(), 0);
  EXPECT_TRUE(log.Contains("Turn end for seat 1 while seat 0 holds the turn"));
}

// Covers a guest whose game scene is still loading: incoming events queue up, then apply in
// arrival order once the scene is there or the wait runs out.
TEST_F(PhotonEvents, EventsWaitForTheTableAndApplyInOrder) {
  room->Seat({1, 2}, 2);
  VelmoraGame& game = Dealt({true, true}, 0);
  photon->OnGameSceneLoading();
  Deliver(PunEvents::SET_TURN, EncodeInt(1), 1);
  Deliver(PunEvents::SET_TURN, EncodeInt(0), 1);
  Deliver(PunEvents::ON_MY_TURN_BEGIN, EncodeInt(0), 1);
  // All three are queued, and the checks below show that the match has not been touched yet.
  EXPECT_EQ(photon->heldEventCount(), 3u);
  EXPECT_EQ(game.currentPlayerIndex(), 0);
  EXPECT_FALSE(game.players()[0]->playerTurnStarted());
  // They apply once the game scene has loaded and started.
  engine.scenes->RegisterScene(Game::GAMESCENENAME, [](platform::Scene&) {});
  engine.scenes->LoadSceneAsync(Game::GAMESCENENAME, platform::LoadSceneMode::Additive);
  Run(0.2);
  EXPECT_EQ(photon->heldEventCount(), 0u);
  // The turn goes to 1 and back to 0. Applied in reverse, the same events would leave it at 1.
  EXPECT_EQ(game.currentPlayerIndex(), 0);
  EXPECT_TRUE(game.players()[0]->playerTurnStarted()) << "the turn begin came after both turns";

  // A scene that never comes holds nothing for ever.
  photon->OnGameSceneLoading();
  Deliver(PunEvents::SET_TURN, EncodeInt(1), 1);
  // Brackets the limit of the wait: still held after 9.5 s, applied by 10.5 s even though no scene
  // loaded.
  Run(9.5);
  EXPECT_EQ(photon->heldEventCount(), 1u);
  Run(1);
  EXPECT_EQ(photon->heldEventCount(), 0u);
  EXPECT_EQ(game.currentPlayerIndex(), 1);
}

// Follows a guest through the whole resync: drop the old match, ask the master, load the answer,
// report that it is loaded, then take the current seat. It runs twice because the delay before
// asking depends on whether the old hand had cards.
TEST_F(PhotonEvents, ARejoinedDeviceAsksTheMasterAndTakesItsMatch) {
  struct Case {
    const char* name;
    bool emptyHand;
    double askAfter;
  };
  for (const Case& c :
       std::vector<Case>{{"cards in hand", false, 0.5}, {"an empty hand", true, 2.0}}) {
    room->events.clear();
    room->Seat({1, 2, 3}, 2);
    VelmoraGame& old = Dealt({true, true, false}, 1);
    // Seat 1 is this device's own, as it plays actor 2.
    if (c.emptyHand) PlayerAccess::hand(*old.players()[1]).clear();
    // Must be set before OnJoinedRoom, which is expected to treat this join as a return to a
    // running match.
    Game::rejoinedGameAfterDisconnection = true;
    photon->OnJoinedRoom();
    // The old match is given up at once, so `old` must not be used from here on.
    EXPECT_EQ(manager.gameInstance(), nullptr) << c.name;
    // Brackets the delay. For 0.5 s the clock stands at 0.40625 s after this run and at 0.625 s
    // after the next; for 2 s it is 1.90625 s and then 2.125 s.
    Run(c.askAfter - 0.1);
    EXPECT_EQ(SentCount(PunEvents::ON_PLAYER_RECONNECTED), 0) << c.name;
    Run(0.2);
    ASSERT_EQ(SentCount(PunEvents::ON_PLAYER_RECONNECTED), 1) << c.name;
    // The request carries the seat, not the actor: actor 2 sits at 1.
    EXPECT_EQ(*SentEvent(PunEvents::ON_PLAYER_RECONNECTED).As<int>(), 1);

    // The master's match comes; the scene reloads, and what arrives meanwhile waits.
    Deliver(PunEvents::ON_MC_SENDS_LATEST_INSTANCE, EncodeJson(MatchJson({true, true, false}, 1)),
            1);
    ASSERT_TRUE(shell.pendingLoad) << c.name;
    Deliver(PunEvents::ON_MY_TURN_BEGIN, EncodeInt(1), 3);  // not actor 3's seat: dropped later
    // Plays the end of the scene load, and empties the slot so that the next case cannot pass on a
    // leftover callback.
    std::exchange(shell.pendingLoad, nullptr)();
    ASSERT_NE(manager.gameInstance(), nullptr);
    EXPECT_EQ(manager.localPlayer()->id(), 1);
    EXPECT_EQ(SentCount(PunEvents::ON_DISCONNECTED_PLAYER_LOADED_THE_LATEST_STATE), 1);

    // The current seat is this device's: its turn starts again.
    Deliver(PunEvents::ON_MC_SENDS_CURRENT_PLAYER_DATA, EncodeInt(1), 1);
    EXPECT_EQ(manager.gameInstance()->currentPlayerIndex(), 1);
    EXPECT_FALSE(shell.loading);
    // Sent by this device, since the master named its seat as the current one; the event actor 3
    // delivered is not in this count.
    EXPECT_EQ(SentCount(PunEvents::ON_MY_TURN_BEGIN), 1) << c.name;
    // Longer than the two waits after which an unanswered request ends in a dialog, so a timer
    // left running would show up here.
    Run(photon->settings.resyncWaitSeconds * 3);
    EXPECT_TRUE(shell.dialogs.empty()) << c.name << ": nothing waits any longer";
    Game::rejoinedGameAfterDisconnection = false;
  }
}

TEST_F(PhotonEvents, AMasterThatNeverAnswersEndsTheWaitInTheMenu) {
  room->Seat({1, 2}, 2);
  Dealt({true, true}, 0);
  Game::rejoinedGameAfterDisconnection = true;
  photon->OnJoinedRoom();
  // The hand has cards, so the first request goes out after 0.5 s.
  Run(0.6);
  EXPECT_EQ(SentCount(PunEvents::ON_PLAYER_RECONNECTED), 1);
  Run(photon->settings.resyncWaitSeconds);
  EXPECT_EQ(SentCount(PunEvents::ON_PLAYER_RECONNECTED), 2) << "asked once more";
  EXPECT_TRUE(shell.dialogs.empty());
  // The second request gets a full wait of its own; only when that passes too is the player told.
  Run(photon->settings.resyncWaitSeconds);
  EXPECT_TRUE(shell.Showed(LKeys::PUNGOTDISCONNECTED));
  shell.Answer(true);
  EXPECT_EQ(shell.introLoads, 1);
  EXPECT_FALSE(Game::rejoinedGameAfterDisconnection);
  // An answer that comes after the wait was given up changes nothing.
  Deliver(PunEvents::ON_MC_SENDS_LATEST_INSTANCE, EncodeJson(MatchJson({true, true}, 0)), 1);
  // No load is started, so a late match cannot pull the player out of the menu.
  EXPECT_FALSE(shell.pendingLoad);
}

// The master's half of the resync: the match goes out when the guest returns, and the current seat
// only after the guest reports that the match is loaded.
TEST_F(PhotonEvents, TheMasterAnswersARejoinWithItsMatchAndThenTheCurrentSeat) {
  room->Seat({1, 2, 3}, 1);
  VelmoraGame& game = Dealt({true, true, false}, 2);
  Deliver(PunEvents::ON_PLAYER_RECONNECTED, EncodeInt(1), 2);
  ASSERT_EQ(SentCount(PunEvents::ON_MC_SENDS_LATEST_INSTANCE), 1);
  // A reference into the event log, valid only until another event is raised, so it is read before
  // the next Deliver.
  const auto& answer = room->events.back();
  EXPECT_EQ(answer.options.receivers, rooms::Receivers::Targets);
  // Only the returning actor gets the match; the others already have it and must not reload.
  EXPECT_EQ(answer.options.targetActors, std::vector<std::int32_t>{2});
  auto sent = SentEvent(PunEvents::ON_MC_SENDS_LATEST_INSTANCE);
  ASSERT_TRUE(*sent.As<GamePtr>());
  EXPECT_EQ((*sent.As<GamePtr>())->currentPlayerIndex(), 2);
  EXPECT_TRUE(shell.loading);

  Deliver(PunEvents::ON_DISCONNECTED_PLAYER_LOADED_THE_LATEST_STATE, EncodeBool(true), 2);
  ASSERT_EQ(SentCount(PunEvents::ON_MC_SENDS_CURRENT_PLAYER_DATA), 1);
  EXPECT_EQ(*SentEvent(PunEvents::ON_MC_SENDS_CURRENT_PLAYER_DATA).As<int>(),
            game.currentPlayerIndex());
  // The loading screen is not taken down in the same call as the answer; it needs up to about a
  // second on the clock.
  Run(1.1);
  EXPECT_FALSE(shell.loading);
  EXPECT_NE(std::find(shell.toasts.begin(), shell.toasts.end(), "Sync Complete"),
            shell.toasts.end());
}

}  // namespace
}  // namespace Velmora::Testing

namespace Velmora::Testing {
namespace {

// The device that announces a lay-down (the master, for a computer seat) names the seat too.
TEST_F(PhotonEvents, TheAnnouncedPhaseIsToastedWithItsSeatsName) {
  room->Seat({1}, 1);
  // Seat 1 is a computer seat, so the name in the toast must come from the seat's profile and not
  // from a player in the room.
  VelmoraGame& game = Dealt({true, false});
  Player& seat = *game.players()[1];
  seat.CreatePlayerProfile(PlayerProfileCC("Marguerite", "", 0, "", 0), false);
  photon->CompletedCurrentPhase(seat);
  EXPECT_EQ(SentCount(PunEvents::ON_PLAYER_COMPLETED_PHASE), 1);
  const std::string toast = "*** Marguerite " + Game::GetLocTxt(LKeys::COMPLETEDPHASE) + " ***";
  // The toast shows on the announcing device itself, without any event being delivered back to it.
  EXPECT_NE(std::find(shell.toasts.begin(), shell.toasts.end(), toast), shell.toasts.end());
}

TEST_F(PhotonEvents, ChatReachesTheTableOnlyFromItsAuthor) {
  room->Seat({1, 2}, 1);
  std::vector<std::string> heard;
  auto sub = Game::onMessageRecievedEvent.Subscribe(
      [&](std::string from, std::string text) { heard.push_back(from + ": " + text); });
  photon->SendMessageToRoomChat("hello");
  EXPECT_TRUE(room->Asked("call ChatMessage hello"));
  // The arguments are the text and the author's id; the last parameter is the actor who really
  // sent the call. "U2" is actor 2, so this one is accepted.
  photon->OnRemoteCall(PhotonManager::CHATMESSAGE, {"hi", "U2"}, 2);
  // Actor 2 signs as "U1"; id and sender disagree, so the message is dropped.
  photon->OnRemoteCall(PhotonManager::CHATMESSAGE, {"forged", "U1"}, 2);
  photon->OnRemoteCall("Other", {"x"}, 2);
  // "hello" is absent too: sending does not echo on this device by itself, it goes out as a remote
  // call.
  EXPECT_EQ(heard, std::vector<std::string>{"U2: hi"});
}

}  // namespace
}  // namespace Velmora::Testing
