/*
 * Checks which rank or colour a wild card takes when it is dropped on a build pile, and when such
 * a drop is refused. The rule tests call a bare Player's update methods with hand-built lists,
 * then read the values back from the same card objects, which those methods change in place. The
 * Meld tests cover a wild added to a run and the list a Meld shares with its maker. Ranks are
 * treated as numbers: One to Twleve are 1 to 12, Wild is 0 and Skip is 13.
 */
#include <gtest/gtest.h>

#include "PlayerAccess.h"
#include "match/Meld.h"

using namespace Velmora;
using Testing::MakeCard;
using Testing::MakeWild;
using R = CardRank;
using Side = DropCellSides;

namespace {

// Wilds made here share the id 96 and numbered cards the id 0, so the cards of a pile can be told
// apart by rank or pointer, but not by id.
CardList Pile(std::initializer_list<R> ranks) {
  CardList cards;
  for (R r : ranks) {
    CardPtr c = MakeWild();
    if (r != R::Wild) c = MakeCard(r);
    cards.push_back(c);
  }
  return cards;
}

std::vector<R> RanksOf(const CardList& cards) {
  std::vector<R> out;
  for (const CardPtr& c : cards) out.push_back(c->cardRank());
  return out;
}

// The field dropped is read only when droppedWild is false. The arrays behind the pile lists live
// as long as the cases array because the struct is an aggregate; a constructor that took the list
// would leave it dangling.
struct RunCase {
  const char* name;
  std::initializer_list<R> pile;
  bool droppedWild;
  R dropped;
  Side side;
  std::vector<R> pileAfter;
  R droppedAfter;
};

}  // namespace

TEST(WildRules, RunRule) {
  const RunCase cases[] = {
      {"wild left of One stands for 0",
       {R::One, R::Two},
       true,
       R::Wild,
       Side::Left,
       {R::One, R::Two},
       R::Wild},
      {"wild right of Twleve stands for 13",
       {R::Eleven, R::Twleve},
       true,
       R::Wild,
       Side::Right,
       {R::Eleven, R::Twleve},
       R::Skip},
      {"wild right of Five",
       {R::Four, R::Five},
       true,
       R::Wild,
       Side::Right,
       {R::Four, R::Five},
       R::Six},
      {"wild on Both stands for nothing",
       {R::Four, R::Five},
       true,
       R::Wild,
       Side::Both,
       {R::Four, R::Five},
       R::Wild},
      {"Seven right of one wild makes it Six",
       {R::Wild},
       false,
       R::Seven,
       Side::Right,
       {R::Six},
       R::Seven},
      {"Seven left of one wild makes it Eight",
       {R::Wild},
       false,
       R::Seven,
       Side::Left,
       {R::Eight},
       R::Seven},
      {"One right of one wild makes it Wild",
       {R::Wild},
       false,
       R::One,
       Side::Right,
       {R::Wild},
       R::One},
      {"Twleve left of one wild makes it Skip",
       {R::Wild},
       false,
       R::Twleve,
       Side::Left,
       {R::Skip},
       R::Twleve},
      {"None on one wild leaves Two", {R::Wild}, false, R::Nine, Side::None, {R::Two}, R::Nine},
      {"Seven right of three wilds counts down",
       {R::Wild, R::Wild, R::Wild},
       false,
       R::Seven,
       Side::Right,
       {R::Four, R::Five, R::Six},
       R::Seven},
      {"Seven left of three wilds counts up",
       {R::Wild, R::Wild, R::Wild},
       false,
       R::Seven,
       Side::Left,
       {R::Eight, R::Nine, R::Ten},
       R::Seven},
      {"a wild on an all-wild pile resets it",
       {R::Wild, R::Wild},
       true,
       R::Wild,
       Side::Right,
       {R::Wild, R::Wild},
       R::Wild},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new player and new cards, since the update writes ranks into the cards and
    // would carry them into the next case.
    Player p;
    CardList pile = Pile(c.pile);
    CardPtr dropped = c.droppedWild ? MakeWild() : MakeCard(c.dropped);
    // A failure here leaves the whole test, so later cases do not run. With three wilds and a
    // Seven on the right, the expected ranks are 7-3, 7-2 and 7-1, which is Four, Five, Six.
    ASSERT_TRUE(p.UpdateWildCardRanksForTypeRun(pile, dropped, c.side));
    EXPECT_EQ(RanksOf(pile), c.pileAfter);
    EXPECT_EQ(dropped->cardRank(), c.droppedAfter);
  }
}

