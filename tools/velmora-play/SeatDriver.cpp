/*
 * Plays seat 0 with injected pointer events and checks in the match that they did what was meant.
 * Drive waits for a turn and hands it to PlayTurn, which draws, lays the phase, lays further cards
 * and ends with a skip or a discard, asking between the steps whether the turn still stands. The
 * choices come from the MoveChoice functions; the gestures take a Meant, which holds the cell to
 * aim at, the condition that proves success and the words for the log. A gesture that fails is
 * logged through Refused. The player is kept as a weak pointer, since the match may go away while
 * a coroutine waits.
 */
#include "SeatDriver.h"

#include <algorithm>
#include <sstream>

#include "MoveChoice.h"
#include "PlayTable.h"
#include "match/GameRules.h"
#include "match/Player.h"
#include "match/VelmoraGame.h"
#include "platform/ui/EventSystem.h"
#include "table/TableManager.h"
#include "table/UICard.h"
#include "table/UIDropCell.h"
#include "table/UIPhaseCompleteTable.h"
#include "table/UIPhasesDropZone.h"
#include "table/UIPlayer.h"
#include "table/UIVelmoraGame.h"
#include "ui/UIButton.h"

namespace Velmora::play {

using platform::NextFrame;
using platform::RectTransform;
using platform::Vector2;

namespace {

// How far a press moves before the drag starts (past the event system's threshold), and the
// steps of the way to the target.
constexpr float kLift = 16;
constexpr int kDragSteps = 4;
// Frames a drag may wait for its cell to come to rest.
constexpr int kCellSettleFrames = 12;
// A person's pause before the first move of a turn.
constexpr double kThinkSeconds = 0.4;

// Written as rank/color#id, so rank 5, color 2 and id 37 read "5/2#37".
std::string Describe(const CardPtr& card) {
  if (!card) return "no card";
  std::ostringstream out;
  out << static_cast<int>(card->cardRank()) << "/" << static_cast<int>(card->cardColor()) << "#"
      << card->uniqueID();
  return out.str();
}

bool HoldsCard(const CardList* cards, int uniqueID) {
  return cards && IndexOfUniqueID(*cards, uniqueID) >= 0;
}

// The cell of a part that shows for the dragged card, the wanted end first.
RectTransform* ShownCell(UIPhasesDropZone* zone, int part, DropCellSides wanted) {
  PhaseDropZone* p = zone ? zone->Part(part) : nullptr;
  if (!p) return nullptr;
  UIDropCell* first = wanted == DropCellSides::Right ? p->uiDropCellRight() : p->uiDropCellLeft();
  UIDropCell* second = wanted == DropCellSides::Right ? p->uiDropCellLeft() : p->uiDropCellRight();
  // A cell that isn't active can't take the card, so the other end serves when the wanted one is
  // hidden. Null means that neither shows.
  for (UIDropCell* cell : {first, second}) {
    if (cell && cell->isActive()) return cell->GetComponent<RectTransform>();
  }
  return nullptr;
}

}  // namespace

void SeatDriver::Start() {
  StartRoutine("Drive", [this](Token token) { return Drive(std::move(token)); });
}

platform::Task<> SeatDriver::Drive(Token token) {
  // The address of the current hand's deck, kept for comparison alone. A different deck means a
  // new hand, and the list of cards thrown in the old one no longer applies.
  const void* hand = nullptr;
  for (;;) {
    co_await NextFrame(token);
    if (!MyTurnToPlay()) continue;
    VelmoraGame* match = table->match();
    if (match->deck.get() != hand) {
      hand = match->deck.get();
      _thrown.clear();
    }
    // Set anew for each turn, because a rematch brings new player objects.
    _me = table->local()->weak_from_this();
    co_await PlayTurn(token);
    // Keeps the finished turn from being played a second time while the match passes it on. After
    // 10 seconds the loop polls again, and MyTurnToPlay decides.
    std::function<bool()> over = [this] { return !StillMyTurn(); };
    co_await Until(std::move(over), 10, token);
  }
}

// The condition for starting a turn, stricter than StillMyTurn: the turn must not have been played
// yet, no panel may cover the table, and the hand's objects must exist.
bool SeatDriver::MyTurnToPlay() const {
  Player* me = table->local();
  VelmoraGame* match = table->match();
  UIPlayer* seat = table->seat(0);
  return me && match && seat && !match->isGameOver() && me->isMyTurn() && me->playerTurnStarted() &&
         !me->playedCurrentTurn() && !UIPhaseCompleteTable::showingPanel &&
         !seat->handCards.empty();
}

// Comparing with the table's present local player catches a match that was replaced during a wait.
// An empty hand counts as the end of the turn, because there is nothing left to play.
bool SeatDriver::StillMyTurn() const {
  Player* me = _me.lock().get();
  VelmoraGame* match = table->match();
  return me && me == table->local() && match && !match->isGameOver() && me->isMyTurn() &&
         me->playerTurnStarted() && !me->Hand().empty();
}

platform::Task<> SeatDriver::PlayTurn(Token token) {
  co_await platform::WaitForSeconds(kThinkSeconds, token);
  co_await Draw(token);
  if (!StillMyTurn()) co_return;
  // The drawn card is still on its way into the hand; staging begins when the cards have come to
  // rest.
  co_await Settle(token);
  if (!_me.lock()->didCompleteCurPhase()) co_await LayPhase(token);
  if (!StillMyTurn()) co_return;
  // Asked again rather than in an else branch, since LayPhase may just have put the phase down and
  // the same turn may then go on to the piles.
  if (_me.lock()->didCompleteCurPhase()) {
    co_await LayOnPiles(token);
    if (!StillMyTurn()) co_return;
    // With its phase down, the computer throws a skip at a seat that laid down too.
    Player* me = _me.lock().get();
    const CardList& hand = me->Hand();
    // There is no wait between finding the skip and reading its id, so the iterator can't be
    // outdated by a change to the hand.
    auto skip = std::find_if(hand.begin(), hand.end(),
                             [](const CardPtr& c) { return c->cardRank() == CardRank::Skip; });
    Player* target = SkipTarget(*me, *table->match(), true);
    if (skip != hand.end() && target) {
      // A skip that didn't take leaves the turn open, and it goes on to the ordinary discard.
      if (co_await PlaySkip((*skip)->uniqueID(), target, token)) co_return;
    }
  }
  if (!StillMyTurn()) co_return;
  co_await Discard(token);
}

platform::Task<> SeatDriver::Draw(Token token) {
  UIVelmoraGame* view = table->table();
  // Either pile is enough to go on. The wait ends after 2 seconds in any case, and what can be
  // drawn is looked at afresh below.
  std::function<bool()> pileReady = [view] {
    UICard* deck = view->topDeckCard();
    UICard* top = view->topDiscardPileCard();
    return (deck && deck->isInteractive()) || (top && top->isInteractive());
  };
  co_await Until(std::move(pileReady), 2, token);
  Player* me = _me.lock().get();
  // The player may have gone or have drawn during the wait, and a second tap would then be wrong.
  if (!me || me->didTakeCardInMyTurn()) co_return;
  const int before = me->handCardsCount();
  UICard* top = view->topDiscardPileCard();
  UICard* deck = view->topDeckCard();
  // The discard has to be touchable before the analysis is asked. With no deck card to tap, it is
  // taken without asking whether it is useful.
  const bool discard =
      top && top->isInteractive() && (!deck || DrawsTheDiscard(*me, *table->match(), _thrown));
  UICard* target = discard ? top : deck;
  if (!target) co_return;
  std::weak_ptr<Player> weak = _me;
  Meant meant;
  // Both signs are required: the flag for a card taken and a hand grown by exactly one, for
  // example from 10 to 11.
  meant.taken = [weak, before] {
    auto p = weak.lock();
    return p && p->didTakeCardInMyTurn() && p->handCardsCount() == before + 1;
  };
  meant.what = discard ? "draw the discard " + Describe(top->card()) : "draw from the deck";
  co_await Tap(target->rect(), std::move(meant), token);
}

platform::Task<> SeatDriver::LayPhase(Token token) {
  Player* me = _me.lock().get();
  std::optional<PhasePlan> plan = PhaseToLay(*me);
  if (!plan) co_return;
  // From here on the plan is carried as ids. The card objects on the table are looked up by id
  // when they are dragged, after waits in which they may have moved.
  auto ids = [](const CardList& cards) {
    std::vector<int> out;
    for (const CardPtr& c : cards) out.push_back(c->uniqueID());
    return out;
  };
  const std::vector<int> one = ids(plan->partOne), two = ids(plan->partTwo);
  const int size = me->handCardsCount();
  if (!co_await StagePhase(one, two, token)) co_return;
  co_await Moment("staging", token);
  UIPlayer* seat = table->seat(0);
  std::weak_ptr<Player> weak = _me;
  // Cleared before the press, so one setting gives one cancel.
  if (cancelOnce) {
    cancelOnce = false;
    Meant cancel;
    // Staged cards leave the hand, so success shows as the old count and an empty first part: 11
    // cards with 6 staged leave 5, and a cancel brings back 11. The same ids are then staged once
    // more.
    cancel.taken = [weak, size] {
      auto p = weak.lock();
      return p && p->handCardsCount() == size && p->buildPileStackOne().empty();
    };
    cancel.what = "cancel the staging";
    co_await Press(seat->confirmBuildPileButtonPanel->FindChild("Cancel"), std::move(cancel),
                   token);
    co_await Settle(token);
    if (!co_await StagePhase(one, two, token)) co_return;
  }
  Meant confirm;
  confirm.taken = [weak] {
    auto p = weak.lock();
    return p && p->didCompleteCurPhase();
  };
  confirm.what = "confirm the phase";
  const bool laid =
      co_await Press(seat->confirmBuildPileButton->sceneObject(), std::move(confirm), token);
  if (!laid) co_return;
  co_await platform::WaitForSeconds(0.6, token);
  co_await Moment("confirmed", token);
}

// The lists come by value because the coroutine keeps them in its own frame across the waits. An
// empty second list means a phase of one part.
platform::Task<bool> SeatDriver::StagePhase(std::vector<int> one, std::vector<int> two,
                                            Token token) {
  if (!co_await StagePart(one, 0, token)) co_return false;
  if (!two.empty() && !co_await StagePart(two, 1, token)) co_return false;
  UIPlayer* seat = table->seat(0);
  // The panel being up is not enough: the button must also be enabled before the confirming press.
  std::function<bool()> ready = [seat] {
    return seat->confirmBuildPileButtonPanel->activeSelf() &&
           seat->confirmBuildPileButton->state() == OvraUiFramework::UIButton::ButtonState::Enabled;
  };
  const bool offered = co_await Until(std::move(ready), 1.5, token);
  if (!offered) Refused("stage the phase: the confirm button did not come");
  co_return offered;
}

platform::Task<bool> SeatDriver::StagePart(std::vector<int> ids, int part, Token token) {
  auto [kindOne, kindTwo] = Game::GetGamePhaseType(_me.lock()->currentGamePhase());
  const bool run = (part == 0 ? kindOne : kindTwo) == BuildPhaseType::Run;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const int id = ids[i];
    // A run grows from its low end to the right; a set takes a card at either end.
    const DropCellSides wanted = run && i > 0 ? DropCellSides::Right : DropCellSides::Left;
    Meant meant = OntoPile(_me, id, part, wanted,
                           "stage #" + std::to_string(id) + " on part " + std::to_string(part));
    if (!co_await DragCard(id, std::move(meant), token)) co_return false;
    // The remaining hand cards may shift after a card has left, and the next drag needs them at
    // rest.
    co_await Settle(token);
  }
  co_return true;
}

