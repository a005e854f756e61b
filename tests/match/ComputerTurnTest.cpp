#include <gtest/gtest.h>

#include <sstream>

#include "ComputerFixture.h"
#include "MatchFixture.h"
#include "match/ComputerSeats.h"

namespace Velmora {
namespace {

using testing::Cards;
using Testing::PlayerAccess;
using testing::Ranks;

// Logs, with the virtual time, what a player would hear and see of a computer turn.
class Timeline : public SoundPort, public DialogPort {
 public:
  explicit Timeline(platform::Clock& clock) : _clock(clock) {}
  std::vector<std::string> events;
  void PlayOneShot(AudioClips clip, float) override { Log(std::string(enums::Name(clip))); }
  void ShowToastMessage(std::string_view, float) override { Log("toast"); }
  void Log(const std::string& what) {
    std::ostringstream line;
    line.precision(4);
    line << _clock.unscaledTime() << " " << what;
    events.push_back(line.str());
  }

 private:
  platform::Clock& _clock;
};

// A match whose computer seats play for real, laid out card by card by the test.
class ComputerTurn : public Testing::MatchFixture {
 protected:
  VelmoraGame& Start(int seats) {
    VelmoraGame& game = StartOffline(seats);
    game.CancelSetNextPlayerTurn();
    return game;
  }

  Player& Seat(int id) {
    return *manager.gameInstance()->players().at(static_cast<std::size_t>(id));
  }

  void Hand(int id, const std::string& cards) {
    PlayerAccess::hand(Seat(id)) = Cards(cards, 300 + 30 * id);
  }

  void LaidDown(int id, GamePhases phase, const std::string& one, const std::string& two) {
    Player& seat = Seat(id);
    PlayerAccess::SetPhase(seat, phase);
    PlayerAccess::SetCompleted(seat, true);
    PlayerAccess::pile(seat, 0) = Cards(one, 500 + 30 * id);
    PlayerAccess::pile(seat, 1) = Cards(two, 515 + 30 * id);
  }

  CardPtr PutOnDeck(const std::string& card) {
    CardPtr c = Cards(card, 700).front();
    manager.gameInstance()->deck->cards().insert(manager.gameInstance()->deck->cards().begin(), c);
    return c;
  }

  CardPtr PutOnDiscardPile(const std::string& card) {
    CardPtr c = Cards(card, 710).front();
    manager.gameInstance()->discardPile().push_back(c);
    return c;
  }

  // Gives the turn to seat `id`, now.
  void GiveTurn(int id) {
    PlayerAccess::SetCurrentIndex(*manager.gameInstance(), id - 1);
    manager.gameInstance()->SetNextPlayerTurn();
  }

