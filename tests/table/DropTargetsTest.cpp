#include <functional>
#include <string>
#include <vector>

#include "TableFixture.h"
#include "table/PhaseDropZone.h"

namespace Velmora::Testing {
namespace {

using R = CardRank;

// A table where seat 0 (two sets: 3s and 11s), seat 1 (a set of 5s and the run 9-10-11-12) and
// seat 2 (the run 1 to 7) have laid down; seat 3 has no Seat 0 holds
// the turn with its draw made.
class DropTargets : public TableFixture {
 protected:
  void SetUp() override {
    Open(4);
    LocalTurnWithDraw();
    Lay(0, GamePhases::TwoSetsOfThree, {R::Three, R::Three, R::Three},
        {R::Eleven, R::Eleven, R::Eleven});
    Lay(1, GamePhases::SetOfThreeAndRunOfFour, {R::Five, R::Five, R::Five},
        {R::Nine, R::Ten, R::Eleven, R::Twleve});
    Lay(2, GamePhases::RunOfSeven, {R::One, R::Two, R::Three, R::Four, R::Five, R::Six, R::Seven},
        {});
    GiveLocalHand(
        {MakeCard(R::Three, CardColors::Red, 600), MakeCard(R::Five, CardColors::Red, 601),
         MakeCard(R::Eight, CardColors::Red, 602), MakeCard(R::Eleven, CardColors::Red, 603),
         MakeWild(604), MakeCard(R::Skip, CardColors::Blue, 605)});
  }
  void Lay(int s, GamePhases phase, std::vector<R> one, std::vector<R> two) {
    Player& p = *match().players()[static_cast<std::size_t>(s)];
    PlayerAccess::SetPhase(p, phase);
    for (int part = 0; part < 2; ++part) {
      CardList& pile = PlayerAccess::pile(p, part);
      for (R rank : part == 0 ? one : two) pile.push_back(MakeCard(rank, CardColors::Green, ++_id));
    }
    PlayerAccess::SetCompleted(p, true);
    seat(s).OnOpponentCompletedPhase();
    Frames(10);
  }
  // Presses a hand card and moves it far enough to be a drag; the pointer stays down.
  void BeginDrag(int uniqueID) {
    _from = ScreenPoint(HandObject(uniqueID)->rect());
    ui.events().InjectPointerDown(_from);
    for (int i = 1; i <= 4; ++i)
      ui.events().InjectPointerMove(_from + platform::Vector2(0, -30.0f * i));
    Frames(2);
  }
  void EndDrag() {
    ui.events().InjectPointerUp(_from);
    Frames(10);
  }
  // The lit cells of every seat's parts: '-' none, 'L' left, 'R' right, 'B' both; seats by '|'.
  std::string Lit() {
    std::string out;
    for (int s = 0; s < 4; ++s) {
      if (s) out += '|';
      UIPhasesDropZone* zone = seat(s).curPhaseDropZone();
      for (int part = 0; part < 2; ++part) {
        PhaseDropZone* z = zone ? zone->Part(part) : nullptr;
        const bool l = z && z->uiDropCellLeft()->isActive();
        const bool r = z && z->uiDropCellRight()->isActive();
        out += l && r ? 'B' : l ? 'L' : r ? 'R' : '-';
      }
    }
    return out;
  }
  bool SkipCellLit(int s) { return seat(s)._skipDropCell && seat(s)._skipDropCell->isActive(); }
  // Cards on a seat's piles.
  std::size_t Piles(int s) {
    Player& p = *match().players()[static_cast<std::size_t>(s)];
    return p.buildPileStackOne().size() + p.buildPileStackTwo().size();
  }