// Both conditions hold a weak owner and look things up when they are called. The target in
// particular can't be fixed beforehand, because cells show for a card that is already being
// dragged. Success means that the card's id is in the part's pile, at whichever end it went.
SeatDriver::Meant SeatDriver::OntoPile(std::weak_ptr<Player> owner, int uniqueID, int part,
                                       DropCellSides side, std::string what) const {
  PlayTable* t = table;
  Meant meant;
  meant.target = [t, owner, part, side] {
    auto p = owner.lock();
    TableManager* m = t->manager();
    return p && m ? ShownCell(m->GetPlayerCurPhaseDropZone(p->id()), part, side) : nullptr;
  };
  meant.taken = [owner, uniqueID, part] {
    auto p = owner.lock();
    return p && HoldsCard(p->GetBuildPile(part), uniqueID);
  };
  meant.what = std::move(what);
  return meant;
}

platform::Task<> SeatDriver::LayOnPiles(Token token) {
  bool hitShown = false;
  // The move is worked out again on each round, as the last one changed the hand and a pile. The
  // guard caps the loop at 40 cards.
  for (int guard = 0; guard < 40 && StillMyTurn(); ++guard) {
    Player* me = _me.lock().get();
    std::optional<PileMove> move = NextPileMove(*me, *table->match());
    if (!move) co_return;
    // What is needed after the drag is copied out of the move here, with the owner as a weak
    // pointer.
    std::weak_ptr<Player> owner = move->owner->weak_from_this();
    const int id = move->card->uniqueID(), part = move->part;
    const DropCellSides side = move->side;
    const bool hit = move->owner != me;
    Meant meant = OntoPile(owner, id, part, side,
                           "lay " + Describe(move->card) + " on seat " +
                               std::to_string(move->owner->id()) + " part " + std::to_string(part));
    // Stopping here keeps a refused move from being offered again on the next round.
    if (!co_await DragCard(id, std::move(meant), token)) co_return;
    // One picture request per call is enough, and cards laid on seat 0's own parts don't count as
    // a hit.
    if (hit && !hitShown) {
      hitShown = true;
      co_await platform::WaitForSeconds(0.5, token);
      co_await Moment("hit", token);
    }
    co_await Settle(token);
  }
}

