/*
 * Plays the local seat's moves: staging cards on two build piles, confirming or cancelling them,
 * discarding, and choosing whom a Skip hits. A test opens a table, gives seat 0 a turn with its
 * draw done and often a known hand, then acts through drop cells, buttons or direct calls. The
 * seat's view and the match's player keep separate card lists, so the staging tests check both.
 * Several tests use tables of cases to pin down the second at which the online timer starts to
 * refuse a move.
 */
#include "TableFixture.h"
#include "ui/UIButton.h"

namespace Velmora::Testing {
namespace {

using ButtonState = OvraUiFramework::UIButton::ButtonState;

// Ten cards that hold phase 1 (two sets of three) with cards to spare, by unique id: 2s are
// 500..502, 5 is 503, 7s are 504..506, 9 is 507, 11s are 508 and 509.
CardList SetsHand() {
  const std::pair<CardRank, CardColors> cards[] = {
      {CardRank::Two, CardColors::Blue},     {CardRank::Two, CardColors::Red},
      {CardRank::Two, CardColors::Green},    {CardRank::Five, CardColors::Yellow},
      {CardRank::Seven, CardColors::Blue},   {CardRank::Seven, CardColors::Red},
      {CardRank::Seven, CardColors::Yellow}, {CardRank::Nine, CardColors::Green},
      {CardRank::Eleven, CardColors::Blue},  {CardRank::Eleven, CardColors::Red}};
  // Each id is taken from the hand's size before the push, so ids run from 500 to 509 in the order
  // above. Tests name cards by these ids, so reordering the list changes which cards they move.
  CardList hand;
  for (const auto& [rank, color] : cards)
    hand.push_back(MakeCard(rank, color, 500 + static_cast<int>(hand.size())));
  return hand;
}

class LocalMoves : public TableFixture {
 protected:
  // Seat 0's turn with the sets hand, drawn.
  void OpenWithSets(int seats) {
    Open(seats);
    LocalTurnWithDraw();
    // Given after the draw, so it replaces whatever was dealt and drawn and the hand is exactly
    // these ten cards.
    GiveLocalHand(SetsHand());
  }
  // Both sets of three on the piles, and the model's check of them done.
  void StageBothSets() {
    // A failed assertion in here leaves this helper but not the test that called it.
    for (int id : {500, 501, 502}) ASSERT_TRUE(Stage(HandObject(id), 0)) << id;
    for (int id : {504, 505, 506}) ASSERT_TRUE(Stage(HandObject(id), 1)) << id;
    Frames(6);
  }
  // A Skip in seat 0's hand in place of its 9, dropped on the discard pile.
  void DropSkip() {
    CardList hand = SetsHand();
    // Index 7 is the 9. The Skip takes over its id, 507, so the hand keeps ten distinct ids and
    // the drop below finds the new card.
    hand[7] = MakeCard(CardRank::Skip, CardColors::Blue, 507);
    GiveLocalHand(hand);
    ASSERT_TRUE(seat(0)._uiDiscardDropCell->ValidateDrop(HandObject(507)));
    Frames(3);
  }
  void OnlineTimer(int secondsLeft) {
    Game::_playMode = PlayModes::OnlineRandom;
    Game::useMultiplayerTimer = true;
    PlayerAccess::SetTurnTimer(local(), secondsLeft);
  }
  ButtonState confirmState() { return seat(0).confirmBuildPileButton->state(); }
  // Reads the match's player and not the view, so it tells whether the hit really counted.
  bool hit(int id) { return match().players()[static_cast<std::size_t>(id)]->hitWithSkipCard(); }
  bool skipButtonShown(int s) { return seat(s).skipButton->activeSelf(); }
};

TEST_F(LocalMoves, ConfirmIsRefusedOnceTheOnlineTimerHasRunOut) {
  // The limit lies between 1 and 0: with one second left the phase is still laid down, at zero or
  // below it is refused and the panel stays up.
  const struct {
    int secondsLeft;
    bool laysDown;
  } cases[] = {{5, true}, {1, true}, {0, false}, {-2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.secondsLeft);
    OpenWithSets(2);
    StageBothSets();
    ASSERT_TRUE(seat(0).confirmBuildPileButtonPanel->activeSelf());
    // Set after the staging, so the timer can affect nothing but the confirm itself.
    OnlineTimer(c.secondsLeft);
    seat(0).ConfirmBuildPileDrop();
    EXPECT_EQ(local().didCompleteCurPhase(), c.laysDown);
    EXPECT_EQ(seat(0).confirmBuildPileButtonPanel->activeSelf(), !c.laysDown);
  }
}

TEST_F(LocalMoves, TheConfirmButtonIsFrozenFromOneSecondLeft) {
  // The button freezes one second earlier than the confirm does: at 1 a change of state is
  // ignored, though a confirm would still be taken. Offline the seconds do not matter, even at 0.
  const struct {
    bool online;
    int secondsLeft;
    bool follows;
  } cases[] = {
      {true, 5, true}, {true, 2, true}, {true, 1, false}, {true, 0, false}, {false, 0, true}};
  Open(2);
  LocalTurnWithDraw();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.online ? "online " : "offline ") << c.secondsLeft);
    OnlineTimer(c.secondsLeft);
    // `OnlineTimer` has just switched the mode to online, so the offline case has to switch it
    // back afterwards.
    if (!c.online) Game::_playMode = PlayModes::Offline;
    // Both states are asked for in turn, so at least one differs from the button's present state.
    // A single request could match it by chance and hide a button that should have been frozen.
    for (ButtonState want : {ButtonState::Disabled, ButtonState::Enabled}) {
      const ButtonState before = confirmState();
      seat(0).ToggleConfirmBuildPileButton(want == ButtonState::Enabled);
      EXPECT_EQ(confirmState(), c.follows ? want : before);
    }
  }
}

