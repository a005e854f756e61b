/*
 * Plays the whole table scene without a screen and compares what it shows with what the match
 * model holds. Some tests raise player events directly or change the model, others inject pointer
 * input, and both then step frames until animations have landed. Counts of live card objects run
 * through many of them, since cards come from a pool and a leaked or doubled object shows up
 * there. RestoredTable adds a way to lay cards down in the model and reload the scene from a save.
 */
#include <algorithm>
#include <cctype>

#include "TableFixture.h"
#include "table/UIDropCell.h"
#include "table/UIPhasesDropZone.h"

namespace Velmora::Testing {
namespace {

class TableScene : public TableFixture {};

// Card objects a dealt table shows: every hand card of the local seat, the discard pile and
// the deck card (opponents' hands are counts, not objects).
std::size_t ObjectsOfADeal(VelmoraGame& match) {
  // A fresh deal gives 10 + 1 + 1 = 12, whatever the number of seats.
  return match.players()[0]->Hand().size() + match.discardPile().size() + 1;
}

TEST_F(TableScene, SeatsAreBoundForEveryNumberOfPlayers) {
  for (int seats : {2, 3, 4}) {
    // Each pass loads the scene again, so views have to be fetched anew through seat() and not
    // kept from the pass before.
    Open(seats);
    for (int s = 0; s < 4; ++s) {
      UIPlayer& view = seat(s);
      // All four seat views exist in every match; those past the number of players stay unbound
      // with their root hidden.
      EXPECT_EQ(view.hasPlayer(), s < seats) << seats << " seats, seat " << s;
      EXPECT_EQ(view.playerRoot->activeSelf(), s < seats) << seats << " seats, seat " << s;
      if (s >= seats) continue;
      EXPECT_EQ(view.id(), s);
      const std::string& name = view.nameLabel->text;
      EXPECT_FALSE(name.empty());
      // The label carries a shortened name, six characters at most and without lower-case letters.
      EXPECT_LE(name.size(), 6u);
      EXPECT_TRUE(std::none_of(name.begin(), name.end(), [](char c) { return std::islower(c); }));
      if (s > 0) {
        EXPECT_EQ(view.handCardsCount->text, "10");
      }
    }
    EXPECT_EQ(seat(0).handCards.size(), 10u);
    EXPECT_TRUE(seat(0).isLocalPlayer());
    ASSERT_NE(table().topDeckCard(), nullptr);
    EXPECT_TRUE(table().topDeckCard()->cardFlipped());
    ASSERT_EQ(table().discardPile.size(), 1u);
    EXPECT_EQ(table().topDiscardPileCard()->card(), match().topDiscardPileCard());
    EXPECT_EQ(manager().liveCardObjects(), ObjectsOfADeal(match()));
  }
}

TEST_F(TableScene, CardObjectsGoBackToThePoolEveryHand) {
  Open(4);
  const std::size_t start = manager().liveCardObjects();
  // Live and resting objects together are all the pool has made, so this sum grows only if a later
  // deal needs a new object.
  const std::size_t made = start + manager().restingCardObjects();
  for (int hand = 0; hand < 50; ++hand) {
    Player& winner = *match().players()[1];
    // Seat 1 is given an empty hand and passed as the winner, which brings on the next deal
    // without playing the hand out.
    PlayerAccess::hand(winner).clear();
    match().CreateNewPhase(&winner);
    Frames(3);
    // An assertion here stops at the first hand that goes wrong, before the error piles up over
    // the following ones.
    ASSERT_EQ(manager().liveCardObjects(), ObjectsOfADeal(match())) << "hand " << hand;
  }
  EXPECT_EQ(manager().liveCardObjects(), start);
  EXPECT_EQ(manager().liveCardObjects() + manager().restingCardObjects(), made)
      << "no object is made once the first deal has its own";
}

// Every card object of a scene lives in the newest pool: the old scene's went with it.
TEST_F(TableScene, NoCardObjectOutlivesItsScene) {
  Open(4);
  for (int reload = 0; reload < 3; ++reload) {
    Game::isNewGame = true;
    engine.scenes->LoadScene(Game::GAMESCENENAME);
    Frames(40);
    // The search covers the engine's scenes while the pool counts only its own cards, so a
    // survivor of an earlier scene would raise the left side alone.
    EXPECT_EQ(engine.scenes->FindObjectsOfType<UICard>().size(), manager().liveCardObjects());
    EXPECT_EQ(manager().liveCardObjects(), ObjectsOfADeal(match()));
  }
}

// Unique ids of the card objects a row shows, in drawing order.
std::vector<int> ShownIDs(platform::RectTransform* row) {
  std::vector<int> ids;
  // A null row gives an empty list. Children that are hidden or have no card bound are passed
  // over.
  for (std::size_t i = 0; row && i < row->childCount(); ++i) {
    auto* card = row->GetChild(i)->GetComponent<UICard>();
    if (card && card->sceneObject()->activeSelf() && card->card())
      ids.push_back(card->card()->uniqueID());
  }
  return ids;
}
std::vector<int> IDs(const CardList& cards) {
  std::vector<int> ids;
  for (const CardPtr& c : cards) ids.push_back(c->uniqueID());
  return ids;
}

class RestoredTable : public TableFixture {
 protected:
  // Natural cards of one rank taken out of the deck.
  CardList FromDeck(CardRank rank, std::size_t count) {
    CardList taken;
    for (const CardPtr& c : match().deck->cards()) {
      // Cards are only collected in this loop and removed in the next one, since removing them
      // here would change the list being walked. If the deck runs short, fewer than `count` come
      // back.
      if (c->cardRank() == rank && !c->isWildCard() && taken.size() < count) taken.push_back(c);
    }
    for (const CardPtr& c : taken) match().RemoveCardFromDeck(*c);
    return taken;
  }
  // Seat `id` has laid down its first phase: two sets of three.
  void LayDown(int id, CardRank one, CardRank two) {
    Player& p = *match().players()[static_cast<std::size_t>(id)];
    // The cards come from the deck and go straight into the model, so the hands keep their size
    // and the present scene is not told. The seats show the piles only after a restore.
    PlayerAccess::pile(p, 0) = FromDeck(one, 3);
    PlayerAccess::pile(p, 1) = FromDeck(two, 3);
    PlayerAccess::SetCompleted(p, true);
  }
  // What the menu's continue does: the save is read as the scene starts again.
  void SaveAndRestore() {
    // The save has to come before the load, which replaces the match it is taken from.
    manager().gameManager().SaveOfflineGameToDisk();
    Game::saveLoadedGame = true;
    Game::isNewGame = false;
    engine.scenes->LoadScene(Game::GAMESCENENAME);
    Frames(30);
  }
};

TEST_F(RestoredTable, EveryCardObjectIsWhereTheModelHasTheCard) {
  Open(4);
  LayDown(0, CardRank::Three, CardRank::Nine);
  LayDown(2, CardRank::Five, CardRank::Eleven);
  // Two more discards make a pile of several cards, so that its order is tested as well.
  for (CardRank rank : {CardRank::Seven, CardRank::Twleve})
    match().MoveCardToDiscardPile(FromDeck(rank, 1).front());
  match().players()[1]->HitPlayerWithSkipCard();
  SaveAndRestore();

  ASSERT_NE(TableManager::instance, nullptr);
  ASSERT_NE(manager().gameManager().gameInstance(), nullptr);
  for (int s = 0; s < 4; ++s) {
    Player& p = *match().players()[static_cast<std::size_t>(s)];
    UIPhasesDropZone* zone = seat(s).curPhaseDropZone();
    ASSERT_NE(zone, nullptr) << "seat " << s;
    for (int part = 0; part < 2; ++part) {
      const CardList& pile = part == 0 ? p.buildPileStackOne() : p.buildPileStackTwo();
      // Lists are compared in order, card by card. Seats 1 and 3 have laid nothing down, so both
      // sides must be empty there.
      EXPECT_EQ(ShownIDs(zone->Part(part)->dropParent()), IDs(pile))
          << "seat " << s << ", part " << part;
    }
    if (s > 0) {
      EXPECT_EQ(seat(s).handCardsCount->text, std::to_string(p.handCardsCount())) << s;
    }
  }
  std::vector<int> hand = IDs(local().Hand());
  std::vector<int> shown = ShownIDs(seat(0).handCardsParent);
  // The seat may arrange its hand in an order of its own, so both lists are sorted and only their
  // contents compared.
  std::sort(hand.begin(), hand.end());
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, hand);
  EXPECT_EQ(ShownIDs(table().discardPileParent()), IDs(match().discardPile()));
  ASSERT_NE(table().topDeckCard(), nullptr);
  EXPECT_EQ(table().topDeckCard()->card(), match().topDeckCard());
  EXPECT_TRUE(seat(1)._skippedTurnIcon->activeSelf()) << "the seat hit keeps its mark";
  EXPECT_FALSE(seat(3)._skippedTurnIcon->activeSelf());
  // Two seats with two parts of three cards each: 2 * 2 * 3 = 12.
  const std::size_t piles = 12;
  EXPECT_EQ(manager().liveCardObjects(), ObjectsOfADeal(match()) + piles);
}

TEST_F(TableScene, LookUpsThatFindNothing) {
  Open(2);
  // Ids 2 and 3 have a seat view but no player in a match of two, and must be as unknown as -1 and
  // 99.
  for (int id : {-1, 2, 3, 99}) {
    EXPECT_EQ(table().FindPlayerWithID(id), nullptr) << id;
    EXPECT_EQ(table().GetPlayerCurrentDropZone(id), nullptr) << id;
    EXPECT_EQ(manager().FindUIPlayerWithID(id), nullptr) << id;
  }
  EXPECT_EQ(table().FindPlayerWithPlayfabID("nobody"), nullptr);
  // A view without a player answers every query with a neutral value instead of reaching for the
  // player it lacks.
  UIPlayer& unbound = seat(3);
  EXPECT_EQ(unbound.id(), -1);
  EXPECT_FALSE(unbound.canBeHitWithSkipCard());
  EXPECT_EQ(unbound.playfabID(), "");
  EXPECT_EQ(unbound.curPhaseDropZone(), nullptr);
  EXPECT_FALSE(unbound.isLocalPlayer());
  EXPECT_EQ(unbound.GetTopUICardFromTheBuildPile(0, true), nullptr);
}

TEST_F(TableScene, AHandShowsAtMostElevenObjects) {
  Open(2);
  CardList two = match().deck->GetRandomCards(2);
  // Raising the event by hand tests the view alone. Ten objects and two more would be 12, so
  // neither is added; the single card below brings the hand to exactly 11.
  local().onCardsAddedToHandEvent.Invoke(two, CardDragSourceType::Deck);
  EXPECT_EQ(seat(0).handCards.size(), 10u) << "a batch past 11 objects is ignored whole";
  CardList one = {two[0]};
  local().onCardsAddedToHandEvent.Invoke(one, CardDragSourceType::Deck);
  EXPECT_EQ(seat(0).handCards.size(), 11u);
}

TEST_F(TableScene, AnEmptyDrawFromAnEmptyDeckSaysSo) {
  Open(2);
  local().onCardsAddedToHandEvent.Invoke(CardList{}, CardDragSourceType::Deck);
  // Other toasts may have appeared while the scene opened, so only the latest one is looked at.
  EXPECT_TRUE(dialogs.toasts.empty() ||
              dialogs.toasts.back() != Game::GetLocTxt(LKeys::DECKISEMPTYMESSAGE));
  // The same empty batch is sent again, and only the emptied deck makes the difference: no cards
  // alone is not reason enough for the message.
  match().deck->cards().clear();
  local().onCardsAddedToHandEvent.Invoke(CardList{}, CardDragSourceType::Deck);
  ASSERT_FALSE(dialogs.toasts.empty());
  EXPECT_EQ(dialogs.toasts.back(), Game::GetLocTxt(LKeys::DECKISEMPTYMESSAGE));
  table().ShowDeckTopCard(match().topDeckCard(), true);
  EXPECT_EQ(table().topDeckCard(), nullptr) << "an empty deck shows no card";
}

TEST_F(TableScene, OnlyHandCardsCanBeDragged) {
  Open(2);
  LocalTurnWithDraw();
  // Both pile cards are made interactive first, so a drag that does not start is refused for where
  // the card lies and not because it is switched off.
  table().TopDeckCardToggleInteractive(true);
  table().TopDiscardPileCardToggleInteractive(true);
  Frames(10);
  std::vector<UICard*> piles = {table().topDeckCard(), table().topDiscardPileCard()};
  for (UICard* card : piles) {
    platform::RectTransform* home = card->rect()->parentRect();
    ui.events().InjectDrag(ScreenPoint(card->rect()), {640, 500}, 6);
    Frames(2);
    EXPECT_FALSE(card->draggingCard());
    EXPECT_EQ(card->rect()->parentRect(), home);
  }
}

TEST_F(TableScene, ARefusedDropGoesBackToItsPlace) {
  Open(2);
  LocalTurnWithDraw();
  Frames(10);
  // A card from the middle of the hand, so that coming back at either end would be noticed.
  UICard* card = seat(0).handCards[3];
  const std::size_t sibling = card->rect()->GetSiblingIndex();
  const platform::Vector2 home = card->rect()->anchoredPosition();
  ui.events().InjectDrag(ScreenPoint(card->rect()), {640, 560}, 6);
  Frames(10);
  EXPECT_EQ(card->rect()->parentRect(), seat(0).handCardsParent);
  EXPECT_EQ(card->rect()->GetSiblingIndex(), sibling);
  // Exact equality is wanted: a card left slightly off its place would drift a little more with
  // each refused drop.
  EXPECT_EQ(card->rect()->anchoredPosition(), home);
  EXPECT_TRUE(card->isInteractive());
  EXPECT_EQ(seat(0).handCards.size(), 10u);
}

TEST_F(TableScene, TheTimerEndingADragSendsTheCardHomeUntouchable) {
  Open(2);
  LocalTurnWithDraw();
  Frames(10);
  UICard* card = seat(0).handCards[0];
  const platform::Vector2 from = ScreenPoint(card->rect());
  ui.events().InjectPointerDown(from);
  // Moves without a release keep the drag open, here up to 200 above the press, so the timer can
  // end it.
  for (int i = 1; i <= 5; ++i)
    ui.events().InjectPointerMove(from + platform::Vector2(0, 40.0f * i));
  Frames(2);
  ASSERT_TRUE(card->draggingCard());
  // A tick of 0 means the time is up. The 6 frames after it are 0.2 s, enough for the 0.1 s way
  // home.
  local().onTimerTickEvent.Invoke(0);
  Frames(6);
  EXPECT_EQ(card->rect()->parentRect(), seat(0).handCardsParent) << "home within 0.1 s";
  EXPECT_FALSE(card->isInteractive());
  // The player's finger comes up after the drag is already over. This late release must neither
  // drop the card nor make it interactive again.
  ui.events().InjectPointerUp(from + platform::Vector2(0, 200));
  Frames(6);
  EXPECT_EQ(card->rect()->parentRect(), seat(0).handCardsParent);
  EXPECT_FALSE(card->isInteractive()) << "the release changes nothing more";
}

TEST_F(TableScene, ADiscardByDragIsTakenByTheMatch) {
  Open(2);
  LocalTurnWithDraw();
  Frames(10);
  UICard* card = seat(0).handCards[2];
  const CardPtr model = card->card();
  ui.events().InjectDrag(ScreenPoint(card->rect()), ScreenPoint(table().discardPileParent()), 8);
  Frames(40);
  EXPECT_EQ(match().topDiscardPileCard(), model);
  // The very object that was dragged becomes the top of the pile; no second one is made for the
  // same card.
  EXPECT_EQ(table().topDiscardPileCard(), card);
  EXPECT_EQ(seat(0).handCards.size(), 9u);
  EXPECT_EQ(local().handCardsCount(), 9);
  // A second discard in the same turn is refused, and the card goes home.
  UICard* next = seat(0).handCards[0];
  // Switched on by hand so the drag can begin even if the first discard turned the hand off,
  // leaving the refusal to the turn's rules.
  next->ToggleInteractive(true);
  ui.events().InjectDrag(ScreenPoint(next->rect()), ScreenPoint(table().discardPileParent()), 8);
  Frames(10);
  EXPECT_EQ(local().handCardsCount(), 9);
}

TEST_F(TableScene, ADragPreviewsTheLeftCellOfEachEmptyPart) {
  Open(2);
  LocalTurnWithDraw();
  Frames(10);
  UICard* card = seat(0).handCards[0];
  // Ends on the last card that is not a Skip, and falls back to the first card if there is no
  // other.
  for (UICard* c : seat(0).handCards) {
    if (c->card()->cardRank() != CardRank::Skip) card = c;
  }
  const platform::Vector2 from = ScreenPoint(card->rect());
  ui.events().InjectPointerDown(from);
  for (int i = 1; i <= 4; ++i)
    ui.events().InjectPointerMove(from + platform::Vector2(0, 30.0f * i));
  Frames(2);
  UIPhasesDropZone* zone = seat(0).curPhaseDropZone();
  ASSERT_NE(zone, nullptr);
  for (int part = 0; part < 2; ++part) {
    EXPECT_TRUE(zone->Part(part)->uiDropCellLeft()->isActive()) << part;
    EXPECT_FALSE(zone->Part(part)->uiDropCellRight()->isActive()) << part;
  }
  EXPECT_TRUE(table().disacrdPileHightlight->activeSelf());
  // Released where it was pressed, so the card lands on no cell and the previews can only vanish
  // because the drag ended.
  ui.events().InjectPointerUp(from);
  Frames(2);
  EXPECT_FALSE(zone->Part(0)->uiDropCellLeft()->isActive()) << "cells hide at the drag's end";
}

// The panel's cover holds the table off while it shows, lets the first turn be played while it
// fades out, and shown again halfway out, it blocks and darkens fully again.
TEST_F(TableScene, ACoverFadingOutLetsTheTableBePressed) {
  Open(2);
  // Casts a ray at the deck card and climbs from whatever it hits to the root, as the hit may be a
  // child of the cover. Hitting nothing counts as not covered.
  auto coverHit = [this] {
    platform::Graphic* hit = ui.Raycast(ScreenPoint(table().topDeckCard()->rect()));
    for (platform::SceneObject* o = hit ? hit->sceneObject() : nullptr; o; o = o->parent()) {
      if (o == table()._semiTransparentBlackScreen->sceneObject()) return true;
    }
    return false;
  };
  table().ToggleSemiTransparentBlackoutScreen(true, 0.5f);
  // 20 frames are about 0.67 s, past the end of the 0.5 s fade.
  Frames(20);
  EXPECT_TRUE(coverHit());
  table().ToggleSemiTransparentBlackoutScreen(false, 0.5f);
  // Only 0.1 s of the 0.5 s fade has gone by: the cover is still active, yet presses must already
  // pass through it.
  Frames(3);
  ASSERT_TRUE(table()._semiTransparentBlackScreen->sceneObject()->activeSelf());
  EXPECT_FALSE(coverHit());
  table().ToggleSemiTransparentBlackoutScreen(true, 0.5f);
  Frames(20);
  EXPECT_TRUE(coverHit()) << "shown again, it blocks again";
  // The fade-out was broken off partway, and the new fade-in must still end at full alpha and not
  // at the value it started from.
  EXPECT_FLOAT_EQ(table()._semiTransparentBlackScreen->alpha, 1) << "and comes back whole";
}

}  // namespace
}  // namespace Velmora::Testing
