#pragma once

#include "match/CardTypes.h"
#include "platform/scene/Component.h"
#include "platform/ui/PointerEvents.h"

namespace Velmora {

class UICard;
class UIPlayer;

// One drop target of the table: the local seat's discard target, an opponent's skip target, or
// one end of a part of a seat's build piles. It checks the drop and hands an accepted one to
// the match and to the seats; anything refused leaves the card to go home.
class UIDropCell : public platform::Component, public platform::IDropHandler {
 public:
  CellType _cellType = CellType::BuildPile;
  DropCellSides _dropCellSide = DropCellSides::Left;
  int _cellID = 0;

  CellType cellType() const { return _cellType; }
  DropCellSides dropCellSide() const { return _dropCellSide; }
  int cellID() const { return _cellID; }
  UIPlayer* uiPlayer() const { return _uiPlayer.get(); }
  bool isActive() const;

  void Init(UIPlayer* uiPlayer) { _uiPlayer = uiPlayer; }
  void OnDrop(platform::PointerEventData& e) override;
  // The drop of one card object, whatever brought it; true when the move was taken.
  bool ValidateDrop(UICard* uiCard);

 private:
  bool DropOnBuildPile(UICard& uiCard, int handIndex);
  bool DropOnSkipCell(UICard& uiCard);
  bool DropOnDiscardPile(UICard& uiCard);
  bool HandOff(UICard& uiCard, CellType type, PlayerType droppedOn, bool endTurn);

  platform::Handle<UIPlayer> _uiPlayer;
};

}  // namespace Velmora