 private:
  int _id = 700;
  platform::Vector2 _from;
};

TEST_F(DropTargets, ADraggedCardLightsTheEndsThatTakeItOnEverySeatThatLaidDown) {
  struct Case {
    int card;
    const char* lit;  // seats 0|1|2|3
  };
  const Case cases[] = {
      {600, "B-|--|--|--"},  // a 3 joins the own set of 3s
      {601, "--|B-|--|--"},  // a 5 hits seat 1's set
      {602, "--|-L|R-|--"},  // an 8 goes below the 9 and above the 7
      {603, "-B|--|--|--"},  // an 11 is inside seat 1's run, not at an end
      {604, "BB|BL|R-|--"},  // a wild: never past the 12, never below the 1
  };
  for (const Case& c : cases) {
    BeginDrag(c.card);
    EXPECT_EQ(Lit(), c.lit) << c.card;
    EndDrag();
    EXPECT_EQ(Lit(), "--|--|--|--") << "cells hide at the drag's end, " << c.card;
  }
  // Before the own phase is laid down, a complete part takes nothing and no seat can be hi
  PlayerAccess::SetCompleted(local(), false);
  BeginDrag(604);
  EXPECT_EQ(Lit(), "--|--|--|--");
  EndDrag();
}

TEST_F(DropTargets, APreviewIsMadeOncePerDrag) {
  BeginDrag(600);
  ASSERT_EQ(Lit(), "B-|--|--|--");
  seat(0).curPhaseDropZone()->HideAllDropCells();
  for (int i = 0; i < 5; ++i) ui.events().InjectPointerMove({640.0f + 20 * i, 300});
  Frames(4);
  EXPECT_EQ(Lit(), "--|--|--|--") << "moving the card does not preview again";
  EndDrag();
  BeginDrag(600);
  EXPECT_EQ(Lit(), "B-|--|--|--") << "the next drag has its own";
  EndDrag();
}

TEST_F(DropTargets, ASkipLightsTheSkipCellsOfTheSeatsItCanHit) {
  match().players()[2]->HitPlayerWithSkipCard();
  BeginDrag(605);
  EXPECT_FALSE(SkipCellLit(0));
  EXPECT_TRUE(SkipCellLit(1));
  EXPECT_FALSE(SkipCellLit(2)) << "a seat already hit";
  EXPECT_TRUE(SkipCellLit(3));
  EXPECT_EQ(Lit(), "--|--|--|--") << "a skip goes on no pile";
  EndDrag();
  EXPECT_FALSE(SkipCellLit(1));

  EXPECT_FALSE(seat(1)._skipDropCell->ValidateDrop(HandObject(601))) << "only a skip";
  EXPECT_FALSE(seat(2)._skipDropCell->ValidateDrop(HandObject(605))) << "not twice";
  EXPECT_EQ(local().handCardsCount(), 6);
  EXPECT_TRUE(seat(1)._skipDropCell->ValidateDrop(HandObject(605)));
  EXPECT_TRUE(match().players()[1]->hitWithSkipCard());
  EXPECT_EQ(local().handCardsCount(), 5);
}

TEST_F(DropTargets, AGuardRefusesTheDropAndNothingMoves) {
  struct Case {
    const char* name;
    std::function<void()> set;
    std::function<UIDropCell*()> cell;
  };
  auto discard = [this] { return seat(0)._uiDiscardDropCell; };
  auto seatOnePile = [this] { return seat(1).curPhaseDropZone()->Part(0)->uiDropCellLeft(); };
  const Case cases[] = {
      {"out of the turn", [this] { PlayerAccess::SetCurrentIndex(match(), 1); }, discard},
      {"after the time ran out", [this] { PlayerAccess::SetTimedOut(local(), true); }, discard},
      {"online with 1 s left",
       [this] {
         Game::_playMode = PlayModes::OnlineRandom;
         Game::useMultiplayerTimer = true;
         PlayerAccess::SetTurnTimer(local(), 1);
       },
       discard},
      {"a hit before the own phase", [this] { PlayerAccess::SetCompleted(local(), false); },
       seatOnePile},
      {"on a seat that has not laid down", [] {},
       [this] { return seat(3).curPhaseDropZone()->Part(0)->uiDropCellLeft(); }},
  };
  for (const Case& c : cases) {
    ResetGameStatics();
    SetUp();
    c.set();
    EXPECT_FALSE(c.cell()->ValidateDrop(HandObject(601))) << c.name;
    Frames(10);
    EXPECT_EQ(local().handCardsCount(), 6) << c.name;
    EXPECT_EQ(seat(0).handCards.size(), 6u) << c.name;
    EXPECT_EQ(Piles(1), 7u) << c.name;
    EXPECT_EQ(match().discardPile().size(), 1u) << c.name;
  }
  // The same drops are taken once the guard is lifted.
  ResetGameStatics();
  SetUp();
  EXPECT_TRUE(seatOnePile()->ValidateDrop(HandObject(601)));
  EXPECT_EQ(Piles(1), 8u);
}

}  // namespace
}  // namespace Velmora::Testing
