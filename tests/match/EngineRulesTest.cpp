// Rules the engine keeps whatever its caller does (the table, a room record, the automatic play):
// a spent deck shows no top card, ids from outside find no seat, a late move changes nothing,
// skip cards count in no meld, and no run wraps from 13 to 0.
#include <gtest/gtest.h>

#include <climits>
#include <tuple>

#include "ComputerFixture.h"
#include "MatchFixture.h"
#include "match/ComputerResults.h"

using namespace Velmora;
using namespace Velmora::Testing;
using R = CardRank;
using Side = DropCellSides;

namespace {

// The move tests here share one pattern: LocalTurn deals a known hand, Drop tries a move, and
// Snapshot taken before and after must compare equal when the move is refused.
class EngineRules : public MatchFixture {
 protected:
  // Gives `p` a hand of these ranks (ids 200 on; wilds 96 on; skips 104 on).
  Player& GiveHand(Player& p, std::initializer_list<R> ranks) {
    CardList& hand = PlayerAccess::hand(p);
    hand.clear();
    // Wilds count from 96 and skips from 104, so a hand with more than eight wilds would give a
    // wild and a skip the same id.
    int id = 200, wild = 96, skip = 104;
    for (R r : ranks) {
      CardPtr card = r == R::Wild ? MakeWild(wild++)
                     : r == R::Skip
                         ? std::make_shared<Card>(R::Skip, false, 0, CardColors::Black, skip++)
                         : MakeCard(r, CardColors::Red, id++);
      // The hand keeps the order of `ranks`, which lets the tests pick a card by its index.
      hand.push_back(card);
    }
    return p;
  }
  // Seat 0's offline turn, drawn already.
  Player& LocalTurn(std::initializer_list<R> ranks) {
    VelmoraGame& game = StartOffline(2);
    // The clock moves before the hand is replaced, so what the start schedules within these two
    // seconds meets the dealt hand and not this one.
    Advance(2.0);
    Player& local = GiveHand(*game.players()[0], ranks);
    local.SetDidTakeCardInMyTurn(true);
    return local;
  }
  bool Drop(Player& p, CellType cell, int pile, const CardPtr& card, Side side = Side::Right,
            PlayerType on = PlayerType::LocalPlayer) {
    return p.OnPlayerValidDrop(cell, pile, card, CardDragSourceType::Hand, side, on, true);
  }
  // What a refused move must leave as it was.
  auto Snapshot(const Player& p) {
    const VelmoraGame& game = *manager.gameInstance();
    // The tuple holds copies of the lists, so later moves can't change an earlier snapshot. Cards
    // compare by pointer, in order: a swapped or reordered card shows, but a wild that merely
    // changed its rank does not. Pile two is not covered.
    return std::tuple(p.Hand(), p.buildPileStackOne(), game.discardPile(),
                      game.remainingCardsInDeck(), p.didTakeCardInMyTurn());
  }
};

std::shared_ptr<Card> Skip(int id = 104) {
  return std::make_shared<Card>(R::Skip, false, 0, CardColors::Black, id);
}

}  // namespace