TEST_F(LocalMoves, TimerTicksCountDownClickAndClearTheSkipChoice) {
  // The click starts at 4, the skip choice is withdrawn from 2 on, and a tick below zero is shown
  // as "0".
  const struct {
    int tick;
    const char* shows;
    bool clicks;
    bool clearsSkip;
  } cases[] = {{5, "5", false, false}, {4, "4", true, false}, {3, "3", true, false},
               {2, "2", true, true},   {0, "0", true, true},  {-1, "0", true, true}};
  Open(3);
  LocalTurnWithDraw();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tick);
    // Shown anew for each case, because a tick of 2 or less clears them. The sounds are emptied
    // too, so the count belongs to this tick alone.
    table().ShowPossibleOpponentsSkipDropCell();
    table().ShowPossibleOpponentsSkipButtons();
    sound.played.clear();
    seat(0).OnTimerTick(c.tick);
    EXPECT_EQ(seat(0).turnTimerLabel->text, c.shows);
    EXPECT_EQ(sound.Count(AudioClips::ClickOne), c.clicks ? 1 : 0);
    for (int s : {1, 2}) {
      EXPECT_EQ(seat(s)._skipDropCell->isActive(), !c.clearsSkip) << s;
      EXPECT_EQ(skipButtonShown(s), !c.clearsSkip) << s;
    }
  }
}

