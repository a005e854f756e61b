/*
 * Checks what a seat other than the device's own shows when it draws, discards, lays a phase, is
 * hit or skipped, or chats. The tests fire the player's event, call the seat's handlers or hand
 * the match a received move, then run frames until the cards land. Where a handler shows a change
 * in the match, the test makes that change first, because the view reads it from the player.
 * Results are read from labels, card parents and counts of live card objects.
 */
#include "TableFixture.h"
#include "core/JSONHelper.h"
#include "match/MatchMessages.h"

namespace Velmora::Testing {
namespace {

class OpponentSeat : public TableFixture {
 protected:
  // Looked up on every call, because a received record puts a new object in the seat and an older
  // reference would no longer be the seat's player.
  Player& player(int id) { return *match().players()[static_cast<std::size_t>(id)]; }
  const std::string& countShown(int s) { return seat(s).handCardsCount->text; }
};

TEST_F(OpponentSeat, EachDrawSourceShowsItsOwnFlight) {
  // A deck draw flies a card back. A draw from the discard pile uses up the card object lying
  // there, or just updates the count when there is none. The other two sources show nothing.
  const struct {
    CardDragSourceType source;
    bool discardObject;
    bool cardBackFlies;
    bool takesTheDiscardObject;
    bool refreshesTheCount;
  } cases[] = {
      {CardDragSourceType::Deck, true, true, false, true},
      {CardDragSourceType::DiscardPile, true, false, true, true},
      {CardDragSourceType::DiscardPile, false, false, false, true},
      {CardDragSourceType::Hand, true, false, false, false},
      {CardDragSourceType::None, true, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.source) << " with"
                                    << (c.discardObject ? "" : "out") << " a discard object");
    Open(2);
    // Empties the view's list, so the draw finds no card object to take.
    if (!c.discardObject) table().discardPile.clear();
    // A text that no refresh writes. The right count is already "10", so without this mark a
    // missing refresh would go unnoticed.
    seat(1).handCardsCount->text = "?";
    const std::size_t objects = manager().liveCardObjects();
    UICard* top = table().topDiscardPileCard();
    // Fires the event without adding a card to the hand, which is why the refreshed count is still
    // 10.
    player(1).onCardsAddedToHandEvent.Invoke(CardList{match().topDeckCard()}, c.source);
    EXPECT_EQ(seat(1).opponentDummyCard->sceneObject()->activeSelf(), c.cardBackFlies);
    EXPECT_EQ(countShown(1), c.refreshesTheCount ? "10" : "?");
    Frames(30);
    EXPECT_FALSE(seat(1).opponentDummyCard->sceneObject()->activeSelf()) << "hidden on arrival";
    // One object fewer only where the discarded card itself was drawn; the flying card back is the
    // seat's own and is hidden, not destroyed.
    EXPECT_EQ(manager().liveCardObjects(), objects - (c.takesTheDiscardObject ? 1 : 0));
    if (top && !c.takesTheDiscardObject) {
      EXPECT_EQ(top->rect()->parentRect(), table().discardPileParent());
    }
  }
}

TEST_F(OpponentSeat, ADiscardShowsItsFaceAsItsSeatPlaysIt) {
  enum Kind { Computer, Remote, Rebuilt };
  const struct {
    Kind kind;
    bool backShownAtOnce;
  } cases[] = {{Computer, false}, {Remote, true}, {Rebuilt, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    Open(2);
    // With this flag raised, the same handler that shows a remote discard back first puts the card
    // down face up at once.
    Game::saveLoadedGame = c.kind == Rebuilt;
    CardPtr card = player(1).Hand().front();
    if (c.kind == Computer) {
      seat(1).OnAIEndTurnByDiscardingTheHandCard(card);
    } else {
      seat(1).onValidOpponentDiscardPileDrop(card, 0, CardDragSourceType::Hand,
                                             CellType::DiscardPile, DropCellSides::None);
    }
    UICard* shown = table().topDiscardPileCard();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->card(), card);
    // `cardFlipped` is true while the back shows. Only the remote discard starts that way, and
    // after the flight all three lie face up.
    EXPECT_EQ(shown->cardFlipped(), c.backShownAtOnce);
    EXPECT_FALSE(shown->isInteractive());
    Frames(40);
    EXPECT_FALSE(shown->cardFlipped()) << "face up on the pile";
    EXPECT_EQ(shown->rect()->parentRect(), table().discardPileParent());
    EXPECT_FLOAT_EQ(shown->rect()->localScale().x, UIPlayer::DECKCARDSCALE.x);
    // Shared game state, so it is lowered before the next case opens its table.
    Game::saveLoadedGame = false;
  }
}

// Every remote step carries the seat's record, which replaces the seat's player; the seat's view
// must follow it, or the steps that come with it never show.
TEST_F(OpponentSeat, AReceivedSeatRecordKeepsItsViewAndItsDiscardShows) {
  Open(2);
  // Writing the player out and reading it back gives a separate object with the same contents, as
  // a record from the room would be. The pointer check below can therefore tell the new player
  // from the old.
  PlayerPtr sent = JSONHelper::DeSerializeJSONShared<Player>(JSONHelper::SerializeJSON(player(1)));
  CardPtr card = sent->Hand().front();
  PUNMoveMessage move;
  move.playerID = 1;
  move.player = sent;
  move.cardDropCellType = CellType::DiscardPile;
  move.cardDragSourceType = CardDragSourceType::Hand;
  move.card = card;
  match().OnOpponentPlayerValidDrop(move);
  EXPECT_EQ(seat(1).player(), sent.get());
  UICard* shown = table().topDiscardPileCard();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->card(), card);
  Frames(40);
  EXPECT_EQ(shown->rect()->parentRect(), table().discardPileParent());
}