// Answers whether the skip took effect, by one of three ways: dropped on the target's cell,
// dropped on the discard pile with a single possible target, or dropped there and followed by a
// press on the target's button.
platform::Task<bool> SeatDriver::PlaySkip(int skipID, Player* target, Token token) {
  VelmoraGame* match = table->match();
  TableManager* manager = table->manager();
  UIPlayer* seat = manager && target ? manager->FindUIPlayerWithID(target->id()) : nullptr;
  if (!match || !seat) co_return false;
  // Counts the seats the match could offer as targets, which decides whether dropping the skip on
  // the pile leads to a choice.
  int hittable = 0;
  for (const PlayerPtr& p : match->players()) {
    if (p.get() != _me.lock().get() && p->canBeHitWithSkipCard()) ++hittable;
  }
  std::weak_ptr<Player> weakTarget = target->weak_from_this();
  std::function<bool()> targetHit = [weakTarget] {
    auto p = weakTarget.lock();
    return p && p->hitWithSkipCard();
  };
  const std::string what = "skip seat " + std::to_string(target->id());
  // Every other skip goes onto the target's own skip cell; the rest onto the discard pile.
  if (++_skipsPlayed % 2 == 0) {
    Meant onCell{[seat] { return seat->_skipDropCell->GetComponent<RectTransform>(); }, targetHit,
                 what + " by its cell"};
    co_return co_await DragCard(skipID, std::move(onCell), token);
  }
  UIPlayer* local = table->seat(0);
  std::weak_ptr<Player> weak = _me;
  // Going out with the skip ends the hand: nobody is left to choose.
  const bool goesOut = _me.lock()->handCardsCount() == 1;
  const bool chooses = hittable > 1 && !goesOut;
  Meant onPile;
  onPile.target = [local] { return local->_uiDiscardDropCell->GetComponent<RectTransform>(); };
  // What proves the drop depends on the case: an empty hand when it was the last card, a player
  // waiting to choose when several seats can be hit, or else the target already hit.
  onPile.taken = [weak, targetHit, chooses, goesOut] {
    auto p = weak.lock();
    if (p && goesOut) return p->Hand().empty();
    return p && (chooses ? p->skipAwaitsTarget() : targetHit());
  };
  onPile.what = what + " from the discard pile";
  const bool dropped = co_await DragCard(skipID, std::move(onPile), token);
  // Without a choice the drop was the whole move, so its result is the answer.
  if (!dropped || !chooses) co_return dropped;
  std::function<bool()> offered = [seat] { return seat->skipButton->activeSelf(); };
  co_await Until(std::move(offered), 1, token);
  co_await Moment("skip-choice", token);
  // The target is null because Press is given the button itself and reads just the condition and
  // the words.
  Meant choice{nullptr, targetHit, what + " with its button"};
  co_return co_await Press(seat->skipButton, std::move(choice), token);
}

