/*
 * Takes a match through its deal, the end of a hand, the ranking of seats, the check of its
 * records and the manager's start, and compares what each step leaves behind. A case usually
 * starts an offline match from the fixture, forces seats into a chosen state with PlayerAccess,
 * calls one step of the game and reads the result. Steps that wait for a delay are reached with
 * Advance. The settings in Game are static and are read when a match is built, so they must be set
 * before the start.
 */
#include <gtest/gtest.h>

#include "MatchFixture.h"

using namespace Velmora;
using namespace Velmora::Testing;

namespace {

class MatchFlow : public MatchFixture {};

// What Validate finds wrong, or nothing.
std::string ProblemOf(const VelmoraGame& game) {
  // A failed result carries its message and a good one becomes an empty string, so a case can
  // compare with "" or search the text for a part of it.
  platform::Result<void> sound = game.Validate();
  return sound ? "" : sound.error().message;
}

// Builds with MakeCard alone, even for Wild and Skip; the ranking case below puts a MakeWild card
// over one of these.
CardList Hand(std::initializer_list<CardRank> ranks) {
  CardList cards;
  for (CardRank r : ranks) cards.push_back(MakeCard(r));
  return cards;
}

}  // namespace

TEST_F(MatchFlow, DealLaysTheFirstDiscardThenTenCardsPerSeat) {
  for (int seats = 2; seats <= 4; ++seats) {
    SCOPED_TRACE(seats);
    VelmoraGame& game = StartOffline(seats);
    // The first discard comes off the deck as well: 108 - 1 - 20 = 87 cards for two seats, 77 for
    // three, 67 for four.
    EXPECT_EQ(game.remainingCardsInDeck(), 108 - 1 - 10 * seats);
    ASSERT_EQ(game.discardPileCardsCount(), 1);
    EXPECT_NE(game.topDiscardPileCard()->cardRank(), CardRank::Skip);
    EXPECT_EQ(game.topDiscardPileCard()->cardDragSourceType(), CardDragSourceType::DiscardPile);
    for (const PlayerPtr& p : game.players()) {
      ASSERT_EQ(p->handCardsCount(), 10);
      // The order looks at rank alone, so cards of equal rank may stand in any order.
      EXPECT_TRUE(std::is_sorted(
          p->Hand().begin(), p->Hand().end(),
          [](const CardPtr& a, const CardPtr& b) { return a->cardRank() < b->cardRank(); }));
    }
    EXPECT_EQ(game.players()[0]->playerType(), PlayerType::LocalPlayer);
    EXPECT_FALSE(game.players()[0]->isAI());
    EXPECT_TRUE(game.players()[seats - 1]->isAI());
    // Dealing picks no seat; the index stays -1 until the delayed first turn begins.
    EXPECT_EQ(game.currentPlayerIndex(), -1);
    EXPECT_TRUE(game.isNewGame());
  }
}

TEST_F(MatchFlow, NewHandAdvancesOnlyTheSeatsThatLaidDown) {
  VelmoraGame& game = StartOffline(3);
  Player& winner = *game.players()[1];
  Player& stays = *game.players()[2];
  // Both seats stand on RunOfSeven. The winner has laid it down and emptied its hand, while the
  // other has just one unconfirmed card on a pile, which the new deal must clear away.
  PlayerAccess::SetPhase(winner, GamePhases::RunOfSeven);
  PlayerAccess::SetCompleted(winner, true);
  PlayerAccess::SetPhase(stays, GamePhases::RunOfSeven);
  PlayerAccess::pile(stays, 0) = Hand({CardRank::One});
  PlayerAccess::SetCurrentIndex(game, 1);
  PlayerAccess::hand(winner).clear();

  game.OnHandCompleteInOfflineGame(&winner);
  EXPECT_EQ(winner.currentGamePhase(), GamePhases::RunOfEight);
  EXPECT_FALSE(winner.didCompleteCurPhase());
  EXPECT_EQ(stays.currentGamePhase(), GamePhases::RunOfSeven);
  EXPECT_TRUE(stays.buildPileStackOne().empty());
  EXPECT_EQ(stays.handCardsCount(), 10);
  EXPECT_EQ(game.players()[0]->currentGamePhase(), GamePhases::TwoSetsOfThree);
  // 108 - 1 - 30 = 77, as after a first deal, so the new hand is dealt from a full deck.
  EXPECT_EQ(game.remainingCardsInDeck(), 108 - 1 - 30);
  EXPECT_EQ(game.discardPileCardsCount(), 1);
  EXPECT_FALSE(game.isNewGame());
  EXPECT_EQ(table.clears, 1);
  EXPECT_EQ(game.currentPlayerIndex(), 1) << "the index stays; the seat after it starts";
}

