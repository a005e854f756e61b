#pragma once

#include <memory>
#include <string>
#include <vector>

#include "match/Card.h"
#include "platform/scene/Handle.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Velmora {

class GameAssetsReference;
class Player;
class UICard;
class UIDropCell;
class UIPlayer;

// One part of a seat's build piles for one phase: its name label, the drop cells at its two
// ends and the row of its card objects. The row holds, in drawing order, the label, the left
// cell, the cards and the right cell.
class PhaseDropZone {
 public:
  static constexpr platform::Vector2 OPPONENTBUILDPILESCALE{0.3f, 0.3f};
  static constexpr platform::Vector2 LOCALPLAYERBUILDDROPSIZE{0.5f, 0.5f};

  platform::Handle<UIDropCell> _uiDropCellLeft;
  platform::Handle<UIDropCell> _uiDropCellRight;
  platform::Handle<platform::RectTransform> _dropParent;
  platform::Handle<platform::Text> _phaseNameLabel;

  UIDropCell* uiDropCellLeft() const { return _uiDropCellLeft.get(); }
  UIDropCell* uiDropCellRight() const { return _uiDropCellRight.get(); }
  platform::RectTransform* dropRectLeft() const;
  platform::RectTransform* dropRectRight() const;
  platform::RectTransform* dropParent() const { return _dropParent.get(); }
  bool showingDropCells() const;
  // The card objects of the row in drawing order (active ones only).
  std::vector<UICard*> Cards() const;

  void Init(const std::string& phaseName, UIPlayer* uiPlayer, const GameAssetsReference* assets);
  void ToggleDropCell(DropCellSides side, bool show);
  PhaseDropZone& HideAllDropCells();
  void ReArrangeCards(bool showDropPreview, float yOffset, float phaseLabelYPos);
  void TweenPhaseLabel(platform::Vector2 toPos, float time, float startDelay);
  static void TweenCard(platform::RectTransform* cardRect, platform::Vector2 targetPos);
  void MoveDropCellsToCenter(float yOffset);
  void MoveCellLabelToCenter(float delay, float speed);
  std::vector<UICard*> DrawOpponentBuildPile(const CardList& buildPile,
                                             platform::RectTransform* handParent,
                                             DropCellSides dropCellSide);
  UICard* AddANewCardToOpponentBuildPile(const CardPtr& card, platform::RectTransform* handParent,
                                         DropCellSides dropCellSide, bool isPartOfWholePile);

  // The seat's player when the part was set up, if it is still in a match.
  Player* player() const { return _player.lock().get(); }
  bool ownedByLocalPlayer() const;

 private:
  platform::Color LabelColor(bool shifted) const;
  const GameAssetsReference* _gameAssets = nullptr;
  std::weak_ptr<Player> _player;
  float phaseLabelDefaultPos = 0;
  bool _tweeing = false;
};

}  // namespace Velmora