platform::Task<> SeatDriver::Discard(Token token) {
  Player* me = _me.lock().get();
  VelmoraGame* match = table->match();
  CardPtr card = CardToDiscard(*me, *match);
  if (!card) {
    Refused("discard: the hand holds nothing that may be thrown");
    co_return;
  }
  // CardToDiscard hands back a Skip only when some seat can be hit, so the same search finds a
  // target here.
  if (card->cardRank() == CardRank::Skip) {
    Player* target = SkipTarget(*me, *match, false);
    co_await PlaySkip(card->uniqueID(), target, token);
    co_return;
  }
  const int id = card->uniqueID();
  // Noted before the drag starts; DrawsTheDiscard uses the list on later turns to leave these
  // cards on the pile.
  _thrown.push_back(id);
  UIPlayer* local = table->seat(0);
  PlayTable* t = table;
  Meant meant;
  meant.target = [local] { return local->_uiDiscardDropCell->GetComponent<RectTransform>(); };
  // The match is fetched again at the time of the check, so the condition doesn't rely on a
  // pointer from before the drag.
  meant.taken = [t, id] {
    VelmoraGame* m = t->match();
    CardPtr top = m ? m->topDiscardPileCard() : nullptr;
    return top && top->uniqueID() == id;
  };
  meant.what = "discard " + Describe(card);
  co_await DragCard(id, std::move(meant), token);
}