TEST_F(EngineRules, EveryTopCardIsNoneWhenTheDeckCanGiveNone) {
  VelmoraGame& game = StartOffline(2);
  Advance(2.0);
  // The counts go down because resize can then only cut cards off; growing the list would append
  // null cards. With two cards left, both the game and the manager must still give one, which also
  // shows that GetTopCardFromDeck(false) leaves the deck as it was: had the first call removed a
  // card, the second would find one card and give none.
  for (auto [left, shows] : {std::pair(2, true), std::pair(1, false), std::pair(0, false)}) {
    SCOPED_TRACE(left);
    game.deck->cards().resize(static_cast<std::size_t>(left));
    EXPECT_EQ(game.topDeckCard() != nullptr, shows);
    EXPECT_EQ(manager.topDeckCard() != nullptr, shows);
    EXPECT_EQ(game.GetTopCardFromDeck(false) != nullptr, shows);
    EXPECT_EQ(manager.GetTopCardFromDeck(false) != nullptr, shows);
  }
  // The last card stays back: a draw from it takes nothing and the deck keeps its card.
  game.deck->cards().push_back(MakeCard(R::Five, CardColors::Red, 300));
  const int held = game.players()[0]->handCardsCount();
  // The card comes straight from the list, since topDeckCard() gives null with one card left.
  game.OnDeckTap(game.deck->cards().front());
  EXPECT_EQ(game.players()[0]->handCardsCount(), held);
  EXPECT_EQ(game.remainingCardsInDeck(), 1);

  game.discardPile().clear();
  EXPECT_EQ(game.topDiscardPileCard(), nullptr);
  EXPECT_EQ(manager.topDiscardPileCard(), nullptr);
  game.deck.reset();
  EXPECT_EQ(game.topDeckCard(), nullptr);
  EXPECT_EQ(game.GetTopCardFromDeck(true), nullptr);
  // A missing deck counts as -1, not 0, so a test for zero alone would not notice it.
  EXPECT_EQ(game.remainingCardsInDeck(), -1);
  // `game` refers to the match that ends here, so the remaining checks ask the manager alone.
  manager.DestroyGameInstance();
  EXPECT_EQ(manager.topDeckCard(), nullptr);
  EXPECT_EQ(manager.topDiscardPileCard(), nullptr);
  EXPECT_EQ(manager.GetTopCardFromDeck(true), nullptr);
}