TEST_F(OpponentSeat, AReceivedHitAndSkipShowOnTheSeatHit) {
  Open(3);
  Player& laid = player(1);
  CardList sevens;
  // Four sevens with ids 600 to 603. Three are laid as the set and the fourth is kept for the hit.
  for (int i = 0; i < 4; ++i)
    sevens.push_back(MakeCard(CardRank::Seven, static_cast<CardColors>(i), 600 + i));
  PlayerAccess::pile(laid, 0) = {sevens[0], sevens[1], sevens[2]};
  // The player is marked as done and its pile filled before the view is told, since the view
  // builds its pile from them.
  PlayerAccess::SetCompleted(laid, true);
  seat(1).OnOpponentCompletedPhase();
  Frames(20);
  ASSERT_EQ(seat(1).buildPileOne.size(), 3u);
  seat(2).handCardsCount->text = "?";
  // Put at the front because the hit is on the left side; the view must place its new card at the
  // same end.
  PlayerAccess::pile(laid, 0).insert(PlayerAccess::pile(laid, 0).begin(), sevens[3]);
  SeatView& view = seat(1);
  view.OnOpponentHitPlayer(sevens[3], player(2), 0, DropCellSides::Left);
  Frames(20);
  ASSERT_EQ(seat(1).buildPileOne.size(), 4u);
  UICard* landed = seat(1).buildPileOne.front();
  EXPECT_EQ(landed->card(), sevens[3]);
  EXPECT_EQ(landed->rect()->parentRect(), seat(1).curPhaseDropZone()->Part(0)->dropParent());
  // The hitter's hand was never changed, so "10" in place of "?" shows that the label was
  // refreshed.
  EXPECT_EQ(countShown(2), "10") << "the hitter's count follows";

  sound.played.clear();
  player(2).HitPlayerWithSkipCard();
  static_cast<SeatView&>(seat(2)).OnHitPlayerWithSkipCard();
  EXPECT_TRUE(seat(2)._skippedTurnIcon->activeSelf());
  EXPECT_EQ(sound.Count(AudioClips::Ding), 1);
}

TEST_F(OpponentSeat, TheChatBubbleStaysTwoSecondsAfterTheLastMessage) {
  Open(2);
  seat(1).ShowChatMessage("hello");
  Frames(30);
  seat(1).ShowChatMessage("again");
  EXPECT_EQ(seat(1).chatBubbleText->text, "again");
  // The second message came one second after the first, so this is 2.5 s after the first. A bubble
  // still on the first message's two seconds would be gone by now.
  Frames(45);
  EXPECT_TRUE(seat(1).chatBubble->activeSelf()) << "1.5 s after the second";
  // Now 2.5 s after the second message, past its own two seconds.
  Frames(30);
  EXPECT_FALSE(seat(1).chatBubble->activeSelf());
}

}  // namespace
}  // namespace Velmora::Testing