  ComputerTurnPort realComputer;
  ScopedPort<ComputerTurnPort> computerPlays{realComputer};
};

TEST_F(ComputerTurn, PausesBetweenEveryMoveOfOneTurn) {
  Timeline timeline(rt->clock);
  ScopedPort<SoundPort> sounds(timeline);
  ScopedPort<DialogPort> dialogs(timeline);
  Start(2);
  Hand(1, "5b 5r 5g 8b 8r 8g 5y 11b 12b 3y");
  PutOnDiscardPile("1r");
  PutOnDeck("10y");
  platform::Subscription end =
      Seat(1).onMyTurnEndEvent.Subscribe([&](bool) { timeline.Log("turn end"); });
  timeline.events.clear();
  GiveTurn(1);
  Advance(6);
  // Draw, lay down both sets of three, add the fourth five, discard; the turn ends 0.2 s later
  // and the next seat's begins a second after that.
  EXPECT_EQ(timeline.events,
            (std::vector<std::string>{"1 SlideTwo", "2 toast", "2 StockPileComplete", "3.7 Ding",
                                      "4.7 Ding", "4.9 turn end", "5.9 VoiceItsYourTurn"}));
  EXPECT_EQ(Ranks(Seat(1).buildPileStackOne()), "8 8 8");
  EXPECT_EQ(Ranks(Seat(1).buildPileStackTwo()), "5 5 5 5");
  EXPECT_EQ(Seat(1).handCardsCount(), 3);
}

enum class Thrown { No, Last, Earlier };

struct DrawCase {
  const char* name;
  const char* top;
  Thrown thrownBySeat;  // the top card was this seat's own discard
  bool takesTop;
};

class ComputerDraw : public ComputerTurn, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(ComputerDraw, TakesAUsefulTopCardOnlyWhenItMayBeTaken) {
  const DrawCase& c = GetParam();
  Start(2);
  Hand(1, "7b 7r 2g 4y 9b 11r 12g 1b 3r 6g");
  CardPtr top = PutOnDiscardPile(c.top);
  CardPtr deckTop = PutOnDeck("10y");
  if (c.thrownBySeat == Thrown::Last) PlayerAccess::lastDiscard(Seat(1)) = top;
  if (c.thrownBySeat == Thrown::Earlier) {
    PlayerAccess::discardedThisHand(Seat(1)).push_back(top);
    PlayerAccess::lastDiscard(Seat(1)) = Cards("5y", 720).front();
  }
  GiveTurn(1);
  Advance(1.5);
  const CardList& hand = Seat(1).Hand();
  EXPECT_EQ(PlayerAccess::discardTaken(Seat(1)), top);
  EXPECT_EQ(std::count(hand.begin(), hand.end(), top), c.takesTop ? 1 : 0) << c.name;
  EXPECT_EQ(std::count(hand.begin(), hand.end(), deckTop), c.takesTop ? 0 : 1) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ComputerDraw,
    ::testing::Values(DrawCase{"a third seven", "7g", Thrown::No, true},
                      DrawCase{"a skip card", "S", Thrown::No, false},
                      DrawCase{"its own last discard", "7g", Thrown::Last, false},
                      // Taking back older throws let two computer seats
                      // pass the same cards round for ever.
                      DrawCase{"its own earlier discard", "7g", Thrown::Earlier, false},
                      DrawCase{"a card of no use", "5g", Thrown::No, false}),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(ComputerTurn, StillDiscardsWhenNoPileCanGiveACard) {
  VelmoraGame& game = Start(2);
  Hand(1, "7b 7r 2g 4y 9b 11r 12g 1b 3r 6g");
  PutOnDiscardPile("5g");
  game.deck->cards().clear();
  GiveTurn(1);
  Advance(4);
  EXPECT_EQ(Seat(1).handCardsCount(), 9);
  EXPECT_EQ(game.discardPileCardsCount(), 3);
  EXPECT_TRUE(Seat(1).playedCurrentTurn());
}

TEST_F(ComputerTurn, SkipsTheLaidDownUnskippedSeatWithFewestCards) {
  VelmoraGame& game = Start(4);
  Hand(0, "2b");        // fewest cards, but its phase is not down
  Hand(2, "2r 4b");     // laid down, already skipped
  Hand(3, "2g 4g 6b");  // laid down: the target
  LaidDown(2, GamePhases::TwoSetsOfThree, "1b 1r 1g", "3b 3r 3g");
  LaidDown(3, GamePhases::TwoSetsOfThree, "1y 1b 1r", "3y 3b 3r");
  Seat(2).HitPlayerWithSkipCard();
  LaidDown(1, GamePhases::TwoSetsOfThree, "9b 9r 9g", "10b 10r 10g");
  Hand(1, "S 2y 4r");
  PutOnDiscardPile("5g");
  PutOnDeck("6g");
  GiveTurn(1);
  Advance(2.9);
  EXPECT_FALSE(Seat(3).hitWithSkipCard()) << "the skip waits a second after the hits";
  Advance(0.2);
  EXPECT_TRUE(Seat(3).hitWithSkipCard());
  EXPECT_FALSE(Seat(0).hitWithSkipCard());
  EXPECT_EQ(game.topDiscardPileCard()->cardRank(), CardRank::Skip);
  EXPECT_EQ(Seat(1).handCardsCount(), 3) << "a played skip card ends the turn without a discard";
}

struct WildCase {
  const char* name;
  bool ownPile;
  const char* run;
  const char* after;  // the run's ranks once the turn is over
};

class ComputerWild : public ComputerTurn, public ::testing::WithParamInterface<WildCase> {
 protected:
  // Wilds at the ends of a run stand for 0 on the left and 13 on the right.
  static CardList Stood(CardList run) {
    if (run.front()->isWildCard()) run.front()->UpdateWildCardRank(CardRank::Wild);
    if (run.size() > 1 && run.back()->isWildCard()) run.back()->UpdateWildCardRank(CardRank::Skip);
    return run;
  }
  static CardList FullRun(int firstId) {
    return Stood(Cards("W 1b 2b 3b 4b 5b 6b 7b 8b 9b 10b 11b 12b W", firstId));
  }
};

// A wild goes to an end where it can stand for a rank of 0 to 13, else it stays in hand.
TEST_P(ComputerWild, NeverStandsOutsideTheRanks) {
  const WildCase& c = GetParam();
  Start(2);
  // Seat 1 plays; its own run takes no wild unless it is the run under test.
  const int owner = c.ownPile ? 1 : 0;
  LaidDown(0, GamePhases::RunOfSeven, "", "");
  LaidDown(1, GamePhases::RunOfSeven, "", "");
  PlayerAccess::pile(Seat(1), 0) = FullRun(600);
  PlayerAccess::pile(Seat(owner), 0) = Stood(Cards(c.run, 630));
  Hand(0, "2y 2r 2g");
  Hand(1, "W 9y 9r 9g");
  PutOnDiscardPile("5g");
  PutOnDeck("9b");
  GiveTurn(1);
  Advance(20);
  EXPECT_EQ(Ranks(*Seat(owner).GetBuildPile(0)), c.after) << c.name;
  for (const CardPtr& card : *Seat(owner).GetBuildPile(0)) {
    EXPECT_LE(static_cast<int>(card->cardRank()), 13);
    EXPECT_GE(static_cast<int>(card->cardRank()), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ComputerWild,
    ::testing::Values(
        // A hit goes left; left of a wild standing for 0 it takes the other end.
        WildCase{"hit left of 0", false, "W 1b 2b 3b 4b 5b 6b", "W 1 2 3 4 5 6 7"},
        // A full run from 0 to 13 takes no wild at either end.
        WildCase{"hit on a full run", false, "W 1b 2b 3b 4b 5b 6b 7b 8b 9b 10b 11b 12b W",
                 "W 1 2 3 4 5 6 7 8 9 10 11 12 S"},
        WildCase{"own full run", true, "W 1b 2b 3b 4b 5b 6b 7b 8b 9b 10b 11b 12b W",
                 "W 1 2 3 4 5 6 7 8 9 10 11 12 S"}),
    [](const auto& info) { return std::to_string(info.index); });

// Laid down, a card is worth drawing only when it extends a laid-down pile, every pile judged
// by this seat's own phase: seat 0's set of ones fits seat 1's set test, its set of eights is pile
// two, which seat 1 tests as a run.
TEST_F(ComputerTurn, LaidDownItJudgesEveryPileByItsOwnPhase) {
  Start(2);
  LaidDown(1, GamePhases::SetOfThreeAndRunOfFour, "9b 9r 9g", "3b 4r 5g 6y");
  LaidDown(0, GamePhases::TwoSetsOfThree, "1b 1r 1g", "8b 8r 8g");
  struct Case {
    const char* card;
    bool useful;
  };
  for (const Case& c : {Case{"9y", true}, Case{"7b", true}, Case{"2b", true}, Case{"W", true},
                        Case{"11b", false}, Case{"8y", false}, Case{"1y", true}}) {
    EXPECT_EQ(Seat(1).IsCardUseful(Cards(c.card, 800).front()), c.useful) << c.card;
  }
}

// The local hand's view: its staged phase is seat 0's unconfirmed piles.
class StagingSeat : public SeatView {
 public:
  Player* seat = nullptr;
  bool hasAnyCardsInBuildPile() const override {
    return !seat->buildPileStackOne().empty() || !seat->buildPileStackTwo().empty();
  }
  void CancelBuildPileDrop() override { seat->CancelBuildPileDrop(); }
};
class StagingTable : public TableView {
 public:
  StagingSeat local;
  SeatView* LocalSeatView() override { return &local; }
};

TEST_F(ComputerTurn, ForcedDiscardTakesTheStagedPhaseBackFirst) {
  StagingTable staging;
  ScopedPort<TableView> tablePort(staging);
  VelmoraGame& game = Start(2);
  staging.local.seat = &Seat(0);
  Hand(0, "2b 9r 11g");
  PlayerAccess::pile(Seat(0), 0) = Cards("5b 5r", 400);
  PlayerAccess::SetCurrentIndex(game, 0);
  Seat(0).SetDidTakeCardInMyTurn(true);
  const int discards = game.discardPileCardsCount();
  platform::CancellationTokenSource turn;
  Seat(0).DropCardFromHandToDiscardPileAndEndTurn(turn.Token()).Detach();
  EXPECT_EQ(Seat(0).handCardsCount(), 5) << "the staged fives are back in hand at once";
  EXPECT_TRUE(Seat(0).buildPileStackOne().empty());
  Advance(1.19);
  EXPECT_EQ(game.discardPileCardsCount(), discards);
  Advance(0.02);
  EXPECT_EQ(game.discardPileCardsCount(), discards + 1);
  EXPECT_EQ(Seat(0).handCardsCount(), 4);
  EXPECT_EQ(PlayerAccess::lastDiscard(Seat(0)), game.topDiscardPileCard());
}

TEST_F(ComputerTurn, MakesNoMoveOnceTheTurnIsPlayedOrTheMatchIsOver) {
  VelmoraGame& game = Start(2);
  Hand(1, "7b 7r 2g 4y 9b 11r 12g 1b 3r 6g");
  Seat(1).SetPlayedCurrentTurn(true);
  platform::CancellationTokenSource turn;
  Seat(1).PlayAITurn(1.0f, turn.Token()).Detach();
  Advance(5);
  EXPECT_EQ(Seat(1).handCardsCount(), 10);

  Seat(1).SetPlayedCurrentTurn(false);
  game.GameOver();
  Seat(1).PlayAITurn(1.0f, turn.Token()).Detach();
  Advance(5);
  EXPECT_EQ(Seat(1).handCardsCount(), 10);
}

}  // namespace
}  // namespace Velmora
