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
constexpr float kRowHeight = 44;
constexpr float kRowGap = 4;
constexpr float kFirstRowY = 178;
constexpr float kSlotSize = 40;
constexpr float kFirstSlotX = 222;
constexpr float kSlotGap = 58;
constexpr float kIconSize = 40;

UIPhaseCompleteTableItem* BuildRow(RectTransform* card, int row) {
  const float y = kFirstRowY - static_cast<float>(row) * (kRowHeight + kRowGap);
  RectTransform* rt = Node("Phase" + std::to_string(row + 1), card, {840, kRowHeight}, {0, y});
  Plate(rt, row % 2 == 0 ? Hud::kRowTint : kPaper, 12)->raycastTarget = false;
  auto* item = rt->sceneObject()->AddComponent<UIPhaseCompleteTableItem>();
  item->_phaseNameLable = Label("Name", rt, {520, kRowHeight}, {-140, 0}, 21, kInk, true);
  item->_phaseNameLable->alignment = platform::TextAnchor::MiddleLeft;
  for (int seat = 0; seat < kSeats; ++seat) {
    const Vector2 at{kFirstSlotX + static_cast<float>(seat) * kSlotGap, 0};
    RectTransform* slot = Node("Slot" + std::to_string(seat), rt, {kSlotSize, kSlotSize}, at);
    auto* ring = Plate(slot, Hud::SeatColor(seat).WithAlpha(0.18f), 0);
    ring->shape = platform::Image::Shape::Ellipse;
    ring->raycastTarget = false;
    item->_playerPositions.push_back(slot);
  }
  return item;
}

void BuildIcon(UIPhaseCompleteTable& panel, RectTransform* card, int seat) {
  RectTransform* icon = Node("PlayerIcon" + std::to_string(seat), card, {kIconSize, kIconSize});
  panel._playerIconSprites.push_back(Hud::AvatarBadge(icon, kIconSize, seat));
  RectTransform* arrow = Node("Marker", icon, {30, 24}, {0, 30});
  platform::Text* glyph = Label("Glyph", arrow, {30, 24}, {}, 22, kGold, true);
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
  // The count sits beside the title, clear of the toasts at the foot of the screen.
  RectTransform* card = Hud::Card("Card", root, {900, 560}, {0, -10});
  platform::Text* title = Label("Title", card, {400, 56}, {-220, 234}, 32, kInk, true);
  title->text = Loc(LKeys::GAMEPROGRESS);
  title->alignment = platform::TextAnchor::MiddleLeft;
  for (int row = 0; row < kRows; ++row)
    panel->_uiPhaseCompleteTableItems.push_back(BuildRow(card, row));

  RectTransform* start = Node("PhaseStart", card, {440, 56}, {200, 234});
  panel->_phaseStartObject = start->sceneObject();
  panel->_countdownLabel = Label("Countdown", start, {440, 56}, {}, 28, kAccent, true);
  panel->_countdownLabel->alignment = platform::TextAnchor::MiddleRight;
  RectTransform* complete = Node("PhaseComplete", card, {440, 56}, {200, 234});
  platform::Text* banner = Label("Banner", complete, {440, 56}, {}, 28, kGold, true);
  banner->text = Loc(LKeys::PHASECOMPLETE);
  banner->alignment = platform::TextAnchor::MiddleRight;
  panel->_phaseCompleteObject = complete->sceneObject();
  complete->sceneObject()->SetActive(false);
  for (int seat = 0; seat < kSeats; ++seat) BuildIcon(*panel, card, seat);
  root->sceneObject()->SetActive(false);
  return panel;
}

}  // namespace Velmora