TEST(WildRules, NoPlacementGivesARankOutsideTheDeck) {
  Player p;
  Testing::PlayerAccess::SetPhase(p, GamePhases::RunOfSeven);
  CardPtr zero = MakeWild(96);
  // This is a reference to the player's own pile, so the assignments to it below also change what
  // CanMoveCardToBuildPile finds at index 0.
  auto& pile = Testing::PlayerAccess::pile(p, 0);
  pile = Pile({R::One, R::Two, R::Three});
  ASSERT_TRUE(p.MoveCardToBuildPile(pile, zero, 0, Side::Left, GamePhases::RunOfSeven));
  ASSERT_EQ(zero->cardRank(), R::Wild);

  CardPtr second = MakeWild(97);
  // The wild on the left already stands for 0, so another one there would need -1. The refusal
  // must leave both the pile and the wild as they were.
  EXPECT_FALSE(p.CanMoveCardToBuildPile(0, second, Side::Left));
  EXPECT_FALSE(p.MoveCardToBuildPile(pile, second, 0, Side::Left, GamePhases::RunOfSeven));
  EXPECT_EQ(pile.size(), 4u) << "the refused wild is not stored";
  EXPECT_EQ(second->cardRank(), R::Wild);

  pile = Pile({R::Eleven, R::Twleve});
  CardPtr top = MakeWild(98);
  ASSERT_TRUE(p.MoveCardToBuildPile(pile, top, 0, Side::Right, GamePhases::RunOfSeven));
  EXPECT_EQ(top->cardRank(), R::Skip);
  // The wild on the right holds 13, so the next would need 14. The left end is still open, because
  // 11-1 = 10 is a rank in the deck.
  EXPECT_FALSE(p.MoveCardToBuildPile(pile, MakeWild(99), 0, Side::Right, GamePhases::RunOfSeven));
  EXPECT_EQ(pile.size(), 3u);
  EXPECT_TRUE(p.CanMoveCardToBuildPile(0, MakeWild(99), Side::Left));
}

TEST(WildRules, SetAndColourRules) {
  Player p;
  CardList wilds = Pile({R::Wild, R::Wild, R::Wild});
  ASSERT_TRUE(p.UpdateWildCardsRankForTypeSet(wilds, MakeCard(R::Five), Side::Right));
  EXPECT_EQ(RanksOf(wilds), (std::vector<R>{R::Five, R::Five, R::Five}));

  CardList allWild = Pile({R::Wild, R::Wild, R::Wild});
  // The wilds get a value first; otherwise there would be nothing to reset and the check below
  // would pass regardless.
  for (auto& c : allWild) c->UpdateWildCardRank(R::Five);
  ASSERT_TRUE(p.UpdateWildCardsRankForTypeSet(allWild, MakeWild(), Side::Right));
  EXPECT_EQ(RanksOf(allWild), (std::vector<R>{R::Wild, R::Wild, R::Wild}))
      << "a wild on all wilds resets them";

  CardList set = Pile({R::Nine, R::Nine});
  CardPtr wild = MakeWild();
  p.UpdateWildCardsRankForTypeSet(set, wild, Side::Left);
  EXPECT_EQ(wild->cardRank(), R::Nine);

  // The two ends differ in colour, so a Green result shows that a drop on the right copies the
  // last card, not the first.
  CardList colours = {MakeCard(R::Two, CardColors::Red), MakeCard(R::Six, CardColors::Green)};
  CardPtr painted = MakeWild();
  p.UpdateWildCardsRankForTypeColor(colours, painted, Side::Right);
  EXPECT_EQ(painted->cardColor(), CardColors::Green);
  EXPECT_EQ(painted->cardRank(), R::Wild) << "the colour rule leaves the rank";
  CardList oneWild = Pile({R::Wild});
  p.UpdateWildCardsRankForTypeColor(oneWild, MakeCard(R::Two, CardColors::Yellow), Side::Left);
  EXPECT_EQ(oneWild[0]->cardColor(), CardColors::Yellow);
}