TEST_F(LocalMoves, CancelPutsTheHandBackInItsOrder) {
  // (unique id, part) for each card staged, in the order staged.
  const std::vector<std::vector<std::pair<int, int>>> cases = {
      {{500, 0}},
      {{509, 1}},
      {{501, 0}, {500, 0}},
      {{503, 0}, {508, 1}},
      {{500, 0}, {501, 0}, {502, 0}, {504, 1}, {505, 1}, {506, 1}}};
  // The cases cover both ends of the hand, cards staged against hand order, and a 5 and an 11 that
  // make no set. Simply appending the returned cards would fail: 501 then 500 would end up last
  // instead of at the front.
  for (const auto& staged : cases) {
    SCOPED_TRACE(testing::Message() << staged.size() << " staged from " << staged[0].first);
    OpenWithSets(2);
    // A copy of the card pointers, so the comparison after the cancel covers the very same objects
    // as well as their order.
    const std::vector<UICard*> before = seat(0).handCards;
    for (auto [id, part] : staged) ASSERT_TRUE(Stage(HandObject(id), part)) << id;
    ASSERT_EQ(seat(0).handCards.size(), before.size() - staged.size());
    seat(0).CancelBuildPileDrop();
    EXPECT_EQ(seat(0).handCards, before);
    EXPECT_TRUE(seat(0).buildPileOne.empty() && seat(0).buildPileTwo.empty());
    EXPECT_EQ(local().handCardsCount(), 10);
    EXPECT_TRUE(local().buildPileStackOne().empty() && local().buildPileStackTwo().empty());
    // Gives the cards time to slide back before their places are compared from left to right.
    Frames(20);
    for (std::size_t i = 1; i < before.size(); ++i) {
      EXPECT_LT(before[i - 1]->rect()->anchoredPosition().x,
                before[i]->rect()->anchoredPosition().x)
          << "laid out in that order, at " << i;
    }
  }
}

TEST_F(LocalMoves, ADiscardBeforeConfirmingTakesTheStagedCardsBack) {
  OpenWithSets(2);
  StageBothSets();
  ASSERT_TRUE(seat(0)._uiDiscardDropCell->ValidateDrop(HandObject(503)));
  // Six of the ten cards were staged and one of the other four is discarded. The six come back to
  // the remaining three, which makes nine in the view and in the match alike.
  EXPECT_EQ(seat(0).handCards.size(), 9u);
  EXPECT_TRUE(seat(0).buildPileOne.empty() && seat(0).buildPileTwo.empty());
  EXPECT_EQ(local().handCardsCount(), 9);
  EXPECT_FALSE(local().didCompleteCurPhase());
  EXPECT_FALSE(seat(0).confirmBuildPileButtonPanel->activeSelf());
}

TEST_F(LocalMoves, MovesOfACardNotInTheHandChangeNoList) {
  OpenWithSets(2);
  StageBothSets();
  UICard* stranger = table().topDiscardPileCard();
  ASSERT_NE(stranger, nullptr);
  const auto hand = seat(0).handCards;
  const auto one = seat(0).buildPileOne, two = seat(0).buildPileTwo;
  const auto pile = table().discardPile;
  // Called directly, without a drop cell to check the card first, so the seat's own methods must
  // turn it down. The last one passes `Opponent`, so the check has to hold for both player types.
  const std::function<void()> moves[] = {
      [&] { seat(0).MoveCardFromHandToDiscardPile(stranger); },
      [&] {
        seat(0).MoveCardToBuildPile(stranger, 0, CardDragSourceType::Hand, DropCellSides::Left,
                                    PlayerType::LocalPlayer);
      },
      [&] {
        seat(0).MoveCardToBuildPile(stranger, 1, CardDragSourceType::Hand, DropCellSides::Right,
                                    PlayerType::Opponent);
      }};
  // The moves share one table and the lists were copied once, so the index of the first failure
  // names the move that changed something.
  for (std::size_t i = 0; i < std::size(moves); ++i) {
    moves[i]();
    EXPECT_EQ(seat(0).handCards, hand) << i;
    EXPECT_EQ(seat(0).buildPileOne, one) << i;
    EXPECT_EQ(seat(0).buildPileTwo, two) << i;
    EXPECT_EQ(table().discardPile, pile) << i;
  }
}