TEST_F(EngineRules, IdsFromOutsideFindNoSeat) {
  VelmoraGame& game = StartOnline(3);
  game.NetworkGameOnSetNextPlayer(1);
  // Records each seat's turn flags, skip flag and the size of pile one. The current index is not
  // part of it and is checked separately below.
  auto state = [&] {
    std::vector<std::tuple<bool, bool, bool, bool, std::size_t>> seats;
    for (const PlayerPtr& p : game.players()) {
      seats.emplace_back(p->didTakeCardInMyTurn(), p->playedCurrentTurn(), p->playerTurnStarted(),
                         p->hitWithSkipCard(), p->buildPileStackOne().size());
    }
    return seats;
  };
  const auto before = state();
  // In a match of three, -1 and 3 lie just outside the seats on either side. INT_MIN and INT_MAX
  // would overflow if an id were decremented or incremented before its range is checked.
  for (int id : {-1, 3, 4, 99, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(game.FindPlayerWithID(id), nullptr);
    EXPECT_EQ(game.SeatAt(id), nullptr);
    EXPECT_EQ(manager.FindPlayerWithID(id), nullptr);
    EXPECT_FALSE(manager.GetBuildPilesOfPlayer(id));
    manager.NetworkGameOnSetNextPlayer(id);
    manager.OnNetworkPlayerTurnBegin(id);
    manager.OnNetworkPlayerTurnEnd(id);
    manager.OnOpponentDeckTap(id);
    manager.OnOpponentDiscardPileTap(id);
    manager.OnTurnSetToSkippedPlayer(id);
    PUNBuildPilesSyncMessage piles;
    piles.playerID = id;
    // The pile holds a card so that a sync applied to some seat would change that seat's pile
    // size, which `state` records.
    piles.BuildPileStackOne = {MakeCard(R::Two)};
    manager.SyncBuildPiles(piles);
    manager.SyncPlayer(std::make_shared<Player>(PlayerType::Opponent, id, false, 0));
    PUNMoveMessage move;
    move.playerID = id;
    move.card = MakeCard(R::Three);
    manager.OnPlayerValidDrop(move);
    EXPECT_EQ(game.currentPlayerIndex(), 1);
    // `before` is never taken again, so a change made for one id also fails the ids after it.
    EXPECT_EQ(state(), before);
  }
}

TEST_F(EngineRules, ALateMoveChangesNothing) {
  enum class Late { TurnEnded, Discarded, NotItsTurn, CardGone };
  enum class Move { Discard, OwnPile, Hit, Skip, DeckDraw, DiscardDraw };
  // Four kinds of lateness times six moves make 24 pairs. The two draws skip two kinds each and
  // the hit skips one, which leaves 19 that run, each in a match of its own.
  for (Late late : {Late::TurnEnded, Late::Discarded, Late::NotItsTurn, Late::CardGone}) {
    for (Move move :
         {Move::Discard, Move::OwnPile, Move::Hit, Move::Skip, Move::DeckDraw, Move::DiscardDraw}) {
      const bool draw = move == Move::DeckDraw || move == Move::DiscardDraw;
      // A draw is the current seat's and holds no hand card; a hit's card has left the hand by
      // the hitter's own drop, so a card it never held can't be told from it there.
      if (draw && (late == Late::NotItsTurn || late == Late::CardGone)) continue;
      if (move == Move::Hit && late == Late::CardGone) continue;
      SCOPED_TRACE(::testing::Message()
                   << "late " << static_cast<int>(late) << " move " << static_cast<int>(move));
      // The five at index 0 matches the other seat's pile of fives, the skip at index 3 is for the
      // skip move, and the skip at index 5 is spent by the Discarded case, so the card under test
      // is still in hand there.
      Player& local = LocalTurn({R::Five, R::Six, R::Seven, R::Skip, R::Nine, R::Skip});
      VelmoraGame& game = *manager.gameInstance();
      Player& other = *game.players()[1];
      PlayerAccess::SetCompleted(other, true);
      PlayerAccess::pile(other, 0) = {MakeCard(R::Five), MakeCard(R::Five), MakeCard(R::Five)};
      CardPtr card = local.Hand()[move == Move::Skip ? 3 : 0];
      switch (late) {
        case Late::TurnEnded:
          // The clock does not advance after this, so the move arrives within the 0.2 s before the
          // turn ends.
          local.EndTurnWithDelay(0.2, local.EndTurnToken()).Detach();
          break;
        case Late::Discarded:
          // A skip whose target is still to be picked: discarded, the turn not yet over.
          ASSERT_TRUE(local.OnPlayerValidDrop(CellType::SkipPlayer, 0, local.Hand()[5],
                                              CardDragSourceType::Hand, Side::None,
                                              PlayerType::Opponent, false));
          break;
        case Late::NotItsTurn:
          PlayerAccess::SetCurrentIndex(game, 1);
          break;
        case Late::CardGone:
          card = MakeCard(R::Eight, CardColors::Blue, 400);
          break;
      }
      if (draw) local.SetDidTakeCardInMyTurn(false);  // refused for being late, not for a draw
      // This four covers the skip that the Discarded case has just thrown, so a discard draw is
      // offered an ordinary card in all cases. It must come before the snapshot, which includes
      // the discard pile.
      game.MoveCardToDiscardPile(MakeCard(R::Four, CardColors::Green, 401));
      const auto before = Snapshot(local);
      // Snapshot looks at the local seat, so the target's pile needs its own copy to show a hit
      // that got through.
      const CardList otherPile = other.buildPileStackOne();
      switch (move) {
        case Move::Discard:
          EXPECT_FALSE(Drop(local, CellType::DiscardPile, 0, card, Side::None));
          break;
        case Move::OwnPile:
          EXPECT_FALSE(Drop(local, CellType::BuildPile, 0, card));
          break;
        case Move::Hit:
          EXPECT_FALSE(
              Drop(local, CellType::BuildPile, 0, card, Side::Right, PlayerType::Opponent));
          // A hit can also enter through the target's or the hitter's own method, so each must
          // refuse without relying on the check in the drop.
          EXPECT_FALSE(other.OnOppPlayerHitMe(card, 0, Side::Right, &local));
          EXPECT_FALSE(local.HitOpponentPile(other, card, 0, Side::Right));
          break;
        case Move::Skip:
          EXPECT_FALSE(
              Drop(local, CellType::SkipPlayer, 0, card, Side::None, PlayerType::Opponent));
          break;
        case Move::DeckDraw:
          // The result of a tap is not looked at here; a refused draw shows in the unchanged hand,
          // deck and draw flag of the snapshot.
          game.OnDeckTap(game.topDeckCard());
          break;
        case Move::DiscardDraw:
          game.OnDiscardPileTap(game.topDiscardPileCard());
          break;
      }
      EXPECT_EQ(Snapshot(local), before);
      EXPECT_EQ(other.buildPileStackOne(), otherPile);
      manager.DestroyGameInstance();
    }
  }
}

TEST_F(EngineRules, AfterTheTimeRunsOutOnlyTheAutomaticPlayMoves) {
  VelmoraGame& game = StartOnline(2);
  Player& local = *game.players()[0];
  game.NetworkGameOnSetNextPlayer(0);
  local.InvokeOnTurnBegin();  // the echo of the turn-begin event starts the timer
  manager.OnDeckTap(manager.topDeckCard());
  // This stops after the timeout but before the automatic discard, which falls in the 0.8 s
  // advanced below. A longer step would already count that discard in `discards`, and the later
  // check for one more would fail.
  Advance(40.0);
  ASSERT_TRUE(local.didTimeout());
  const int discards = game.discardPileCardsCount();
  const CardPtr card = local.Hand().front();
  EXPECT_FALSE(local.OnPlayerValidDrop(CellType::DiscardPile, 0, card, CardDragSourceType::Hand,
                                       Side::None, PlayerType::LocalPlayer, true));
  EXPECT_EQ(game.discardPileCardsCount(), discards);
  Advance(0.8);
  EXPECT_EQ(game.discardPileCardsCount(), discards + 1) << "the automatic play discards";
  // Exactly one turn end is sent: the refused drop must not add a second to that of the automatic
  // play.
  EXPECT_EQ(room.Count(PunEvents::ON_MY_TURN_END), 1);
}

TEST(SkipCards, CountInNoMeld) {
  using Game::IsValidColorSet;
  using Game::IsValidRun;
  using Game::IsValidSet;
  CardPtr eleven = MakeCard(R::Eleven), twelve = MakeCard(R::Twleve);
  CardPtr thirteen = MakeWild(96);
  // R::Skip has the value 13, so a wild standing for 13 and a real skip card share a rank. The two
  // run checks below both read 11, 12, 13 and differ only in whether the last card is a wild.
  thirteen->UpdateWildCardRank(R::Skip);
  EXPECT_FALSE(IsValidSet({Skip(104), Skip(105), Skip(106)}, 3, true));
  EXPECT_FALSE(IsValidSet({Skip(104), Skip(105), MakeWild(97)}, 3, false));
  EXPECT_FALSE(IsValidRun({eleven, twelve, Skip()}, 3, false));
  EXPECT_TRUE(IsValidRun({eleven, twelve, thirteen}, 3, false)) << "a wild may stand for 13";
  // Both skips are black, so comparing colours alone would count them as a matching pair.
  EXPECT_FALSE(IsValidColorSet({Skip(104), Skip(105), MakeWild(97), MakeWild(98)}, 4, false));

  struct PileCase {
    const char* name;
    GamePhases phase;
    CardList pile;
  };
  // These piles are the ones a skip could slip into: its rank 13 follows twelve, and wilds or an
  // empty pile set no rank or colour of their own to clash with.
  const PileCase piles[] = {
      {"a run that ends at Twleve", GamePhases::RunOfSeven, {MakeCard(R::Ten), eleven, twelve}},
      {"a set", GamePhases::TwoSetsOfThree, {MakeWild(98), MakeWild(99)}},
      {"a colour set of wilds", GamePhases::SevenCardsOfOneColor, {MakeWild(100), MakeWild(101)}},
      {"an empty pile", GamePhases::TwoSetsOfThree, {}},
  };
  for (const PileCase& c : piles) {
    SCOPED_TRACE(c.name);
    Player p;
    PlayerAccess::SetPhase(p, c.phase);
    PlayerAccess::pile(p, 0) = c.pile;
    CardPtr skip = Skip();
    EXPECT_FALSE(p.IsValidDroppableCard(*skip, 0));
    for (Side side : {Side::Left, Side::Right}) {
      EXPECT_FALSE(p.CanMoveCardToBuildPile(0, skip, side));
      EXPECT_FALSE(p.MoveCardToBuildPile(PlayerAccess::pile(p, 0), skip, 0, side, c.phase));
    }
    EXPECT_EQ(p.buildPileStackOne().size(), c.pile.size());
  }

  Player laidOut;
  PlayerAccess::SetPhase(laidOut, GamePhases::TwoSetsOfThree);
  PlayerAccess::pile(laidOut, 0) = {Skip(104), Skip(105), Skip(106)};
  // Pile two is a proper set of twos, so the skips in pile one are what keeps the phase from being
  // complete.
  PlayerAccess::pile(laidOut, 1) = {MakeCard(R::Two), MakeCard(R::Two), MakeCard(R::Two)};
  EXPECT_FALSE(laidOut.ValidateCurrentPhase());
  EXPECT_EQ(laidOut.ValidateCurrentPhaseIndividually().first, PhaseCompleResult::NotComplete);
}

TEST_F(EngineRules, ASkipCardStaysInTheHandOfASeatThatDropsItOnAPile) {
  Player& local = LocalTurn({R::Skip, R::Five});
  const auto before = Snapshot(local);
  EXPECT_FALSE(Drop(local, CellType::BuildPile, 0, local.Hand()[0]));
  EXPECT_EQ(Snapshot(local), before);
  // The two fives and the wild make one set of three; the second could only come from the three
  // skips.
  auto computer = Velmora::testing::ComputerSeat("S S S 5b 5r W", GamePhases::TwoSetsOfThree);
  EXPECT_FALSE(computer->HasCompletePhaseInHand().found) << "its melds hold no skip either";
}

// Wilds take their ranks by counting away from the natural card. Eleven left of two wilds makes
// them 12 and 13, written Twleve and Skip; One right of two wilds would need 0 and -1, so it is
// refused.
TEST(NoRunWraps, ANaturalBesideWildsThatWouldLeave0To13IsRefused) {
  struct Case {
    const char* name;
    int wilds;
    R dropped;
    Side side;
    bool placed;
    // In pile order. A wild that was never given a rank reads R::Wild, the same value as one
    // standing for 0, so in the first case the pile's size is what proves the card was placed.
    std::vector<R> wildsAfter;
  };
  const Case cases[] = {
      {"One right of a wild: the wild stands for 0", 1, R::One, Side::Right, true, {R::Wild}},
      {"One right of two wilds would need -1", 2, R::One, Side::Right, false, {R::Wild, R::Wild}},
      {"Two right of two wilds", 2, R::Two, Side::Right, true, {R::Wild, R::One}},
      {"Twleve left of a wild: 13", 1, R::Twleve, Side::Left, true, {R::Skip}},
      {"Twleve left of two wilds would wrap to 0",
       2,
       R::Twleve,
       Side::Left,
       false,
       {R::Wild, R::Wild}},
      {"Eleven left of two wilds", 2, R::Eleven, Side::Left, true, {R::Twleve, R::Skip}},
      {"Ten left of four wilds would need 14",
       4,
       R::Ten,
       Side::Left,
       false,
       {R::Wild, R::Wild, R::Wild, R::Wild}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Player p;
    PlayerAccess::SetPhase(p, GamePhases::RunOfSeven);
    CardList& pile = PlayerAccess::pile(p, 0);
    for (int i = 0; i < c.wilds; ++i) pile.push_back(MakeWild(96 + i));
    // Copies the list but shares the cards, so the ranks read after the move are the current ones,
    // without the natural card among them.
    const CardList wilds = pile;
    CardPtr natural = MakeCard(c.dropped);
    // Asked before the move, while the pile still holds wilds alone. If the question itself left
    // ranks behind on a refused drop, the comparison with `wildsAfter` would show it.
    EXPECT_EQ(p.CanMoveCardToBuildPile(0, natural, c.side), c.placed);
    EXPECT_EQ(p.MoveCardToBuildPile(pile, natural, 0, c.side, GamePhases::RunOfSeven), c.placed);
    EXPECT_EQ(pile.size(), wilds.size() + (c.placed ? 1 : 0));
    std::vector<R> ranks;
    for (const CardPtr& w : wilds) ranks.push_back(w->cardRank());
    EXPECT_EQ(ranks, c.wildsAfter);
  }
}