TEST(WildRules, RuleFollowsThePhaseAndPile) {
  Player p;
  // Four and Five make the two rules give different answers on the right side: the set rule copies
  // the neighbour Five, the run rule counts on to Six.
  CardList pile = Pile({R::Four, R::Five});
  CardPtr wild = MakeWild();
  // Phase 1: pile 0 is a set, pile 1 a run.
  p.UpdateRankForWildCard(pile, wild, Side::Right, GamePhases::SetOfThreeAndRunOfFour, 0);
  EXPECT_EQ(wild->cardRank(), R::Five);
  p.UpdateRankForWildCard(pile, wild, Side::Right, GamePhases::SetOfThreeAndRunOfFour, 1);
  EXPECT_EQ(wild->cardRank(), R::Six);
  // One wild goes through all three calls, so the single check at the end catches a change made by
  // any of them, unless a later call undoes it.
  CardPtr untouched = MakeWild();
  p.UpdateRankForWildCard(pile, untouched, Side::Right, GamePhases::SetOfThreeAndRunOfFour, 2);
  p.UpdateRankForWildCard(pile, untouched, Side::Right, static_cast<GamePhases>(42), 0);
  CardList empty;
  p.UpdateRankForWildCard(empty, untouched, Side::Right, GamePhases::RunOfEight, 0);
  EXPECT_EQ(untouched->cardRank(), R::Wild) << "no rule: other zones, odd phases, an empty pile";
}

TEST(Meld, AddWildCardForRunAndItsLimit) {
  Player p;
  Meld low(std::make_shared<CardList>(Pile({R::Three, R::Four})));
  CardPtr w = MakeWild();
  low.AddWildCardForRun(w, p);
  EXPECT_EQ(low.lastCard(), w);
  EXPECT_EQ(w->cardRank(), R::Five);

  // The run ends at 12 and cannot grow to the right, so the wild goes in front as 10-1 = 9.
  Meld high(std::make_shared<CardList>(Pile({R::Ten, R::Eleven, R::Twleve})));
  CardPtr w2 = MakeWild();
  high.AddWildCardForRun(w2, p);
  EXPECT_EQ(high.firstCard(), w2);
  EXPECT_EQ(w2->cardRank(), R::Nine);

  CardList full;
  // With 1 to 12 all taken, neither end has a free rank, and the add must throw instead of storing
  // the wild.
  for (int r = 1; r <= 12; ++r) full.push_back(MakeCard(static_cast<R>(r)));
  Meld whole(std::make_shared<CardList>(full));
  EXPECT_THROW(whole.AddWildCardForRun(MakeWild(), p), std::logic_error);
  Meld empty;
  EXPECT_THROW(empty.firstCard(), std::out_of_range);
  EXPECT_EQ(Meld(nullptr).totalCards(), -1);
}

// The Meld holds the caller's pointer and not a copy, so adding one card to a list of one makes
// the caller's list two long.
TEST(Meld, SharesTheListItWasMadeFrom) {
  auto list = std::make_shared<CardList>(Pile({R::Two}));
  Meld meld(list);
  meld.AddCard(MakeCard(R::Three));
  EXPECT_EQ(list->size(), 2u);
  meld.InsertCard(2, MakeCard(R::Four));
  EXPECT_EQ(list->size(), 2u) << "never inserts at the end";
  CardList trimmed = meld.TrimCards(0, 1);
  EXPECT_EQ(trimmed.size(), 1u);
  EXPECT_EQ(meld.totalCards(), 1);
}
