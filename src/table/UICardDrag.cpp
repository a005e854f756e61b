/*
 * Carries a card through one drag by the local player and handles taps on the two piles. A drag
 * first stores the way home (position, sibling index, parent), then moves the card under the scene
 * root and shows the cells that may take it. A drop cell gives its verdict through
 * ConfirmValidDrop, and this has to happen before OnEndDrag, which sends an unconfirmed card home.
 * If the turn timer reaches 0 first, the tick ends the drag and OnEndDrag is left with the
 * cleanup.
 */
#include "match/Player.h"
#include "platform/Runtime.h"
#include "platform/tween/Tween.h"
#include "table/TableManager.h"
#include "table/UICard.h"
#include "table/UIPhasesDropZone.h"

namespace Velmora {

using platform::RectTransform;
using platform::Vector2;

namespace {

constexpr float kReturnTime = 0.1f;
constexpr float kDragSmoothing = 0.001f;

}  // namespace

void UICard::OnBeginDrag(platform::PointerEventData& e) {
  TableManager* table = TableManager::instance;
  const CardDragSourceType source = _card ? _card->cardDragSourceType() : CardDragSourceType::None;
  const bool fromPile =
      source == CardDragSourceType::Deck || source == CardDragSourceType::DiscardPile;
  // Pile cards are taken by a tap in OnPointerClick, not dragged. Clearing pointerDrag refuses the
  // drag, and a drop cell that reads its card from there finds none.
  if (!_dragableCard || fromPile || !table || !table->LocalPlayerMayPlay(_card)) {
    e.pointerDrag = nullptr;
    return;
  }
  // A second start of the same drag keeps the first one's return point.
  if (_draggingCard) return;
  RectTransform* rt = rect();
  // Position, sibling index and parent are read before SetParent below, as they describe the place
  // in the hand only while the card is still there.
  dragStartPos = rt->anchoredPosition();
  _draggingCard = true;
  _myLastSiblingIndex = static_cast<int>(rt->GetSiblingIndex());
  ToggleInteractive(false);
  // Both verdicts of the last drag are cleared; a leftover _validDrop would keep a refused card
  // from going home.
  _validDrop = false;
  _didForceDragStop = false;
  myPrevParentRect = rt->parentRect();
  velocity = {};
  if (RectTransform* root = table->gameSceneRoot()) rt->SetParent(root, true);
  rt->SetAsLastSibling();
  FollowTimer(true);
  ProcessPossibleDrop();
}

void UICard::OnDrag(platform::PointerEventData& e) {
  TableManager* table = TableManager::instance;
  if (!_draggingCard || _tweeningCard || !table) return;
  RectTransform* rt = rect();
  RectTransform* root = table->gameSceneRoot();
  if (!root) return;
  // The target is in the root's local space, 40 above the pointer: a pointer at (100, 200) gives
  // (100, 240).
  const Vector2 target =
      table->ScreenPointToLocalPointInRectangle(e.position, root) + Vector2(0, kDragLift);
  const float dt = static_cast<float>(platform::Runtime::Current().clock.unscaledDeltaTime());
  rt->SetLocalPosition(
      platform::SmoothDamp(rt->localPosition(), target, velocity, kDragSmoothing, dt));
}

void UICard::ReturnToPreviousParent(bool interactiveOnArrival) {
  // Copied so that the callback restores the index of this return, even if the field is written
  // again before the card arrives.
  const int sibling = _myLastSiblingIndex;
  SetParentAndUpdatePosition(myPrevParentRect.get(), dragStartPos, true, kReturnTime, false,
                             platform::Ease::Linear, [interactiveOnArrival, sibling](UICard* card) {
                               card->ToggleInteractive(interactiveOnArrival);
                               card->SetSiblingIndex(sibling);
                             });
}

void UICard::OnEndDrag(platform::PointerEventData&) {
  TableManager* table = TableManager::instance;
  // Read before the flag is cleared. An end without a running drag, as after a timeout, must not
  // start a return.
  const bool wasDragging = _draggingCard;
  _draggingCard = false;
  // A refused drop always goes home, also when the turn ended under the finger; it stays
  // touchable only while the card may still be played.
  if (wasDragging && !_validDrop && !_didForceDragStop) {
    ReturnToPreviousParent(table && table->LocalPlayerMayPlay(_card));
    if (UIPhasesDropZone* zone = table ? table->localPlayerCurPhaseDropZone() : nullptr)
      zone->ReArrangeCards(false);
  }
  _didForceDragStop = false;
  FollowTimer(false);
  // Lets the next drag show its cells; ProcessPossibleDrop does its work once per drag.
  didProcessPossibleDrop = false;
  if (!table) return;
  if (UIPhasesDropZone* zone = table->localPlayerCurPhaseDropZone()) zone->HideAllDropCells();
  table->HideAllplayersBuildPileDropCell();
  table->HideAllplayersSkipDropCell(false);
}

// Acts only at 0. The cleared _draggingCard and the set _didForceDragStop keep OnEndDrag from
// starting a second return when the finger lifts later.
void UICard::OnTurnTimerTick(int time) {
  if (time != 0) return;
  if (_draggingCard && !_validDrop) ReturnToPreviousParent(false);
  _didForceDragStop = true;
  _draggingCard = false;
  FollowTimer(false);
}

void UICard::ProcessPossibleDrop() {
  TableManager* table = TableManager::instance;
  if (didProcessPossibleDrop || !table || !_card ||
      _card->cardDragSourceType() != CardDragSourceType::Hand)
    return;
  didProcessPossibleDrop = true;
  Player* local = table->localPlayer();
  if (!local) return;
  table->ToggleDiscardPileHighlight(true);
  if (_card->cardRank() == CardRank::Skip) {
    table->ShowPossibleOpponentsSkipDropCell();
    return;
  }
  if (UIPhasesDropZone* zone = table->localPlayerCurPhaseDropZone()) {
    for (int part = 0; part < 2; ++part) {
      const CardList* pile = part == 0 ? &local->buildPileStackOne() : &local->buildPileStackTwo();
      // Before the phase is complete only unfinished parts are offered: with part 0 done and part
      // 1 open, just part 1 shows. Afterwards a finished part shows if the card fits it.
      const bool complete = CheckIfSelectedPhasePartIsComplete(*local, part);
      if (!complete || (local->didCompleteCurPhase() && local->IsValidDroppableCard(*_card, part)))
        zone->ShowPossibleDropCells(*pile, _card, local->currentGamePhase(), part);
    }
  }
  // Opponents' piles are offered only once the local player has completed his own phase.
  if (!local->didCompleteCurPhase()) return;
  for (Player* other : table->GetAllOpponentsWhoFinishedCurrentPhase()) {
    UIPhasesDropZone* zone = table->GetPlayerCurPhaseDropZone(other->id());
    if (!zone) continue;
    for (int part = 0; part < 2; ++part) {
      if (!other->didCompleteCurPhase() || !other->IsValidDroppableCard(*_card, part)) continue;
      const CardList& pile = part == 0 ? other->buildPileStackOne() : other->buildPileStackTwo();
      zone->ShowPossibleDropCells(pile, _card, other->currentGamePhase(), part);
    }
  }
}

void UICard::OnPointerClick(platform::PointerEventData&) {
  TableManager* table = TableManager::instance;
  if (_draggingCard || !table || !_card) return;
  Player* local = table->localPlayer();
  if (!local || !local->isMyTurn() || local->didTakeCardInMyTurn()) return;
  switch (_card->cardDragSourceType()) {
    case CardDragSourceType::Deck:
      table->OnDeckTap(_card);
      break;
    case CardDragSourceType::DiscardPile: {
      CardPtr top = table->topDiscardPileCard();
      // A skip is not taken from the discard pile, and the id check ignores a tap on a card that
      // is no longer on top.
      if (_card->cardRank() != CardRank::Skip && top && top->uniqueID() == _card->uniqueID())
        table->OnDiscardPileTap(_card);
      break;
    }
    default:
      break;
  }
}

}  // namespace Velmora
