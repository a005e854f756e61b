/*
 * Decides whether a card dropped on a cell is a legal move and passes it on. OnDrop finds the card
 * object, ValidateDrop makes the checks common to all cells, and one method per cell type adds its
 * own. Accepted moves go through HandOff to the drop zone of the cell's seat, whose answer is
 * stored on the card with ConfirmValidDrop. UICard::OnEndDrag reads that answer later, so a
 * refusal at any step sends the card home.
 */
#include "table/UIDropCell.h"

#include "core/Game.h"
#include "match/MatchContext.h"
#include "match/Player.h"
#include "table/TableManager.h"
#include "table/UICard.h"
#include "table/UIPhasesDropZone.h"
#include "table/UIPlayer.h"

namespace Velmora {

namespace {

TableManager* Table() {
  return TableManager::instance;
}

}  // namespace

bool UIDropCell::isActive() const {
  return sceneObject() && sceneObject()->activeInHierarchy();
}

void UIDropCell::OnDrop(platform::PointerEventData& e) {
  platform::SceneObject* dragged = e.pointerDrag.get();
  ValidateDrop(dragged ? dragged->GetComponent<UICard>() : nullptr);
}

bool UIDropCell::ValidateDrop(UICard* uiCard) {
  TableManager* table = Table();
  UIPlayer* seat = _uiPlayer.get();
  Player* p = seat ? seat->player() : nullptr;
  Player* local = table ? table->localPlayer() : nullptr;
  if (!p || !local) return false;
  // In online games with the timer on, the last second is closed to drops: 1 left is refused, 2 is
  // still accepted.
  if (Game::isOnlineGame() && Game::useMultiplayerTimer && local->remainingTime() <= 1)
    return false;
  const CardPtr card = uiCard ? uiCard->card() : nullptr;
  // The local player's own cells need his turn. An opponent's cell needs a player who can be
  // skipped or, for a given card, one who has completed his phase.
  if (p == local ? !local->isMyTurn()
                 : !(p->canBeHitWithSkipCard() || (card && p->didCompleteCurPhase())))
    return false;
  // Only a card still in the hand of the player whose turn it is, before his discard.
  if (!table->LocalPlayerMayPlay(card)) return false;
  const int handIndex = IndexOfUniqueID(p->Hand(), card->uniqueID());
  Ctx::Sound().PlayOneShot(AudioClips::ClickSharp, 1.0f);
  switch (_cellType) {
    case CellType::BuildPile:
      // A build pile drop returns at once, because the update after the switch would mark the card
      // as lying on the discard pile.
      return DropOnBuildPile(*uiCard, handIndex);
    case CellType::SkipPlayer:
      if (!DropOnSkipCell(*uiCard)) return false;
      break;
    case CellType::DiscardPile:
      if (!DropOnDiscardPile(*uiCard)) return false;
      break;
  }
  card->UpdateCard(CardDragSourceType::DiscardPile, handIndex);
  return true;
}

bool UIDropCell::HandOff(UICard& uiCard, CellType type, PlayerType droppedOn, bool endTurn) {
  TableManager* table = Table();
  UIPhasesDropZone* zone = table ? table->GetPlayerCurPhaseDropZone(_uiPlayer->id()) : nullptr;
  // Without a zone the card keeps the unconfirmed state set at the start of the drag.
  if (!zone) return false;
  const bool taken = zone->OnValidDrop(type, _cellID, &uiCard, uiCard.card()->cardDragSourceType(),
                                       _dropCellSide, droppedOn, endTurn);
  uiCard.ConfirmValidDrop(taken);
  return taken;
}

bool UIDropCell::DropOnBuildPile(UICard& uiCard, int handIndex) {
  Player* p = _uiPlayer->player();
  const bool taken = HandOff(uiCard, CellType::BuildPile, p->playerType(), true);
  // Passing the card's present source back leaves it unchanged; only the index is new.
  if (taken) uiCard.card()->UpdateCard(uiCard.card()->cardDragSourceType(), handIndex);
  return taken;
}

bool UIDropCell::DropOnSkipCell(UICard& uiCard) {
  Player* p = _uiPlayer->player();
  const CardPtr& card = uiCard.card();
  if (p->playerType() != PlayerType::Opponent || !p->canBeHitWithSkipCard() ||
      card->cardDragSourceType() != CardDragSourceType::Hand || card->cardRank() != CardRank::Skip)
    return false;
  // The match takes the skip first; only a skip it took marks the player.
  if (!HandOff(uiCard, CellType::SkipPlayer, PlayerType::Opponent, true)) return false;
  _uiPlayer->HitWithLocalSkip();
  return true;
}

bool UIDropCell::DropOnDiscardPile(UICard& uiCard) {
  TableManager* table = Table();
  const CardPtr& card = uiCard.card();
  if (card->cardDragSourceType() != CardDragSourceType::Hand) return false;
  if (card->cardRank() != CardRank::Skip)
    return HandOff(uiCard, CellType::DiscardPile, _uiPlayer->player()->playerType(), true);
  Ctx::Sound().PlayOneShot(AudioClips::Ding, 0.5f);
  Player* local = table->localPlayer();
  std::vector<Player*> targets;
  if (const auto* players = table->players()) {
    for (const PlayerPtr& seat : *players) {
      if (seat && seat.get() != local && seat->canBeHitWithSkipCard())
        targets.push_back(seat.get());
    }
  }
  if (targets.empty()) return false;
  // A skip on the discard pile needs a victim. With none it is refused, with one that player is
  // hit at once, and with two or more the turn stays open (endTurn is false) while buttons let the
  // player choose.
  if (targets.size() >= 2) {
    if (!HandOff(uiCard, CellType::SkipPlayer, PlayerType::Opponent, false)) return false;
    table->ShowPossibleOpponentsSkipButtons();
    return true;
  }
  UIPlayer* target = table->FindUIPlayerWithID(targets.front()->id());
  // The seat is looked up before the hand-off, so a missing one refuses the drop before the match
  // has taken the card.
  if (!target) return false;
  if (!HandOff(uiCard, CellType::SkipPlayer, PlayerType::Opponent, true)) return false;
  target->HitWithLocalSkip();
  return true;
}

}  // namespace Velmora
