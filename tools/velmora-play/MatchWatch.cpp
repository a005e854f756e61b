/*
 * Checks the rules of a running match from outside, once per frame, and writes each breach to
 * violations. Frame compares the match with what it remembered from the frame before: another deck
 * means a new hand, and a newly started turn sets off the checks of the model and of the table's
 * objects. It only reads the match, so it has to be called often enough to see each turn start.
 */
#include "MatchWatch.h"

#include <algorithm>
#include <set>
#include <sstream>

#include "PlayTable.h"
#include "match/Deck.h"
#include "match/Player.h"
#include "match/VelmoraGame.h"
#include "table/TableManager.h"
#include "table/UICard.h"
#include "table/UIPlayer.h"
#include "table/UIVelmoraGame.h"

namespace Velmora::play {

namespace {

// A multiset, so a card held twice differs from a card held once.
std::multiset<int> Ids(const CardList& cards) {
  std::multiset<int> ids;
  for (const CardPtr& c : cards) ids.insert(c->uniqueID());
  return ids;
}

std::multiset<int> Ids(const std::vector<UICard*>& objects) {
  std::multiset<int> ids;
  // An object without a card counts as -1 rather than being skipped, so it still shows up in the
  // comparison.
  for (UICard* o : objects) ids.insert(o->card() ? o->card()->uniqueID() : -1);
  return ids;
}

}  // namespace

void MatchWatch::Frame() {
  VelmoraGame* match = _table.match();
  if (!match || !match->deck) return;
  // A new match clears what was remembered. With _hand null, CheckNewHand does not compare its
  // seats with those of the match before.
  if (match != _match) {
    _match = match;
    _hand = nullptr;
    _playing = -1;
  }
  // Has to come before _seats is refilled, because CheckNewHand needs the phases from the previous
  // frame.
  if (match->deck.get() != _hand) CheckNewHand(*match);
  _seats.clear();
  for (const PlayerPtr& p : match->players())
    _seats.push_back({p->currentGamePhase(), p->didCompleteCurPhase()});
  Player* current = match->currentPlayer();
  const int playing = current ? current->id() : -1;
  const bool started = current && current->playerTurnStarted();
  // True once per turn: when the same seat goes from not started to started, or when another seat
  // is found already started. Later frames of that turn match both remembered values and are
  // passed over.
  if (started && (playing != _playing || !_started)) CheckTurnStart(*match, *current);
  _playing = playing;
  _started = started;
}

void MatchWatch::CheckNewHand(VelmoraGame& match) {
  // The seats as the last frame of the hand before saw them: each goes up one phase exactly
  // when it had laid its phase down.
  if (_hand && _seats.size() == match.players().size() && !match.isGameOver()) {
    for (std::size_t i = 0; i < _seats.size(); ++i) {
      const int before = static_cast<int>(_seats[i].phase);
      const int now = static_cast<int>(match.players()[i]->currentGamePhase());
      // Phases count from 0 here and from 1 in the message. A seat at 2 that laid its phase down
      // must now be at 3; if it is still at 2, the report says it went from phase 3 to 3.
      if (now != before + (_seats[i].laidDown ? 1 : 0)) {
        Report("seat " + std::to_string(i) + " went from phase " + std::to_string(before + 1) +
               " to " + std::to_string(now + 1));
      }
    }
  }
  // Set even when the comparison was skipped, so each deck is handled once.
  _hand = match.deck.get();
}

void MatchWatch::CheckTurnStart(VelmoraGame& match, const Player& starting) {
  // Raised before the checks, so their reports carry this turn's number; a report from
  // CheckNewHand carries the number of the last turn checked.
  ++turnStarts;
  if (match.isGameOver()) Report("seat " + std::to_string(starting.id()) + "'s turn after the end");
  CheckModel(match);
  CheckTable(match);
}

// Every card must be in exactly one place: deck, discard pile, a hand or a build pile. Total and
// distinct ids are both counted, because a card in two places raises only the total, while a lost
// card lowers both.
void MatchWatch::CheckModel(VelmoraGame& match) {
  std::set<int> ids;
  int cards = 0;
  auto take = [&](const CardList& list) {
    for (const CardPtr& c : list) {
      ids.insert(c->uniqueID());
      ++cards;
    }
  };
  take(match.deck->cards());
  take(match.discardPile());
  int playing = 0;
  for (const PlayerPtr& p : match.players()) {
    take(p->Hand());
    take(p->buildPileStackOne());
    take(p->buildPileStackTwo());
    // A wild may stand for a value in a build pile, so only the hands are checked for this.
    for (const CardPtr& c : p->Hand()) {
      if (c->isWildCard() &&
          (c->cardRank() != CardRank::Wild || c->cardColor() != CardColors::Black))
        Report("a wild in seat " + std::to_string(p->id()) + "'s hand stands for a value");
    }
    if (p->isMyTurn()) ++playing;
    if (!p->isMyTurn() && p->playerTurnStarted())
      Report("seat " + std::to_string(p->id()) + " has a started turn out of its turn");
  }
  if (cards != Deck::kCardsPerDeck || static_cast<int>(ids.size()) != Deck::kCardsPerDeck)
    Report(std::to_string(cards) + " cards with " + std::to_string(ids.size()) + " distinct ids");
  if (playing != 1) Report(std::to_string(playing) + " seats have the turn");
}

void MatchWatch::CheckTable(VelmoraGame& match) {
  TableManager* manager = _table.manager();
  UIVelmoraGame* view = _table.table();
  if (!manager || !view) return;
  // Adds up the card objects that have a reason to exist, to be held against the manager's live
  // count at the end.
  std::size_t inView = 1;  // the deck card
  for (const PlayerPtr& p : match.players()) {
    UIPlayer* seat = manager->FindUIPlayerWithID(p->id());
    if (!seat) {
      Report("no seat shows seat " + std::to_string(p->id()));
      // This seat's objects are then missing from inView, so the live count may be reported as
      // well.
      continue;
    }
    // The other seats' hands are neither compared nor counted in inView.
    if (p->isLocalPlayer()) {
      if (Ids(seat->handCards) != Ids(p->Hand()))
        Report("seat 0's hand objects are not its hand (" + std::to_string(seat->handCards.size()) +
               " objects, " + std::to_string(p->handCardsCount()) + " cards)");
      inView += seat->handCards.size();
    }
    // Pointers, so the lists are not copied and both piles can share one loop.
    const std::pair<const std::vector<UICard*>*, const CardList*> piles[] = {
        {&seat->buildPileOne, &p->buildPileStackOne()},
        {&seat->buildPileTwo, &p->buildPileStackTwo()}};
    for (const auto& [objects, cards] : piles) {
      if (Ids(*objects) != Ids(*cards))
        Report("seat " + std::to_string(p->id()) + " shows " + std::to_string(objects->size()) +
               " pile objects for " + std::to_string(cards->size()) + " cards");
      inView += objects->size();
    }
  }
  UICard* top = view->topDiscardPileCard();
  CardPtr modelTop = match.topDiscardPileCard();
  // Two empty piles agree, as both sides are then null.
  if ((top ? top->card() : nullptr) != modelTop) Report("the discard pile shows another top card");
  inView += view->discardPile.size();
  // Only a surplus is reported, which points to objects left behind; fewer live objects than
  // inView pass unnoticed.
  if (manager->liveCardObjects() > inView)
    Report(std::to_string(manager->liveCardObjects()) + " card objects live for " +
           std::to_string(inView) + " in view");
}

void MatchWatch::Report(const std::string& what) {
  std::ostringstream out;
  // The time is cut to whole seconds, so 12.9 is written as 12.
  out << "turn " << turnStarts << " at " << static_cast<int>(_table.now()) << " s: " << what;
  violations.push_back(out.str());
}

}  // namespace Velmora::play