// Presses the card, lifts it past the drag threshold, moves to the cell and releases, then asks
// the match once whether the card was taken. The target is looked up after the lift, because that
// is when the cells appear.
platform::Task<bool> SeatDriver::DragCard(int uniqueID, Meant meant, Token token) {
  ++log->drags;
  std::function<bool()> ready = [this, uniqueID] {
    UICard* c = HandObject(uniqueID);
    return c && c->isInteractive() && !c->tweeningCard() && !c->tweeningFlipCard();
  };
  // Running out of time is not yet a failure: a card that can be touched is tried even if it still
  // moves, and the test below catches the rest.
  co_await Until(std::move(ready), 2, token);
  UICard* card = HandObject(uniqueID);
  if (!card || !card->isInteractive()) {
    Refused(meant.what + ": the card is not there to take");
    co_return false;
  }
  platform::EventSystem& events = table->ui.events();
  const Vector2 from = ScreenPoint(card->rect());
  const Vector2 lifted = from + Vector2(0, kLift);
  events.InjectPointerDown(from);
  events.InjectPointerMove(lifted);
  co_await NextFrame(token);
  // If the lift didn't start a drag, no target is looked for. The pointer then travels back to
  // where it pressed, as to still equals from.
  RectTransform* cell = card->draggingCard() ? meant.target() : nullptr;
  // The cells slide to their places as the drag begins: the hand follows the one it aims at.
  Vector2 to = from;
  for (int step = 1; step <= kDragSteps; ++step) {
    if (cell) to = ScreenPoint(cell);
    // With four steps the pointer covers a quarter, a half, three quarters and then the whole way.
    // The aim is read anew before each step, so the last one lands where the cell was at that
    // moment.
    events.InjectPointerMove(Vector2::Lerp(lifted, to, static_cast<float>(step) / kDragSteps));
    co_await NextFrame(token);
  }
  // Follows the cell until its centre stays put between two frames, for 12 frames at most. Without
  // a cell the loop doesn't run.
  for (int frame = 0; cell && frame < kCellSettleFrames && ScreenPoint(cell) != to; ++frame) {
    to = ScreenPoint(cell);
    events.InjectPointerMove(to);
    co_await NextFrame(token);
  }
  // Released even when no cell showed, so that the next gesture doesn't begin with the pointer
  // still down.
  events.InjectPointerUp(to);
  co_await NextFrame(token);
  // Checked one frame after the release, with no further wait, unlike a tap or a press.
  const bool ok = cell && meant.taken();
  if (!ok) Refused(meant.what + (cell ? "" : ": no cell showed for it"));
  co_return ok;
}

