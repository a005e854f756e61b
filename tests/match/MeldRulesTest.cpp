/*
 * Checks the meld rules and the table of phases on hand-built cards, with no match running. The
 * helpers make piles by rank or by colour, and rows of cases hand them to the set, run and colour
 * checks in Game. Later cases force a phase and two piles onto a lone Player, to see how the piles
 * decide the phase and which card a pile still takes. Wilds come in two kinds, plain ones and ones
 * that already stand for a rank, and the checks treat them differently.
 */
#include <gtest/gtest.h>

#include "PlayerAccess.h"
#include "match/GameRules.h"

using namespace Velmora;
using Testing::MakeCard;
using Testing::MakeWild;

namespace {

using R = CardRank;
using C = CardColors;

// The position in the list gives the id, with 96 added for wilds, so {Wild, Four} gets 96 and 1.
// Natural cards are all blue, which is why the colour column below is true even for broken runs.
CardList Ranks(std::initializer_list<R> ranks) {
  CardList cards;
  int id = 0;
  for (R r : ranks)
    cards.push_back(r == R::Wild ? MakeWild(96 + id++) : MakeCard(r, C::Blue, id++));
  return cards;
}

// Each card is a Five, so colour is the one thing that differs.
CardList Colors(std::initializer_list<C> colors) {
  CardList cards;
  for (C c : colors) cards.push_back(MakeCard(R::Five, c));
  return cards;
}

// A wild that already stands for a rank, as on a laid-down pile.
CardPtr WildAs(R rank) {
  CardPtr w = MakeWild();
  w->UpdateWildCardRank(rank);
  return w;
}

// required and complete are passed on to the checks as they are; set, run and color are the
// answers expected from the three checks.
struct CheckCase {
  const char* name;
  CardList cards;
  int required;
  bool complete;
  bool set, run, color;
};

}  // namespace

TEST(MeldChecks, Table) {
  // required is a lower bound: four Twos pass for 3, yet one card fails even for 1. Runs ignore
  // order, so 4, 6, 5 passes, while 4, 4, 5 fails on the duplicate and 4, 6, 7 on the gap. Two
  // plain wilds pass as a set or a colour only while completeness is not asked for, and as a run
  // in neither case.
  const CheckCase cases[] = {
      {"single card is never a meld", Ranks({R::Four}), 1, false, false, false, false},
      {"empty", {}, 0, false, false, false, false},
      {"too short", Ranks({R::Four, R::Four}), 3, false, false, false, false},
      {"three fours", Ranks({R::Four, R::Four, R::Four}), 3, true, true, false, true},
      {"run in any order", Ranks({R::Four, R::Six, R::Five}), 3, false, false, true, true},
      {"duplicate breaks a run", Ranks({R::Four, R::Four, R::Five}), 3, false, false, false, true},
      {"gap breaks a run", Ranks({R::Four, R::Six, R::Seven}), 3, false, false, false, true},
      {"two plain wilds, no completeness", Ranks({R::Wild, R::Wild}), 2, false, true, false, true},
      {"two plain wilds, completeness", Ranks({R::Wild, R::Wild}), 2, true, false, false, false},
      {"a longer pile passes", Ranks({R::Two, R::Two, R::Two, R::Two}), 3, true, true, false, true},
  };
  // Each pile goes through all three checks, so a row also fixes what the pile must not count as.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Game::IsValidSet(c.cards, c.required, c.complete), c.set);
    EXPECT_EQ(Game::IsValidRun(c.cards, c.required, c.complete), c.run);
    EXPECT_EQ(Game::IsValidColorSet(c.cards, c.required, c.complete), c.color);
  }
}

TEST(MeldChecks, RunsCountWildsByTheRankTheyStandFor) {
  // The ranks read 0, 1, 2 here and 11, 12, 13 below, so a wild may extend a run one step past
  // either end of the natural 1 to 12.
  EXPECT_TRUE(Game::IsValidRun({WildAs(R::Wild), MakeCard(R::One), MakeCard(R::Two)}, 3, false))
      << "a wild standing for 0 sits below One";
  EXPECT_TRUE(
      Game::IsValidRun({MakeCard(R::Eleven), MakeCard(R::Twleve), WildAs(R::Skip)}, 3, false))
      << "a wild standing for 13 sits above Twleve";
}

