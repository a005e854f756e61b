#pragma once

#include <utility>
#include <vector>

#include "match/Card.h"
#include "platform/scene/Component.h"
#include "table/PhaseDropZone.h"

namespace Velmora {

// The build piles of one seat for one phase: one or two parts. The seat shows the zone of its
// player's current phase; the zone previews where a dragged card may go and lays its parts out.
class UIPhasesDropZone : public platform::Component {
 public:
  GamePhases _gamePhase = GamePhases::TwoSetsOfThree;
  std::vector<PhaseDropZone> zones;

  UIPlayer* uiPlayer() const { return _uiPlayer.get(); }
  PhaseDropZone* Part(int zoneID);

  void Init(UIPlayer* uiPlayer);
  void ShowPossibleDropCells(const CardList& cardsInZone, const CardPtr& pickedCard,
                             GamePhases currentGamePhase, int zoneID);
  // Hands an accepted drop to the match and the seats; false, and nothing moves, when the
  // match refuses it.
  bool OnValidDrop(CellType cellType, int dropCellID, UICard* uiCard,
                   CardDragSourceType cardDragSourceType, DropCellSides dropCellSide,
                   PlayerType playerDroppedOn, bool endTurnWithSkipCardDrop);
  void ReArrangeCards(bool showDropPreview);
  void HideAllDropCells();
  void ResetDropCellsToCenter(int zoneID);
  void ResetCellLabelToCenter(int zoneID, float delay, float speed);
  std::pair<std::vector<UICard*>, std::vector<UICard*>> DrawOpponentBuildPile(
      const CardList& buildPileOne, const CardList& buildPileTwo,
      platform::RectTransform* playerParent, DropCellSides dropCellSide);
  UICard* AddANewCardToOpponentBuildPile(const CardPtr& card, platform::RectTransform* playerParent,
                                         int zoneID, DropCellSides dropCellSide);
  void MoveUICardToBuildPile(UICard* uiCard, int buildPileIndex, float time,
                             DropCellSides dropCellSide);

 protected:
  void OnApplicationPause(bool paused) override;

 private:
  bool isLocalSeat() const;
  float DropCellHeight() const;
  float LabelHeight() const;
  platform::Handle<UIPlayer> _uiPlayer;
};

}  // namespace Velmora