TEST_F(MatchFlow, AHandWonWithASkipStartsAfterTheWinner) {
  VelmoraGame& game = StartOffline(4);
  // The first turn is still pending after the start; with it cancelled, the turn seen below is the
  // one CreateNewPhase sets up.
  game.CancelSetNextPlayerTurn();
  // Seat 3 is current although seat 1 wins, so the index has to jump: from 3 to 1 at once, then to
  // 2 when the delayed turn starts.
  PlayerAccess::SetCurrentIndex(game, 3);
  Player& winner = *game.players()[1];
  PlayerAccess::SetLastDropped(winner, CardRank::Skip);
  PlayerAccess::hand(winner).clear();
  game.CreateNewPhase(&winner);
  EXPECT_EQ(game.currentPlayerIndex(), 1);
  Advance(2.0);
  EXPECT_EQ(game.currentPlayerIndex(), 2);
}

TEST_F(MatchFlow, TheTenthPhaseEndsTheMatchInsteadOfDealing) {
  struct GameOverScene : SceneControllerPort {
    int shown = 0;
    void ShowGameOverScreen() override { ++shown; }
  } overScene;
  ScopedPort<SceneControllerPort> port(overScene);
  VelmoraGame& game = StartOffline(2);
  Player& winner = *game.players()[0];
  PlayerAccess::SetPhase(winner, GamePhases::SetOfFiveAndSetOfThree);
  // An unchanged deck count shows that no further hand was dealt.
  const int deckBefore = game.remainingCardsInDeck();
  game.OnHandCompleteInOfflineGame(&winner);
  EXPECT_EQ(overScene.shown, 1);
  EXPECT_EQ(game.remainingCardsInDeck(), deckBefore);
}

TEST_F(MatchFlow, RankingByPhaseThenLayDownThenHandSum) {
  VelmoraGame& game = StartOffline(4);
  struct Seat {
    GamePhases phase;
    bool done;
    CardList hand;
  };
  // The first seat holds the lowest hand but stands on an earlier phase, so it comes last. The
  // other three share a phase and have all laid down, which leaves the hand sum to decide. A Skip
  // counts 13 there (12 + 13 + 5 = 30) and a wild counts 0 (12 + 0 = 12).
  const Seat seats[] = {
      {GamePhases::RunOfNine, false, Hand({CardRank::One})},  // phase 5
      {GamePhases::SevenCardsOfOneColor, true,
       Hand({CardRank::Twleve, CardRank::Skip, CardRank::Five})},                          // sum 30
      {GamePhases::SevenCardsOfOneColor, true, Hand({CardRank::Twleve, CardRank::Wild})},  // sum 12
      {GamePhases::SevenCardsOfOneColor, true, Hand({CardRank::Six, CardRank::Six})},      // sum 12
  };
  for (int i = 0; i < 4; ++i) {
    Player& p = *game.players()[static_cast<std::size_t>(i)];
    PlayerAccess::SetPhase(p, seats[i].phase);
    PlayerAccess::SetCompleted(p, seats[i].done);
    PlayerAccess::hand(p) = seats[i].hand;
  }
  PlayerAccess::hand(*game.players()[2])[1] = MakeWild();
  std::vector<int> order;
  for (Player* p : game.GetPlayersInWinningOrder()) order.push_back(p->id());
  EXPECT_EQ(order, (std::vector<int>{2, 3, 1, 0})) << "equal sums keep seat order";
  // Standings count from 0, so 3 is the last of four seats.
  EXPECT_EQ(game.players()[2]->winnerStanding(), 0);
  EXPECT_EQ(game.players()[0]->winnerStanding(), 3);
}

