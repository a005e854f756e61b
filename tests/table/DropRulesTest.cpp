/*
 * Tests the rules that decide whether a dragged card fits a part of a phase and on which side of
 * the pile. SideRule judges a single card against a pile by the part's kind, PartKindOf and
 * GetRequiredCardsCountInPhase describe what a phase asks for, and AdjacentTest adds the state of
 * the part's owner. Small builders make the cards, and tables of rows hold most cases, so a new
 * rule usually needs just one more row.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "match/Player.h"
#include "table/DropRules.h"

namespace Velmora {
namespace {

using DropRules::PartKind;
using DropRules::SideResult;
using S = DropCellSides;

// A natural card of a rank (colour Red), or a wild standing for a rank (0: for none).
CardPtr N(int rank, CardColors color = CardColors::Red) {
  // The counter gives each natural card its own id, even when rank and colour repeat; the wilds
  // below share the id 1000.
  static int id = 0;
  return std::make_shared<Card>(static_cast<CardRank>(rank), false, 0, color, ++id);
}
CardPtr W(int standsFor = 0) {
  auto card = std::make_shared<Card>(CardRank::Wild, true, 0, CardColors::Black, 1000);
  // Without a rank the wild is left unassigned, as when it is still in the hand; with one it
  // stands for that rank, as when it already lies in a pile.
  if (standsFor) card->UpdateWildCardRank(static_cast<CardRank>(standsFor));
  return card;
}

struct Case {
  const char* name;
  PartKind kind;
  CardList pile;
  // Index in the pile of the card being dropped next to: in 3-4-5, 0 is the 3 and 2 is the 5.
  std::size_t end;
  CardPtr dragged;
  // Two separate answers: whether the card is taken, and which sides are open. They can differ: a
  // wild at the 1 of 1-2-3 is taken, yet no side is open there.
  SideResult expected;
};

TEST(DropRules, SideOfEachKindOfPart) {
  // Runs stay within 1 to 12, which settles the rows with wilds. Beside three wilds a 2 can only
  // start the run (2 to 5), since ending it would need ranks below 1; a 12 can only end it (9 to
  // 12); a 5 may do either, as 5 to 8 or 2 to 5. A lone wild follows the same reasoning: 1 goes
  // left, 12 goes right.
  const std::vector<Case> cases = {
      {"set takes its rank", PartKind::Set, {N(5), N(5)}, 1, N(5), {true, S::Both}},
      {"set refuses another rank", PartKind::Set, {N(5), N(5)}, 1, N(6), {false, S::None}},
      {"set takes a wild", PartKind::Set, {N(5), N(5)}, 0, W(), {true, S::Both}},
      {"lone wild set takes a number", PartKind::Set, {W(4)}, 0, N(9), {true, S::Both}},
      {"set never takes a skip", PartKind::Set, {W(), W()}, 0, N(13), {false, S::None}},
      {"run 3-4-5: wild left of the first",
       PartKind::Run,
       {N(3), N(4), N(5)},
       0,
       W(),
       {true, S::Left}},
      {"run 3-4-5: wild right of the last",
       PartKind::Run,
       {N(3), N(4), N(5)},
       2,
       W(),
       {true, S::Right}},
      {"run 1-2-3: nothing below the 1",
       PartKind::Run,
       {N(1), N(2), N(3)},
       0,
       W(),
       {true, S::None}},
      {"run 1-2-3: right of the 3", PartKind::Run, {N(1), N(2), N(3)}, 2, W(), {true, S::Right}},
      {"run 10-11-12: left of the 10",
       PartKind::Run,
       {N(10), N(11), N(12)},
       0,
       W(),
       {true, S::Left}},
      {"run 10-11-12: never past the 12",
       PartKind::Run,
       {N(10), N(11), N(12)},
       2,
       W(),
       {true, S::Left}},
      {"run takes the next rank", PartKind::Run, {N(3), N(4)}, 1, N(5), {true, S::Right}},
      {"run takes the rank below", PartKind::Run, {N(3), N(4)}, 0, N(2), {true, S::Left}},
      {"run refuses a gap", PartKind::Run, {N(3), N(4)}, 1, N(7), {false, S::None}},
      {"lone wild run: a 1 goes left", PartKind::Run, {W()}, 0, N(1), {true, S::Left}},
      {"lone wild run: a 12 goes right", PartKind::Run, {W()}, 0, N(12), {true, S::Right}},
      {"lone wild run: a 5 either side", PartKind::Run, {W()}, 0, N(5), {true, S::Both}},
      {"three wilds: a 2 goes left", PartKind::Run, {W(), W(), W()}, 0, N(2), {true, S::Left}},
      {"three wilds: a 5 either side", PartKind::Run, {W(), W(), W()}, 0, N(5), {true, S::Both}},
      {"three wilds: a 12 goes right", PartKind::Run, {W(), W(), W()}, 0, N(12), {true, S::Right}},
      {"run never takes a skip", PartKind::Run, {N(11), N(12)}, 1, N(13), {false, S::None}},
      {"colour set takes its colour", PartKind::ColorSet, {N(3), N(8)}, 1, N(9), {true, S::Both}},
      {"colour set refuses another colour",
       PartKind::ColorSet,
       {N(3)},
       0,
       N(9, CardColors::Blue),
       {false, S::None}},
      {"colour set takes a wild", PartKind::ColorSet, {N(3)}, 0, W(), {true, S::Both}},
      {"no kind takes nothing", PartKind::None, {N(3)}, 0, N(3), {false, S::None}},
  };
  for (const Case& c : cases) {
    // The row's name is printed on failure, the quickest way back to the case among so many.
    EXPECT_EQ(DropRules::SideRule(c.kind, c.pile, c.end, *c.dragged), c.expected) << c.name;
  }
}

TEST(DropRules, PartsOfEveryPhase) {
  struct Row {
    int phase;
    PartKind one, two;
    int countOne, countTwo;
  };
  // Phases are numbered from 0. A phase with a single part, such as 3 with its run of seven,
  // repeats its kind for part 1 but gives -1 as that part's count. The numbers 10 and -1 lie
  // outside the phases and must give None and -1 instead of reading past a table.
  const std::vector<Row> rows = {
      {0, PartKind::Set, PartKind::Set, 3, 3},
      {1, PartKind::Set, PartKind::Run, 3, 4},
      {2, PartKind::Set, PartKind::Run, 4, 4},
      {3, PartKind::Run, PartKind::Run, 7, -1},
      {5, PartKind::Run, PartKind::Run, 9, -1},
      {7, PartKind::ColorSet, PartKind::ColorSet, 7, -1},
      {8, PartKind::Set, PartKind::Set, 5, 2},
      {9, PartKind::Set, PartKind::Set, 5, 3},
      {10, PartKind::None, PartKind::None, -1, -1},
      {-1, PartKind::None, PartKind::None, -1, -1},
  };
  for (const Row& r : rows) {
    const auto phase = static_cast<GamePhases>(r.phase);
    EXPECT_EQ(DropRules::PartKindOf(phase, 0), r.one) << r.phase;
    EXPECT_EQ(DropRules::PartKindOf(phase, 1), r.two) << r.phase;
    EXPECT_EQ(DropRules::GetRequiredCardsCountInPhase(phase, 0), r.countOne) << r.phase;
    EXPECT_EQ(DropRules::GetRequiredCardsCountInPhase(phase, 1), r.countTwo) << r.phase;
  }
  // Parts are 0 and 1, so a third has no count even in a phase that has two.
  EXPECT_EQ(DropRules::GetRequiredCardsCountInPhase(GamePhases::TwoSetsOfThree, 2), -1);
}

TEST(DropRules, ACompletePartWaitsForTheLayDown) {
  // A fresh player who has not laid down a phase, the state in which a part's required count acts
  // as a limit.
  Player owner(PlayerType::LocalPlayer, 0, false, 0);
  const CardList full = {N(4), N(4), N(4)};
  EXPECT_FALSE(DropRules::AdjacentTest(owner, GamePhases::TwoSetsOfThree, 0, full, 0, N(4)))
      << "a complete part takes more only after the phase is laid down";
  // Two of the three required cards leave one place free, so a third 4 may go on either side.
  const CardList two = {N(4), N(4)};
  auto open = DropRules::AdjacentTest(owner, GamePhases::TwoSetsOfThree, 0, two, 0, N(4));
  // AdjacentTest returns an optional that is empty on refusal; the ASSERT stops the test before
  // the dereference.
  ASSERT_TRUE(open);
  EXPECT_EQ(*open, (SideResult{true, S::Both}));
  // The third wild would fill the part with no natural card in it, so it is refused although a
  // place is free.
  const CardList wilds = {W(), W()};
  EXPECT_FALSE(DropRules::AdjacentTest(owner, GamePhases::TwoSetsOfThree, 0, wilds, 0, W()))
      << "a last wild would leave a part of wilds only";
}

}  // namespace
}  // namespace Velmora