platform::Task<bool> SeatDriver::Tap(RectTransform* target, Meant meant, Token token) {
  ++log->taps;
  table->ui.events().InjectClick(ScreenPoint(target));
  // The match may need some frames to act on the click, so the condition gets half a second to
  // come true.
  const bool ok = co_await Until(meant.taken, 0.5, token);
  if (!ok) Refused(meant.what);
  co_return ok;
}

platform::Task<bool> SeatDriver::Press(platform::SceneObject* button, Meant meant, Token token) {
  ++log->presses;
  // activeInHierarchy is also false when a parent of the button is hidden, where a click would
  // find nothing.
  if (!button || !button->activeInHierarchy()) {
    Refused(meant.what + ": the button is not there");
    co_return false;
  }
  table->ui.events().InjectClick(ScreenPoint(button->GetComponent<RectTransform>()));
  const bool ok = co_await Until(meant.taken, 1, token);
  if (!ok) Refused(meant.what);
  co_return ok;
}

platform::Task<> SeatDriver::Moment(const char* name, Token token) {
  // With no listener no frame is spent either, so the play runs on without the pause.
  if (!log->moment) co_return;
  log->moment(name);
  // The picture is the frame that ends now, before the next move begins.
  co_await NextFrame(token);
}

platform::Task<bool> SeatDriver::Until(std::function<bool()> condition, double seconds,
                                       Token token) {
  const double end = table->now() + seconds;
  // The condition is tested before the clock, so one that already holds costs no frame, and one
  // that comes true on the last frame still counts. The time is the table's virtual clock.
  while (!condition()) {
    if (table->now() >= end) co_return false;
    co_await NextFrame(token);
  }
  co_return true;
}

platform::Task<> SeatDriver::Settle(Token token) {
  UIPlayer* seat = table->seat(0);
  std::function<bool()> settled = [seat] {
    // An empty hand counts as settled at once. The result of the wait is not used: after 2 seconds
    // the turn goes on, and DragCard makes its own check of the card it needs.
    return std::all_of(seat->handCards.begin(), seat->handCards.end(), [](UICard* c) {
      return c->isInteractive() && !c->tweeningCard() && !c->tweeningFlipCard();
    });
  };
  co_await Until(std::move(settled), 2, token);
}

UICard* SeatDriver::HandObject(int uniqueID) const {
  UIPlayer* seat = table->seat(0);
  if (!seat) return nullptr;
  for (UICard* card : seat->handCards) {
    // Objects that carry no card at the moment are passed over. Null tells the caller that the
    // card has no object in the hand.
    if (card->card() && card->card()->uniqueID() == uniqueID) return card;
  }
  return nullptr;
}

// The time is in whole seconds of the virtual clock, to place the entry within the run. The list
// ends up in the summary as refusedDrops, whether a drag, a tap or a press failed.
void SeatDriver::Refused(std::string what) {
  std::ostringstream out;
  out << what << " (at " << static_cast<int>(table->now()) << " s)";
  log->refused.push_back(out.str());
}

}  // namespace Velmora::play
