#include <gtest/gtest.h>

#include "ComputerFixture.h"
#include "match/ComputerCards.h"
#include "match/ComputerResults.h"
#include "match/Deck.h"
#include "platform/Runtime.h"

namespace Velmora {
namespace {

using testing::Cards;
using testing::ComputerSeat;
using testing::Ranks;

constexpr GamePhases P(int phase) {
  return static_cast<GamePhases>(phase);
}

struct UsefulCase {
  int phase;
  const char* hand;
  const char* card;
  bool useful;
};

class IsCardUsefulWhileBuilding : public ::testing::TestWithParam<UsefulCase> {};

TEST_P(IsCardUsefulWhileBuilding, FollowsTheShareOfItsPhase) {
  platform::ScopedRuntime rt(1);
  const UsefulCase& c = GetParam();
  auto seat = ComputerSeat(c.hand, P(c.phase));
  CardPtr card = Cards(c.card, 500).front();
  EXPECT_EQ(seat->IsCardUseful(card), c.useful)
      << "phase " << c.phase << " hand " << c.hand << " card " << c.card;
}

INSTANTIATE_TEST_SUITE_P(
    Table, IsCardUsefulWhileBuilding,
    ::testing::Values(
        // 1 of 3 is 33 %: no; 2 of 3 is 67 %: yes.
        UsefulCase{0, "7b 2r 4g", "7y", false}, UsefulCase{0, "7b 7r 4g", "7y", true},
        // Phase 6 wants 55 % of four: two are 50 %, three are 75 %.
        UsefulCase{6, "9b 9r 1g", "9y", false}, UsefulCase{6, "9b 9r 9g", "9y", true},
        // The set of two of phase 8 is already full with two of a rank.
        UsefulCase{8, "3b 3r 11g", "3y", true}, UsefulCase{8, "3b 11g", "3y", false},
        // Runs: any missing rank between the ends, or one past an end that can still grow.
        UsefulCase{3, "1b 12r", "2g", true}, UsefulCase{3, "1b 12r", "11g", true},
        UsefulCase{4, "5b", "4g", true}, UsefulCase{4, "5b", "6g", true},
        UsefulCase{4, "5b", "3g", false}, UsefulCase{5, "5b S W", "7g", false},
        // Phase 1 mixes a set share and a run fit.
        UsefulCase{1, "8b 8r", "8g", true}, UsefulCase{1, "3b 4r", "5g", true},
        UsefulCase{1, "3b 8r", "11g", false},
        // Seven of one colour: four of the colour count.
        UsefulCase{7, "1r 3r 5r 7b", "9r", false}, UsefulCase{7, "1r 3r 5r 7r", "9r", true},
        // A wild is always worth taking, even outside the phase table.
        UsefulCase{0, "1b", "W", true}, UsefulCase{12, "1b", "W", true},
        UsefulCase{12, "1b 1r", "1g", false}));

TEST(HasCompletePhaseInHand, FindsTwoSetsWithAWildStandingForTheSecond) {
  platform::ScopedRuntime rt(1);
  auto seat = ComputerSeat("5b 5r 5g 8b 8y W 11r", P(0));
  PhaseSearchResult r = seat->HasCompletePhaseInHand();
  ASSERT_TRUE(r.found);
  EXPECT_EQ(Ranks(*r.partOne->cards()), "5 5 5");
  EXPECT_EQ(Ranks(*r.partTwo->cards()), "8 8 8");
  EXPECT_TRUE(r.partTwo->cards()->back()->isWildCard());
}

TEST(HasCompletePhaseInHand, ResetsEveryWildWhenThePhaseIsNotThere) {
  platform::ScopedRuntime rt(1);
  auto seat = ComputerSeat("5b 5r 8b 9y W W", P(9));
  seat->Hand()[4]->UpdateWildCardRank(CardRank::Eight);
  seat->Hand()[5]->UpdateWildCardColor(CardColors::Red);
  EXPECT_FALSE(seat->HasCompletePhaseInHand().found);
  for (const CardPtr& c : seat->Hand()) {
    if (!c->isWildCard()) continue;
    EXPECT_EQ(c->cardRank(), CardRank::Wild);
    EXPECT_EQ(c->cardColor(), CardColors::Black);
  }
}

TEST(HasCompletePhaseInHand, SearchesPartTwoWithoutPartOnesCards) {
  platform::ScopedRuntime rt(1);
  // Three fives and a run 6..9: the run may not borrow a five.
  auto found = ComputerSeat("5b 5r 5g 6b 7b 8y 9r", P(1));
  EXPECT_TRUE(found->HasCompletePhaseInHand().found);
  auto missing = ComputerSeat("5b 5r 5g 6b 7b 8y", P(1));
  EXPECT_FALSE(missing->HasCompletePhaseInHand().found);
  auto outside = ComputerSeat("5b 5r 5g 5y 5b", P(10));
  EXPECT_FALSE(outside->HasCompletePhaseInHand().found);
}

// The quick look at a hand may only rule out what the full search would not find: over many
// dealt hands, and parts of them, every meld the search finds is one the look allowed.
TEST(HandShape, NeverRulesOutAMeldTheSearchFinds) {
  platform::ScopedRuntime rt(3);
  struct Kind {
    BuildPhaseType kind;
    int size;
  };
  const Kind kinds[] = {{BuildPhaseType::Set, 2},     {BuildPhaseType::Set, 3},
                        {BuildPhaseType::Set, 5},     {BuildPhaseType::Run, 4},
                        {BuildPhaseType::Run, 7},     {BuildPhaseType::Run, 9},
                        {BuildPhaseType::ColorSet, 7}};
  auto seat = ComputerSeat("", P(0));
  int found = 0;
  for (int deal = 0; deal < 3000; ++deal) {
    std::shared_ptr<Deck> deck = PrepareDeck(1, true, false);
    CardList hand = deck->GetRandomCards(8 + deal % 5);
    CardList part;
    for (const CardPtr& c : hand) {
      if (platform::CurrentRandom().Range(0, 3) != 0) part.push_back(c);
    }
    const computer::HandShape whole(hand), ofPart(part);
    for (const Kind& k : kinds) {
      for (const CardList* cards : {&hand, &part}) {
        MeldSearchResult r = k.kind == BuildPhaseType::Set ? seat->CheckForFullSet(*cards, k.size)
                             : k.kind == BuildPhaseType::Run
                                 ? seat->CheckForFullRun(*cards, k.size)
                                 : seat->CheckForFullColorSet(*cards, k.size);
        for (const CardPtr& c : hand) c->ResetWildCard();
        if (!r.found) continue;
        ++found;
        const bool allowed =
            cards == &hand ? whole.MayHold(k.kind, k.size)
                           : ofPart.MayHold(k.kind, k.size) && whole.MayHold(k.kind, k.size, true);
        ASSERT_TRUE(allowed) << "deal " << deal << " kind " << static_cast<int>(k.kind) << " size "
                             << k.size << ": " << Ranks(*cards);
      }
    }
  }
  EXPECT_GT(found, 1000) << "the deals reach the searches' successes";
}

TEST(MeldSearch, SetWalkNeverSeedsTheCardThatSlidIntoAKeptSetsPlace) {
  platform::ScopedRuntime rt(1);
  auto seat = ComputerSeat("", P(0));
  std::vector<Meld> sets = seat->GetAllSetsInHand(Cards("3b 3r 5b 5r 7b 7r"), 2);
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(Ranks(*sets[0].cards()), "3 3");
  EXPECT_EQ(Ranks(*sets[1].cards()), "5 5");
}

TEST(MeldSearch, RunsAndColourGroups) {
  platform::ScopedRuntime rt(1);
  auto seat = ComputerSeat("", P(0));
  std::vector<Meld> runs = seat->GetAllRunsInHand(Cards("4b 2r 3g 3y 9b 10b 11r S W"), 3, false);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(Ranks(*runs[0].cards()), "2 3 4");
  EXPECT_EQ(Ranks(*runs[1].cards()), "9 10 11");
  std::vector<Meld> groups = seat->GetAllColorSetsInHand(Cards("1r 2b 3r 4r 5b W"), 3);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(Ranks(*groups[0].cards()), "1 3 4");
}

struct RunCase {
  const char* cards;
  int size;
  bool found;
  const char* ranks;  // of the found run, in order
};

class CheckForFullRunCases : public ::testing::TestWithParam<RunCase> {};

TEST_P(CheckForFullRunCases, FillsGapsThenEnds) {
  platform::ScopedRuntime rt(1);
  const RunCase& c = GetParam();
  auto seat = ComputerSeat("", P(3));
  MeldSearchResult r = seat->CheckForFullRun(Cards(c.cards), c.size);
  EXPECT_EQ(r.found, c.found) << c.cards;
  if (c.found) {
    EXPECT_EQ(Ranks(*r.meld.cards()), c.ranks) << c.cards;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, CheckForFullRunCases,
                         ::testing::Values(
                             // Gaps 4 and 6 take two wilds, the other two go on top.
                             RunCase{"3b 5r 7g W W W W", 7, true, "3 4 5 6 7 8 9"},
                             // Every remaining wild is added, so a fifth one overshoots.
                             RunCase{"3b 5r 7g W W W W W", 7, false, ""},
                             // A natural run that is long enough is cut to its lowest cards.
                             RunCase{"2b 3r 4g 5y 6b 7r 8g 9y 10b", 8, true, "2 3 4 5 6 7 8 9"},
                             // A run that ends at twelve grows downwards.
                             RunCase{"10b 11r 12g W", 4, true, "9 10 11 12"},
                             RunCase{"1b 12r", 4, false, ""}, RunCase{"S W W", 4, false, ""}));

TEST(CheckForFullSet, ANineWithTwoWildsIsASetOfThree) {
  platform::ScopedRuntime rt(1);
  auto seat = ComputerSeat("", P(0));
  CardList cards = Cards("9b W W");
  MeldSearchResult r = seat->CheckForFullSet(cards, 3);
  ASSERT_TRUE(r.found);
  EXPECT_EQ(Ranks(*r.meld.cards()), "9 9 9");
  EXPECT_FALSE(seat->CheckForFullSet(Cards("9b W"), 3).found);
  EXPECT_FALSE(seat->CheckForFullSet(Cards("S W W"), 3).found);
  // A bigger set is cut to size.
  EXPECT_EQ(Ranks(*seat->CheckForFullSet(Cards("4b 4r 4g 4y"), 3).meld.cards()), "4 4 4");
}

TEST(CheckForFullColorSet, TopsTheFirstGroupUpWithWildsOfItsColour) {
  platform::ScopedRuntime rt(1);
  auto seat = ComputerSeat("", P(7));
  // The first group found is topped up, not the biggest.
  CardList cards = Cards("1r 3r 5r 8r 2b 4b 6b W W W W");
  MeldSearchResult r = seat->CheckForFullColorSet(cards, 7);
  ASSERT_TRUE(r.found);
  ASSERT_EQ(r.meld.totalCards(), 7);
  for (const CardPtr& c : *r.meld.cards()) EXPECT_EQ(c->cardColor(), CardColors::Blue);
  EXPECT_FALSE(seat->CheckForFullColorSet(Cards("1r 3r 5r 8r W W"), 7).found);
}

TEST(DiscardChoice, NeverThrowsBackTheLastDiscardUnlessEverythingIsKept) {
  platform::ScopedRuntime rt(3);
  auto seat = ComputerSeat("4b 7r 9g 9y", P(0));
  Testing::PlayerAccess::lastDiscard(*seat) = seat->Hand()[0];
  for (int i = 0; i < 20; ++i) EXPECT_EQ(seat->GetACardNotUsedInSet(false), seat->Hand()[1]);
  // Everything is a pair: a random card of the smallest set, the last discard included.
  auto pairs = ComputerSeat("4b 4r 9g 9y 9b", P(0));
  Testing::PlayerAccess::lastDiscard(*pairs) = pairs->Hand()[0];
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(pairs->GetACardNotUsedInSet(false)->cardRank(), CardRank::Four);
  }
}

TEST(DiscardChoice, RunPhasesThrowTheCardThatFitsNoRun) {
  platform::ScopedRuntime rt(3);
  auto seat = ComputerSeat("2b 3r 4g 5y 11b S W", P(3));
  EXPECT_EQ(seat->GetLeastUseFulCardToDiscard()->cardRank(), CardRank::Eleven);
  // The duplicate of a kept rank never fits.
  auto dup = ComputerSeat("2b 3r 3g 4y 5b", P(4));
  EXPECT_EQ(dup->GetACardNotUsedInRun(), dup->Hand()[2]);
}

TEST(DiscardChoice, ThrowsTheCardJustTakenWhenBothSearchesNameIt) {
  platform::ScopedRuntime rt(3);
  auto seat = ComputerSeat("12b 8r 8g 3y 4b 5r", P(1));
  Testing::PlayerAccess::discardTaken(*seat) = seat->Hand()[0];
  EXPECT_EQ(seat->GetACardNotUsedInSet(false), seat->Hand()[0]);
  EXPECT_EQ(seat->GetACardNotUsedInRun(), seat->Hand()[0]);
  EXPECT_EQ(seat->GetLeastUseFulCardToDiscard(), seat->Hand()[0]);
}

TEST(DiscardChoice, AHandOfOnlyWildsThrowsOneOfThem) {
  platform::ScopedRuntime rt(5);
  auto seat = ComputerSeat("W W W", P(0));
  CardPtr c = seat->GetLeastUseFulCardToDiscard();
  ASSERT_TRUE(c);
  EXPECT_TRUE(c->isWildCard());
}

TEST(DiscardChoice, TheSameSeedGivesTheSameChoices) {
  auto choices = [] {
    platform::ScopedRuntime rt(42);
    auto seat = ComputerSeat("1b 1r 2g 2y 3b 3r 4g 4y 5b 5r", P(0));
    std::string seen;
    for (int i = 0; i < 10; ++i)
      seen += std::to_string(seat->GetLeastUseFulCardToDiscard()->uniqueID()) + ",";
    return seen;
  };
  EXPECT_EQ(choices(), choices());
}

}  // namespace
}  // namespace Velmora
