/*
 * Builds the phase-progress panel: a card with a title, ten phase rows with four seat slots each,
 * and one badge icon per seat. BuildPhaseCompletePanel creates the panel component first and then
 * fills its lists in order, so an index into them is the row or the seat number. The icons come
 * last among the card's children and are therefore drawn over the rows. The finished panel is
 * returned inactive.
 */
#include "core/Game.h"
#include "platform/ui/Canvas.h"
#include "table/GameSceneHud.h"
#include "table/HudBasics.h"
#include "table/HudParts.h"
#include "table/UIPhaseCompleteTable.h"

namespace Velmora {

using platform::RectTransform;
using platform::Vector2;
using namespace UiLook;
using Hud::Loc;

namespace {

constexpr int kRows = 10;
constexpr int kSeats = 4;
// With these sizes row 9 sits at y 164 - 9 * 41 = -205 and ends at -224, inside the card's half
// height of 243. The last slot, at x 222 + 3 * 54 = 384, ends at 402 of the row's half width of
// 420. More rows or seats need new numbers.
constexpr float kRowHeight = 38;
constexpr float kRowGap = 3;
constexpr float kFirstRowY = 164;
constexpr float kSlotSize = 36;
constexpr float kFirstSlotX = 222;
constexpr float kSlotGap = 54;
constexpr float kIconSize = 36;

UIPhaseCompleteTableItem* BuildRow(RectTransform* card, int row) {
  const float y = kFirstRowY - static_cast<float>(row) * (kRowHeight + kRowGap);
  RectTransform* rt = Node("Phase" + std::to_string(row + 1), card, {840, kRowHeight}, {0, y});
  Plate(rt, row % 2 == 0 ? Hud::kRowTint : kPaper, 12)->raycastTarget = false;
  auto* item = rt->sceneObject()->AddComponent<UIPhaseCompleteTableItem>();
  item->_phaseNameLable = Label("Name", rt, {520, kRowHeight}, {-140, 0}, 20, kInk, true);
  item->_phaseNameLable->alignment = platform::TextAnchor::MiddleLeft;
  for (int seat = 0; seat < kSeats; ++seat) {
    const Vector2 at{kFirstSlotX + static_cast<float>(seat) * kSlotGap, 0};
    RectTransform* slot = Node("Slot" + std::to_string(seat), rt, {kSlotSize, kSlotSize}, at);
    auto* ring = Plate(slot, Hud::SeatColor(seat).WithAlpha(0.18f), 0);
    ring->shape = platform::Image::Shape::Ellipse;
    ring->raycastTarget = false;
    // Pushed in seat order, so seat 2's slot is _playerPositions[2].
    item->_playerPositions.push_back(slot);
  }
  return item;
}

// The icon is a child of the card, not of a row, so it is not tied to one phase. Each call adds
// one entry to the sprite, icon and marker lists; calls must come in seat order to keep the three
// matched.
void BuildIcon(UIPhaseCompleteTable& panel, RectTransform* card, int seat) {
  RectTransform* icon = Node("PlayerIcon" + std::to_string(seat), card, {kIconSize, kIconSize});
  panel._playerIconSprites.push_back(Hud::AvatarBadge(icon, kIconSize, seat));
  RectTransform* arrow = Node("Marker", icon, {30, 22}, {0, 27});
  platform::Text* glyph = Label("Glyph", arrow, {30, 22}, {}, 20, kGold, true);
  glyph->text = "\xE2\x96\xBC";
  panel._playerIcons.push_back(icon);
  panel._playerArrows.push_back(arrow);
  icon->sceneObject()->SetActive(false);
}

}  // namespace

UIPhaseCompleteTable* BuildPhaseCompletePanel(RectTransform* parent) {
  RectTransform* root = Fill("PhaseCompletePanel", parent);
  root->sceneObject()->AddComponent<platform::CanvasGroup>();
  auto* panel = root->sceneObject()->AddComponent<UIPhaseCompleteTable>();
  // Below the band where the table's toasts show (a hand's requirement is toasted as the panel
  // opens), with the count beside the title.
  RectTransform* card = Hud::Card("Card", root, {900, 486}, {0, -101});
  platform::Text* title = Label("Title", card, {400, 44}, {-220, 213}, 28, kInk, true);
  title->text = Loc(LKeys::GAMEPROGRESS);
  title->alignment = platform::TextAnchor::MiddleLeft;
  for (int row = 0; row < kRows; ++row)
    panel->_uiPhaseCompleteTableItems.push_back(BuildRow(card, row));

  RectTransform* start = Node("PhaseStart", card, {440, 44}, {200, 213});
  panel->_phaseStartObject = start->sceneObject();
  panel->_countdownLabel = Label("Countdown", start, {440, 44}, {}, 26, kAccent, true);
  panel->_countdownLabel->alignment = platform::TextAnchor::MiddleRight;
  // Takes the same rectangle as the countdown, so it starts inactive to keep the two texts from
  // lying over each other.
  RectTransform* complete = Node("PhaseComplete", card, {440, 44}, {200, 213});
  platform::Text* banner = Label("Banner", complete, {440, 44}, {}, 26, kGold, true);
  banner->text = Loc(LKeys::PHASECOMPLETE);
  banner->alignment = platform::TextAnchor::MiddleRight;
  panel->_phaseCompleteObject = complete->sceneObject();
  complete->sceneObject()->SetActive(false);
  for (int seat = 0; seat < kSeats; ++seat) BuildIcon(*panel, card, seat);
  root->sceneObject()->SetActive(false);
  return panel;
}

}  // namespace Velmora