TEST(MeldChecks, ColorSetNeedsEveryNeighbourToMatch) {
  // Three reds would meet the required count, but the blue between them breaks the pile: extra
  // cards must match too.
  EXPECT_FALSE(Game::IsValidColorSet(Colors({C::Red, C::Blue, C::Red, C::Red}), 3, false));
  EXPECT_TRUE(Game::IsValidColorSet(Colors({C::Red, C::Red, C::Red}), 3, false));
}

TEST(MeldChecks, AllWildAndAllSkip) {
  // An empty list answers false to both questions, so a true answer means at least one card.
  EXPECT_FALSE(Game::IsAllWildCards({}));
  EXPECT_TRUE(Game::IsAllWildCards(Ranks({R::Wild, R::Wild})));
  EXPECT_FALSE(Game::IsAllWildCards(Ranks({R::Wild, R::One})));
  EXPECT_TRUE(Game::IsAllSkipCards(Ranks({R::Skip})));
  EXPECT_FALSE(Game::IsAllSkipCards({}));
}

TEST(PhaseTable, KindsSizesAndNames) {
  EXPECT_EQ(Game::GetGamePhaseType(GamePhases::SetOfThreeAndRunOfFour).second, BuildPhaseType::Run);
  EXPECT_EQ(Game::GetGamePhaseCardsCount(GamePhases::SetOfFiveAndSetOfTwo).second, 2);
  // A phase with a single pile has no second kind.
  EXPECT_EQ(Game::GetGamePhaseType(GamePhases::RunOfNine).second, std::nullopt);
  EXPECT_EQ(Game::GetPhaseName(GamePhases::SevenCardsOfOneColor).first,
            LKeys::SEVENCARDSOFONECOLOR);
  // Phases run from 0 to 9, so 10 and -1 are the nearest values outside; the lookups answer
  // nullopt for them.
  const auto outside = static_cast<GamePhases>(10);
  EXPECT_EQ(Game::GetGamePhaseType(outside).first, std::nullopt);
  EXPECT_EQ(Game::GetGamePhaseCardsCount(static_cast<GamePhases>(-1)).first, std::nullopt);
  EXPECT_EQ(Game::GetPhaseName(outside).second, std::nullopt);
}

namespace {

// phase is a plain int, so a row can hold a value outside the enum. complete is the verdict on the
// whole phase, first and second those on its piles.
struct PhaseCase {
  int phase;
  CardList one;
  CardList two;
  bool complete;
  PhaseCompleResult first, second;
};

const PhaseCompleResult Y = PhaseCompleResult::Complete;
const PhaseCompleResult N = PhaseCompleResult::NotComplete;
// Marks a pile the phase does not have: the second one of a single-pile phase, or both when the
// phase is unknown.
const PhaseCompleResult NA = PhaseCompleResult::NA;

}  // namespace

