/*
 * Joins the build piles of one seat to the match and the table: it previews where a picked card
 * may go, carries out drops and lays the piles out again. Init has to bind the seat first, since
 * the offsets, the owner and the test of a hit are read from it. In a drop the match's player
 * decides before any view is changed, then the seats' views follow and the previews are hidden.
 * Part turns an index into a zone, and callers do nothing for an index it rejects.
 */
#include "table/UIPhasesDropZone.h"

#include "core/Game.h"
#include "match/GameRules.h"
#include "match/Player.h"
#include "table/DropRules.h"
#include "table/TableManager.h"
#include "table/UICard.h"
#include "table/UIDropCell.h"
#include "table/UIPlayer.h"

namespace Velmora {

using platform::RectTransform;
using platform::Vector2;

namespace {
constexpr double kWholePileRelayoutDelay = 0.3;
}

// The pointer leads into the vector itself, so it must not be kept while zones are added or
// removed.
PhaseDropZone* UIPhasesDropZone::Part(int zoneID) {
  if (zoneID < 0 || zoneID >= static_cast<int>(zones.size())) return nullptr;
  return &zones[static_cast<std::size_t>(zoneID)];
}

// A zone with no seat, or a seat with no player, counts as an opponent's and so takes the
// opponent's offsets.
bool UIPhasesDropZone::isLocalSeat() const {
  UIPlayer* seat = _uiPlayer.get();
  Player* p = seat ? seat->player() : nullptr;
  return p && p->playerType() == PlayerType::LocalPlayer;
}

float UIPhasesDropZone::DropCellHeight() const {
  TableManager* table = TableManager::instance;
  if (!table) return 0;
  const GameAssetsReference& a = table->gameAssetsReference();
  return isLocalSeat() ? a.locPlayerPhaseDropCellYOffset() : a.oppPhaseDropCellYOffset();
}

float UIPhasesDropZone::LabelHeight() const {
  TableManager* table = TableManager::instance;
  if (!table) return 0;
  const GameAssetsReference& a = table->gameAssetsReference();
  return isLocalSeat() ? a.locPlayerPhaseLabelYOffset() : a.oppPhaseLabelYOffset();
}

void UIPhasesDropZone::Init(UIPlayer* uiPlayer) {
  _uiPlayer = uiPlayer;
  TableManager* table = TableManager::instance;
  const GameAssetsReference* assets = table ? &table->gameAssetsReference() : nullptr;
  const auto [first, second] = Game::GetPhaseName(_gamePhase);
  for (std::size_t i = 0; i < zones.size(); ++i) {
    // Zone 0 takes the first part's name and zone 1 the second's. A part the phase doesn't have
    // leaves the name empty.
    std::string name;
    if (i == 0 && first) name = Game::GetLocTxt(*first);
    if (i == 1 && second) name = Game::GetLocTxt(*second);
    zones[i].Init(name, uiPlayer, assets);
    zones[i].HideAllDropCells();
  }
}

void UIPhasesDropZone::ShowPossibleDropCells(const CardList& cardsInZone, const CardPtr& pickedCard,
                                             GamePhases currentGamePhase, int zoneID) {
  PhaseDropZone* part = Part(zoneID);
  UIPlayer* seat = _uiPlayer.get();
  Player* owner = seat ? seat->player() : nullptr;
  if (!part || !owner || !pickedCard) return;
  bool anyValid = false;
  if (cardsInZone.empty()) {
    // An empty pile has no ends to compare, so the left cell alone stands for it. anyValid stays
    // false, which sends the cell to the centre below.
    part->ToggleDropCell(DropCellSides::Left, true);
  } else {
    // Only the outer cards can get a new neighbour. A pile of five tests indexes 0 and 4; a single
    // card, or a pile whose first and last entries are equal, tests index 0 only.
    std::vector<std::size_t> ends{0};
    if (cardsInZone.size() > 1 && cardsInZone.back() != cardsInZone.front())
      ends.push_back(cardsInZone.size() - 1);
    for (std::size_t end : ends) {
      auto result =
          DropRules::AdjacentTest(*owner, currentGamePhase, zoneID, cardsInZone, end, pickedCard);
      if (!result) continue;
      // An invalid result switches that side's cell off, clearing what an earlier card may have
      // shown; no result leaves the cell as it was.
      part->ToggleDropCell(result->side, result->valid);
      anyValid = anyValid || result->valid;
    }
  }
  // Cards are laid out with the preview only when a tested end accepts the card; otherwise the
  // cells go back to the centre.
  if (anyValid && part->showingDropCells()) {
    part->ReArrangeCards(true, DropCellHeight(), LabelHeight());
  } else {
    ResetDropCellsToCenter(zoneID);
  }
  TableManager* table = TableManager::instance;
  Player* local = table ? table->localPlayer() : nullptr;
  if (local && local->isMyTurn()) table->ToggleDiscardPileHighlight(true);
}

bool UIPhasesDropZone::OnValidDrop(CellType cellType, int dropCellID, UICard* uiCard,
                                   CardDragSourceType cardDragSourceType,
                                   DropCellSides dropCellSide, PlayerType playerDroppedOn,
                                   bool endTurnWithSkipCardDrop) {
  TableManager* table = TableManager::instance;
  Player* local = table ? table->localPlayer() : nullptr;
  UIPlayer* localSeat = table ? table->localUIPlayer() : nullptr;
  PhaseDropZone* part = Part(dropCellID);
  if (!local || !uiCard || !uiCard->card() || !part) return false;
  const CardPtr card = uiCard->card();
  UIPlayer* owner = _uiPlayer.get();
  Player* ownerPlayer = owner ? owner->player() : nullptr;
  // A hit is a card laid on another player's build pile; it needs the consent of that pile's owner
  // as well as the local player's.
  const bool hit = cellType == CellType::BuildPile && playerDroppedOn == PlayerType::Opponent;
  // A hit the other seat's pile would refuse is refused before anything moves.
  if (hit && (!ownerPlayer || !ownerPlayer->CanTakeHit(dropCellID, card, dropCellSide, local)))
    return false;
  // The last point at which the drop can be refused. From here on the match has taken the card, so
  // the views below must follow it.
  if (!local->OnPlayerValidDrop(cellType, dropCellID, card, cardDragSourceType, dropCellSide,
                                playerDroppedOn, endTurnWithSkipCardDrop))
    return false;
  if (localSeat) {
    localSeat->OnPlayerValidDrop(cellType, dropCellID, uiCard, cardDragSourceType,
                                 part->dropParent(), dropCellSide, playerDroppedOn);
  }
  if (hit && owner)
    owner->OnOppPlayerHitMe(uiCard, dropCellID, dropCellSide, local,
                            localSeat ? localSeat->handCardsParent : nullptr);
  // Both stacks can still be empty after a drop, and then there is nothing to lay out.
  if (ownerPlayer &&
      (!ownerPlayer->buildPileStackOne().empty() || !ownerPlayer->buildPileStackTwo().empty()))
    ReArrangeCards(false);
  HideAllDropCells();
  return true;
}

void UIPhasesDropZone::ReArrangeCards(bool showDropPreview) {
  const float cells = DropCellHeight();
  const float label = LabelHeight();
  for (PhaseDropZone& part : zones) part.ReArrangeCards(showDropPreview, cells, label);
}

void UIPhasesDropZone::HideAllDropCells() {
  for (PhaseDropZone& part : zones) part.HideAllDropCells();
  // The discard pile's highlight is shared by the whole table, so an opponent's zone leaves it
  // alone here.
  if (isLocalSeat()) {
    if (TableManager* table = TableManager::instance) table->ToggleDiscardPileHighlight(false);
  }
}

void UIPhasesDropZone::ResetDropCellsToCenter(int zoneID) {
  if (PhaseDropZone* part = Part(zoneID)) part->MoveDropCellsToCenter(DropCellHeight());
}

void UIPhasesDropZone::ResetCellLabelToCenter(int zoneID, float delay, float speed) {
  if (PhaseDropZone* part = Part(zoneID)) part->MoveCellLabelToCenter(delay, speed);
}

std::pair<std::vector<UICard*>, std::vector<UICard*>> UIPhasesDropZone::DrawOpponentBuildPile(
    const CardList& buildPileOne, const CardList& buildPileTwo, RectTransform* playerParent,
    DropCellSides dropCellSide) {
  std::pair<std::vector<UICard*>, std::vector<UICard*>> drawn;
  if (PhaseDropZone* one = Part(0); one && !buildPileOne.empty())
    drawn.first = one->DrawOpponentBuildPile(buildPileOne, playerParent, dropCellSide);
  if (PhaseDropZone* two = Part(1); two && !buildPileTwo.empty())
    drawn.second = two->DrawOpponentBuildPile(buildPileTwo, playerParent, dropCellSide);
  InvokeDelayed(kWholePileRelayoutDelay, [this] { ReArrangeCards(false); });
  return drawn;
}

UICard* UIPhasesDropZone::AddANewCardToOpponentBuildPile(const CardPtr& card,
                                                         RectTransform* playerParent, int zoneID,
                                                         DropCellSides dropCellSide) {
  PhaseDropZone* part = Part(zoneID);
  // Null when the seat's phase has no such part, so callers must test the result.
  return part ? part->AddANewCardToOpponentBuildPile(card, playerParent, dropCellSide, false)
              : nullptr;
}

void UIPhasesDropZone::MoveUICardToBuildPile(UICard* uiCard, int buildPileIndex, float /*time*/,
                                             DropCellSides dropCellSide) {
  PhaseDropZone* part = Part(buildPileIndex);
  if (!part || !uiCard) return;
  uiCard->SetParentAndUpdatePosition(part->dropParent(), Vector2());
  // A card for the left end is put before its siblings ahead of the relayout; for other sides the
  // order stays as the move left it.
  if (dropCellSide == DropCellSides::Left) uiCard->SetAsFirstSibling();
  ReArrangeCards(false);
}

void UIPhasesDropZone::OnApplicationPause(bool paused) {
  if (!paused) ReArrangeCards(false);
}

}  // namespace Velmora