TEST_F(MatchFlow, TestingDealCraftsSeatZerosHand) {
  Game::testingGame = true;
  Game::testingPhases = true;
  for (int phase = 0; phase < kPhaseCount; ++phase) {
    SCOPED_TRACE(phase);
    Game::gameStartPhase = static_cast<GamePhases>(phase);
    VelmoraGame& game = StartOffline(2);
    EXPECT_EQ(game.players()[0]->handCardsCount(), 10);
    EXPECT_EQ(game.players()[1]->handCardsCount(), 10);
  }
  Game::gameStartPhase = GamePhases::SetOfFiveAndSetOfTwo;
  VelmoraGame& game = StartOffline(2);
  // Exactly five means the set of five is made of Ones and the other five cards hold none.
  int ones = 0;
  for (const CardPtr& c : game.players()[0]->Hand()) ones += c->cardRank() == CardRank::One;
  EXPECT_EQ(ones, 5);
}

TEST_F(MatchFlow, BadRecordsAreNamedNotTrusted) {
  VelmoraGame& game = StartOffline(3);
  EXPECT_EQ(ProblemOf(game), "");
  // Three seats have the indexes 0 to 2, so 5 is out of range: Validate names it and currentPlayer
  // answers null.
  PlayerAccess::SetCurrentIndex(game, 5);
  EXPECT_NE(ProblemOf(game).find("current seat 5"), std::string::npos);
  EXPECT_EQ(game.currentPlayer(), nullptr);
  // Each bad value is put right before the next, so the message found belongs to the new one.
  PlayerAccess::SetCurrentIndex(game, 0);
  PlayerAccess::SetPhase(*game.players()[1], static_cast<GamePhases>(11));
  EXPECT_NE(ProblemOf(game).find("unknown phase"), std::string::npos);
  PlayerAccess::SetPhase(*game.players()[1], GamePhases::TwoSetsOfThree);
  // The same card object now lies in two hands.
  PlayerAccess::hand(*game.players()[2]).push_back(game.players()[1]->Hand().front());
  EXPECT_NE(ProblemOf(game).find("twice"), std::string::npos);
}

TEST_F(MatchFlow, TheManagerStartsTheMatchHalfASecondAfterItStarts) {
  Game::totalPlayers = 3;
  manager.Start();
  // 0.49 s is just short of the half second, and the 0.02 s below takes the clock to 0.51 s, just
  // past it.
  Advance(0.49);
  EXPECT_EQ(manager.gameInstance(), nullptr);
  EXPECT_EQ(manager.remainingCardsInDeck(), -1) << "the facade answers its no-match values";
  EXPECT_EQ(manager.currentPlayer(), nullptr);
  Advance(0.02);
  ASSERT_NE(manager.gameInstance(), nullptr);
  EXPECT_EQ(manager.gameInstance()->totalPlayers(), 3);
  EXPECT_EQ(manager.localPlayer(), manager.gameInstance()->players()[0].get());
}

TEST_F(MatchFlow, ANewRandomRoomAlwaysAsksForFourSeats) {
  Game::_playMode = PlayModes::OnlineRandom;
  Game::isNewGame = true;
  // Starts at 2, so the 4 read below must come from CreateGame.
  Game::totalPlayers = 2;
  manager.CreateGame();
  EXPECT_EQ(Game::totalPlayers, 4);
  EXPECT_EQ(manager.gameInstance(), nullptr) << "the room's master builds it";
}