TEST(PhaseTable, EachPhaseChecksItsPiles) {
  // The failing rows miss by little: two Ones are one short of a set of three, and a run of seven
  // is too short for phase 4. Wilds standing for 3, 4, 5, 6 make a run, but four plain wilds do
  // not, nor do two plain wilds make the set of two in phase 8.
  const PhaseCase cases[] = {
      {0, Ranks({R::One, R::One, R::One}), Ranks({R::Two, R::Two, R::Two}), true, Y, Y},
      {0, Ranks({R::One, R::One}), Ranks({R::Two, R::Two, R::Two}), false, N, Y},
      {1, Ranks({R::Five, R::Five, R::Five}), Ranks({R::Three, R::Four, R::Five, R::Six}), true, Y,
       Y},
      {1,
       Ranks({R::Five, R::Five, R::Five}),
       {WildAs(R::Three), WildAs(R::Four), WildAs(R::Five), WildAs(R::Six)},
       true,
       Y,
       Y},
      {1, Ranks({R::Five, R::Five, R::Five}), Ranks({R::Wild, R::Wild, R::Wild, R::Wild}), false, Y,
       N},
      {2, Ranks({R::Five, R::Five, R::Five}), Ranks({R::Three, R::Four, R::Five, R::Six}), false, N,
       Y},
      {3, Ranks({R::One, R::Two, R::Three, R::Four, R::Five, R::Six, R::Seven}), {}, true, Y, NA},
      {4, Ranks({R::One, R::Two, R::Three, R::Four, R::Five, R::Six, R::Seven}), {}, false, N, NA},
      {5,
       Ranks({R::One, R::Two, R::Three, R::Four, R::Five, R::Six, R::Seven, R::Eight, R::Nine}),
       {},
       true,
       Y,
       NA},
      {6, Ranks({R::Two, R::Two, R::Two, R::Two}), Ranks({R::Ten, R::Ten, R::Ten, R::Ten}), true, Y,
       Y},
      {7, Colors({C::Red, C::Red, C::Red, C::Red, C::Red, C::Red, C::Red}), {}, true, Y, NA},
      {8, Ranks({R::Nine, R::Nine, R::Nine, R::Nine, R::Nine}), Ranks({R::Two, R::Two}), true, Y,
       Y},
      {8, Ranks({R::Nine, R::Nine, R::Nine, R::Nine, R::Nine}), Ranks({R::Wild, R::Wild}), false, Y,
       N},
      {9, Ranks({R::Nine, R::Nine, R::Nine, R::Nine, R::Nine}), Ranks({R::Two, R::Two, R::Two}),
       true, Y, Y},
      {10, Ranks({R::Nine, R::Nine, R::Nine}), Ranks({R::Two, R::Two, R::Two}), false, NA, NA},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "phase " << c.phase);
    Player p;
    Testing::PlayerAccess::SetPhase(p, static_cast<GamePhases>(c.phase));
    Testing::PlayerAccess::pile(p, 0) = c.one;
    Testing::PlayerAccess::pile(p, 1) = c.two;
    // The two answers must agree: in these rows the phase is complete just when the first pile is
    // Y and the second is Y or NA.
    EXPECT_EQ(p.ValidateCurrentPhase(), c.complete);
    EXPECT_EQ(p.ValidateCurrentPhaseIndividually(), std::make_pair(c.first, c.second));
  }
}

TEST(PhaseTable, DroppableCards) {
  Player p;
  Testing::PlayerAccess::SetPhase(p, GamePhases::SetOfThreeAndRunOfFour);
  EXPECT_FALSE(p.IsValidDroppableCard(*MakeCard(R::Five), 0))
      << "a natural card never opens a pile";
  EXPECT_TRUE(p.IsValidDroppableCard(*MakeWild(), 0));
  // A wild passes even for zone 7, while a natural card is refused at zone 2 below.
  EXPECT_TRUE(p.IsValidDroppableCard(*MakeWild(), 7));
  Testing::PlayerAccess::pile(p, 0) = Ranks({R::Five, R::Five, R::Five});
  Testing::PlayerAccess::pile(p, 1) = Ranks({R::Three, R::Four, R::Five, R::Six});
  EXPECT_TRUE(p.IsValidDroppableCard(*MakeCard(R::Five), 0));
  EXPECT_FALSE(p.IsValidDroppableCard(*MakeCard(R::Six), 0));
  // The run 3, 4, 5, 6 grows at both ends, by a Seven above or a Two below; a Nine would leave a
  // gap.
  EXPECT_TRUE(p.IsValidDroppableCard(*MakeCard(R::Seven), 1));
  EXPECT_TRUE(p.IsValidDroppableCard(*MakeCard(R::Two), 1));
  EXPECT_FALSE(p.IsValidDroppableCard(*MakeCard(R::Nine), 1));
  EXPECT_FALSE(p.IsValidDroppableCard(*MakeCard(R::Five), 2))
      << "no third pile in a set-and-run phase";

  // Pile 0 keeps its Fives, so a Nine accepted at zone 3 must have been matched against pile 1.
  Testing::PlayerAccess::SetPhase(p, GamePhases::TwoSetsOfFour);
  Testing::PlayerAccess::pile(p, 1) = Ranks({R::Nine, R::Nine, R::Nine, R::Nine});
  EXPECT_TRUE(p.IsValidDroppableCard(*MakeCard(R::Nine), 3))
      << "two sets: later zones follow pile 1";
  // With an unknown phase even a wild is refused, so the phase counts before the card does.
  Testing::PlayerAccess::SetPhase(p, static_cast<GamePhases>(12));
  EXPECT_FALSE(p.IsValidDroppableCard(*MakeWild(), 0));
}
