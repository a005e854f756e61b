/*
 * Lays out one phase's row of cards on the table, with a drop cell at either end and a name label
 * that moves when the row fills. The children of the drop parent are the only record of the cards:
 * Cards reads them in sibling order, and ReArrangeCards places them in that order. Init has to run
 * first, since it supplies the player and assets that choose colours and the label's resting
 * height. Opponents' cards fly in from the hand to a drop cell's position and join the row as
 * children, ready for the next layout.
 */
#include "table/PhaseDropZone.h"

#include <cmath>

#include "core/Game.h"
#include "match/Player.h"
#include "platform/tween/Tween.h"
#include "table/GameAssetsReference.h"
#include "table/TableManager.h"
#include "table/UICard.h"
#include "table/UIDropCell.h"
#include "table/UIPlayer.h"

namespace Velmora {

using platform::RectTransform;
using platform::Tweener;
using platform::Vector2;

namespace {
constexpr float kCardTweenTime = 0.2f;
constexpr float kLocalSpacing = 110;
constexpr float kOpponentSpacing = 80;
constexpr float kFlyInTime = 0.2f;

RectTransform* RectOf(UIDropCell* cell) {
  return cell ? cell->GetComponent<RectTransform>() : nullptr;
}
}  // namespace

RectTransform* PhaseDropZone::dropRectLeft() const {
  return RectOf(_uiDropCellLeft.get());
}

RectTransform* PhaseDropZone::dropRectRight() const {
  return RectOf(_uiDropCellRight.get());
}

bool PhaseDropZone::showingDropCells() const {
  return (_uiDropCellLeft && _uiDropCellLeft->isActive()) ||
         (_uiDropCellRight && _uiDropCellRight->isActive());
}

// A zone without a player counts as local, which decides its card spacing, card scale and label
// colours.
bool PhaseDropZone::ownedByLocalPlayer() const {
  Player* p = player();
  return !p || p->isLocalPlayer();
}

// Sibling order is the cards' order in the row. Inactive children are skipped, and so are children
// without a UICard, so other objects can share the parent.
std::vector<UICard*> PhaseDropZone::Cards() const {
  std::vector<UICard*> cards;
  RectTransform* row = _dropParent.get();
  if (!row) return cards;
  for (std::size_t i = 0; i < row->childCount(); ++i) {
    platform::SceneObject* child = row->GetChild(i)->sceneObject();
    if (!child->activeSelf()) continue;
    if (UICard* card = child->GetComponent<UICard>()) cards.push_back(card);
  }
  return cards;
}

void PhaseDropZone::Init(const std::string& phaseName, UIPlayer* uiPlayer,
                         const GameAssetsReference* assets) {
  _gameAssets = assets;
  Player* p = uiPlayer ? uiPlayer->player() : nullptr;
  // Held weakly, so the zone does not keep a player alive after the match lets go of it.
  _player = p ? p->weak_from_this() : std::weak_ptr<Player>();
  if (_phaseNameLabel) _phaseNameLabel->text = phaseName;
  if (_uiDropCellLeft) _uiDropCellLeft->Init(uiPlayer);
  if (_uiDropCellRight) _uiDropCellRight->Init(uiPlayer);
  if (!assets) return;
  const bool local = p && p->playerType() == PlayerType::LocalPlayer;
  phaseLabelDefaultPos =
      local ? assets->locPlayerPhaseLabelDefaultY() : assets->oppPhaseLabelDefaultY();
  if (!_phaseNameLabel) return;
  const float y = _phaseNameLabel->rectTransform()->anchoredPosition().y;
  // The colour follows where the label stands now: above its resting height it counts as shifted.
  _phaseNameLabel->color = LabelColor(y > phaseLabelDefaultPos);
}

platform::Color PhaseDropZone::LabelColor(bool shifted) const {
  if (!_gameAssets) return platform::Color::white();
  if (ownedByLocalPlayer()) {
    return shifted ? _gameAssets->locPlayerPhaseLabelShiftedPosColor()
                   : _gameAssets->locPlayerPhaseLabelDefaultColor();
  }
  return shifted ? _gameAssets->oppPhaseLabelShiftedPosColor()
                 : _gameAssets->oppPhaseLabelDefaultColor();
}

void PhaseDropZone::ToggleDropCell(DropCellSides side, bool show) {
  const bool left = side == DropCellSides::Left || side == DropCellSides::Both;
  const bool right = side == DropCellSides::Right || side == DropCellSides::Both;
  if (left && _uiDropCellLeft) _uiDropCellLeft->sceneObject()->SetActive(show);
  if (right && _uiDropCellRight) _uiDropCellRight->sceneObject()->SetActive(show);
}

PhaseDropZone& PhaseDropZone::HideAllDropCells() {
  ToggleDropCell(DropCellSides::Both, false);
  return *this;
}

void PhaseDropZone::ReArrangeCards(bool showDropPreview, float yOffset, float phaseLabelYPos) {
  RectTransform* row = _dropParent.get();
  if (!row) return;
  const std::vector<UICard*> cards = Cards();
  const int n = static_cast<int>(cards.size());
  RectTransform* left = dropRectLeft();
  RectTransform* right = dropRectRight();
  // Later calls win: the label is put first after the left cell, so where they share a parent the
  // order is label, left cell, cards, right cell.
  if (left) left->SetAsFirstSibling();
  if (right) right->SetAsLastSibling();
  if (_phaseNameLabel) _phaseNameLabel->rectTransform()->SetAsFirstSibling();
  if (_phaseNameLabel && !Game::showDebugUI) {
    RectTransform* label = _phaseNameLabel->rectTransform();
    const Vector2 target(0, n >= 1 ? phaseLabelYPos : phaseLabelDefaultPos);
    // Small offsets are ignored, up to 2 units with cards and 5 without, so a repeated layout does
    // not start a new label tween for nothing.
    const float distance = Vector2::Distance(label->anchoredPosition(), target);
    if (n >= 1 && distance > 2) {
      TweenPhaseLabel(target, 0.2f, showDropPreview ? 0.01f : 0.1f);
      _phaseNameLabel->color = LabelColor(true);
    } else if (n == 0 && distance > 5) {
      TweenPhaseLabel(target, 0.2f, 0.01f);
      _phaseNameLabel->color = LabelColor(false);
    }
  }
  const float w = row->rect().width;
  const float b = ownedByLocalPlayer() ? kLocalSpacing : kOpponentSpacing;
  // A preview reserves one slot more than there are cards, but not in an empty row.
  const int m = n >= 1 && showDropPreview ? n + 1 : n;
  // Cards keep their full spacing until they would overrun the row, then close up. In a local row
  // 800 wide, 3 cards need 330 of the 690 available and stay 110 apart; 8 would need 880, so they
  // move to 86.25.
  const float s = b * m > w - b ? (w - b) / static_cast<float>(m) : b;
  const float p = showDropPreview ? 1.0f : 0.0f;
  // The position of the first item, the left cell. For those 3 cards without a preview it is -(110
  // * 5 / 2 - 55) = -220, so the cards land at -110, 0 and 110 and the right cell at 220, centred
  // on the row.
  float x0 = m == 0 ? 0 : -(s * (static_cast<float>(m) + 2 + p) / 2 - s / 2);
  // With a preview the row starts further left, at -330 in the same example; the limit keeps the
  // start at least half a spacing plus 7 from the row's left edge, here -338.
  if (showDropPreview) x0 = std::max(x0, b / 2 - w / 2 + 7);
  std::vector<RectTransform*> items;
  if (left) items.push_back(left);
  for (UICard* card : cards) items.push_back(card->rect());
  if (right) items.push_back(right);
  // An item's index is its slot, so a missing left cell moves every card one slot to the left.
  for (std::size_t i = 0; i < items.size(); ++i)
    TweenCard(items[i], Vector2(x0 + static_cast<float>(i) * s, yOffset));
}

void PhaseDropZone::TweenPhaseLabel(Vector2 toPos, float time, float startDelay) {
  // Unlike TweenCard, a label move under way is not replaced: new requests are dropped until it
  // completes, and completion is what clears the flag.
  if (_tweeing || !_phaseNameLabel) return;
  _tweeing = true;
  RectTransform* label = _phaseNameLabel->rectTransform();
  Tweener::Current()
      .Value(label->sceneObject(), label->anchoredPosition(), toPos, time,
             [label](Vector2 v) { label->SetAnchoredPosition(v); })
      .SetDelay(startDelay)
      .OnComplete([this] { _tweeing = false; });
}

void PhaseDropZone::TweenCard(RectTransform* cardRect, Vector2 targetPos) {
  if (!cardRect) return;
  // A newer layout replaces the one under way.
  Tweener& tweens = Tweener::Current();
  tweens.Cancel(platform::TweenTarget::Key(cardRect));
  tweens.Value(platform::TweenTarget::Key(cardRect), cardRect->anchoredPosition(), targetPos,
               kCardTweenTime, [h = platform::Handle<RectTransform>(cardRect)](Vector2 v) {
                 // The card can be destroyed while its tween runs; the handle is then empty and
                 // the step does nothing.
                 if (h) h->SetAnchoredPosition(v);
               });
}

void PhaseDropZone::MoveDropCellsToCenter(float yOffset) {
  for (RectTransform* cell : {dropRectLeft(), dropRectRight()}) {
    if (!cell) continue;
    // A layout tween still running would pull the cell away from the centre again. It is found by
    // the same key that TweenCard uses.
    platform::Tweener::Current().Cancel(platform::TweenTarget::Key(cell));
    cell->SetAnchoredPosition(Vector2(0, yOffset));
  }
}

void PhaseDropZone::MoveCellLabelToCenter(float delay, float speed) {
  if (!_phaseNameLabel) return;
  // `speed` is passed on as the tween's duration in seconds, so a larger value moves the label
  // more slowly. The colour changes at once, without waiting for the delay.
  TweenPhaseLabel(Vector2(0, phaseLabelDefaultPos), speed, delay);
  _phaseNameLabel->color = LabelColor(false);
}

// Cards that could not be spawned are left out, so the result can be shorter than the pile.
std::vector<UICard*> PhaseDropZone::DrawOpponentBuildPile(const CardList& buildPile,
                                                          RectTransform* handParent,
                                                          DropCellSides dropCellSide) {
  std::vector<UICard*> cards;
  for (const CardPtr& card : buildPile) {
    if (UICard* view = AddANewCardToOpponentBuildPile(card, handParent, dropCellSide, true))
      cards.push_back(view);
  }
  return cards;
}

// Spawns the card in the hand at half its final scale, then flies and grows it to the drop cell
// over 0.2 seconds. Returns null when there is no table, card or drop parent, or when the spawn
// fails.
UICard* PhaseDropZone::AddANewCardToOpponentBuildPile(const CardPtr& card,
                                                      RectTransform* handParent,
                                                      DropCellSides dropCellSide,
                                                      bool isPartOfWholePile) {
  TableManager* table = TableManager::instance;
  if (!table || !card || !_dropParent) return nullptr;
  UICard* view = table->SpawnCard(handParent, Vector2());
  if (!view) return nullptr;
  const Vector2 finalScale =
      ownedByLocalPlayer() ? LOCALPLAYERBUILDDROPSIZE : OPPONENTBUILDPILESCALE;
  view->rect()->SetLocalRotation(0);
  view->rect()->SetLocalScale({finalScale.x * 0.5f, finalScale.y * 0.5f, 1});
  view->SetupCard(card, CardDragSourceType::None, card->isWildCard());
  view->ToggleInteractive(false);
  // Copied now because the scale callback runs later, when the global flag may have changed; both
  // flips have to go by the same answer.
  const bool rebuilding = Game::saveLoadedGame;
  if (!rebuilding) view->QuickFlip();
  // Any side other than Left, Both included, aims at the right cell.
  RectTransform* end = dropCellSide == DropCellSides::Left ? dropRectLeft() : dropRectRight();
  const Vector2 to = end ? end->anchoredPosition() : Vector2();
  view->SetParentAndUpdatePosition(_dropParent.get(), to, true, kFlyInTime, false,
                                   platform::Ease::OutCirc,
                                   [isPartOfWholePile, dropCellSide](UICard* c) {
                                     // Cards of a whole pile keep the order they were added in. A
                                     // single card goes to the end it was dropped on, which sets
                                     // its slot in the next ReArrangeCards.
                                     if (isPartOfWholePile) return;
                                     if (dropCellSide == DropCellSides::Left) {
                                       c->SetAsFirstSibling();
                                     } else {
                                       c->SetAsLastSibling();
                                     }
                                   });
  view->TweenScale(finalScale, kFlyInTime, [rebuilding](UICard* c) {
    // Pairs with QuickFlip above: the card is turned before the flight and turned again once it
    // has grown. A restored game skips both.
    if (!rebuilding) c->FlipCard();
  });
  return view;
}

}  // namespace Velmora