TEST_F(LocalMoves, ASkipHitsTheOnlyTargetAtOnceAndLetsThePlayerChooseAmongSeveral) {
  Open(2);
  LocalTurnWithDraw();
  DropSkip();
  EXPECT_TRUE(hit(1)) << "one seat to hit: hit at once";
  EXPECT_FALSE(skipButtonShown(1));
  EXPECT_FALSE(local().playerTurnStarted()) << "and the turn is over";

  Open(4);
  LocalTurnWithDraw();
  DropSkip();
  for (int s : {1, 2, 3}) {
    EXPECT_FALSE(hit(s)) << s;
    EXPECT_TRUE(skipButtonShown(s)) << s;
  }
  // Two seconds in which nothing is chosen, to show that the turn does not end by itself.
  Frames(60);
  EXPECT_TRUE(local().playerTurnStarted()) << "the turn waits for the choice";
  // One choice marks that seat alone, takes the buttons off all three and ends the turn.
  Click(seat(2).skipButton);
  EXPECT_TRUE(hit(2));
  EXPECT_FALSE(hit(1) || hit(3));
  for (int s : {1, 2, 3}) EXPECT_FALSE(skipButtonShown(s)) << s;
  EXPECT_FALSE(local().playerTurnStarted());
}

TEST_F(LocalMoves, TheSkipButtonHidesItselfOnceTheTimerHasRunOut) {
  const struct {
    int secondsLeft;
    bool hits;
  } cases[] = {{3, true}, {1, true}, {0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.secondsLeft);
    Open(3);
    LocalTurnWithDraw();
    DropSkip();
    ASSERT_TRUE(skipButtonShown(1));
    // Set after the Skip was dropped, so only the choice meets the timer. The button goes away in
    // every case, but with 0 left nobody is hit.
    OnlineTimer(c.secondsLeft);
    seat(1).HitPlayerWithSkipCard();
    EXPECT_FALSE(skipButtonShown(1));
    EXPECT_EQ(hit(1), c.hits);
  }
}

TEST_F(LocalMoves, ASkipChoiceIsTakenOnceAndOnlyInItsTurn) {
  Open(4);
  LocalTurnWithDraw();
  DropSkip();
  // Two buttons pressed in one frame, then the first again: the match takes the first choice.
  seat(1).HitPlayerWithSkipCard();
  seat(3).HitPlayerWithSkipCard();
  seat(1).HitPlayerWithSkipCard();
  EXPECT_TRUE(hit(1));
  EXPECT_FALSE(hit(3));
  EXPECT_FALSE(local().skipAwaitsTarget());
  // A button left over from the turn before names nobody.
  Frames(90);
  LocalTurnWithDraw();
  // The new turn has no Skip waiting for a target. Showing the button by hand lets the press reach
  // the match, which has to refuse it.
  seat(2).ToggleSkipButton(true);
  seat(2).HitPlayerWithSkipCard();
  EXPECT_FALSE(hit(2));
  EXPECT_TRUE(local().playerTurnStarted()) << "and ends no turn";
}

TEST_F(LocalMoves, ConfirmAndSortPressedTwiceActOnce) {
  OpenWithSets(2);
  StageBothSets();
  // Drops the sounds of the staging, so the count below covers just the two clicks.
  sound.played.clear();
  platform::SceneObject* ok = seat(0).confirmBuildPileButton->sceneObject();
  Click(ok);
  Click(ok);
  EXPECT_TRUE(local().didCompleteCurPhase());
  EXPECT_EQ(sound.Count(AudioClips::StockPileComplete), 1);
  // A cancel that arrives after the confirm leaves the laid phase where it is.
  seat(0).CancelBuildPileDrop();
  // Still laid: three cards on each pile and four of the ten in hand.
  EXPECT_EQ(local().buildPileStackOne().size(), 3u);
  EXPECT_EQ(seat(0).buildPileOne.size(), 3u);
  EXPECT_EQ(seat(0).handCards.size(), 4u);

  platform::SceneObject* sort = seat(0).sceneObject()->FindChild("Buttons/Sort");
  ASSERT_NE(sort, nullptr);
  const int before = seat(0).sortType();
  // Worked out once, so both presses land on the same point even if the first one changes the
  // layout.
  const platform::Vector2 at = ScreenPoint(sort->GetComponent<platform::RectTransform>());
  ui.events().InjectClick(at);
  Frames(2);
  ui.events().InjectClick(at);
  Frames(9);
  // Comparing with the starting value catches a second sort that switches straight back to it.
  EXPECT_NE(seat(0).sortType(), before) << "two presses inside one click sort once";
}

}  // namespace
}  // namespace Velmora::Testing
