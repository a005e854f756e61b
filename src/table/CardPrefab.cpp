/*
 * Assembles the object tree of one card and stores its changeable parts in the UICard on the root.
 * Creation order is drawing order, since later siblings paint over earlier ones: the back covers
 * the face parts, and the outline and marker lie above both. The card starts face up, with back,
 * outline and marker inactive.
 */
#include "table/CardPrefab.h"

#include "platform/gfx/BuiltinSprites.h"
#include "platform/ui/Canvas.h"
#include "table/GameAssetsReference.h"
#include "table/TableArt.h"
#include "table/TableLayout.h"
#include "table/TableWidgets.h"
#include "table/UICard.h"

namespace Velmora {

using platform::Color;
using platform::RectTransform;
using platform::Vector2;
using namespace TableWidgets;

namespace {

constexpr float kFaceRadius = 18;
constexpr Vector2 kPlateSize{156, 228};
constexpr Vector2 kWindowSize{124, 164};
// The top-left symbol's place; the bottom-right one uses the negated values.
constexpr Vector2 kCorner{-50, 88};
constexpr float kCornerFont = 32;

// Pattern and mark are children of the back, so switching the back's object on or off takes them
// along.
platform::Image* Back(RectTransform* card, const GameAssetsReference& assets) {
  auto* back = Box("Back", card, {}, TableLayout::kCardSize);
  auto* image = Plate(back, assets.cardBGColorTop(), kFaceRadius);
  image->gradient = true;
  image->gradientBottom = assets.cardBGColorBottom();
  auto* pattern = Box("Pattern", back, {}, {150, 220});
  Picture(pattern, TableArt::Shared().Get("CardBackPattern"));
  Label(back, "Mark", {0, 2}, {80, 80}, 56, platform::TextAnchor::MiddleCenter,
        Color::Hex(0x1d2a5e))
      ->text = "V";
  return image;
}

}  // namespace

RectTransform* BuildCardObject(RectTransform* parent, const GameAssetsReference& assets) {
  auto* card = Box("Card", parent, {}, TableLayout::kCardSize);
  auto* face = Plate(card, assets.cardFaceColor(), kFaceRadius, true);
  face->shadow = true;
  face->shadowSpread = 10;
  // One group on the root lets a single alpha fade the whole card, because group alpha multiplies
  // into all children.
  card->sceneObject()->AddComponent<platform::CanvasGroup>();
  auto* view = card->sceneObject()->AddComponent<UICard>();
  view->cardFaceImage = face;
  view->cardFaceColorImage = Plate(Box("Plate", card, {}, kPlateSize), assets.CardColor(1), 14);
  auto* window = Box("Window", card, {}, kWindowSize);
  view->cardRankWindowImage = Plate(window, assets.cardFaceColor(), 0);
  view->cardRankWindowImage->shape = platform::Image::Shape::Ellipse;
  view->cardRankBigImage = Label(card, "Rank", {0, 0}, {150, 130}, 92);
  view->cardRankSmallTLImage = Label(card, "CornerTL", kCorner, {64, 44}, kCornerFont);
  // Mirrored through the card's centre, from (-50, 88) to (50, -88), and turned by 180 degrees so
  // that it reads upright from the opposite side.
  auto* br = Label(card, "CornerBR", {-kCorner.x, -kCorner.y}, {64, 44}, kCornerFont);
  br->rectTransform()->SetLocalRotation(180);
  view->cardRankSmallBRImage = br;
  view->cardBGImage = Back(card, assets);
  // Must come after Back has returned its image, as the object is reached through it.
  view->cardBGImage->sceneObject()->SetActive(false);
  // 16 units larger in both directions, which leaves a rim of 8 on each side of the card.
  auto* outline = Box("Outline", card, {}, TableLayout::kCardSize + Vector2(16, 16));
  auto* ring =
      Picture(outline, platform::BuiltinSprites().Get("RoundedOutline"), Color::Hex(0xffd34d));
  ring->type = platform::Image::Type::Sliced;
  // The view keeps the scene object rather than the image, so that the outline can be shown by
  // activating it.
  view->cardOutlineImage = outline->sceneObject();
  outline->sceneObject()->SetActive(false);
  auto* tick = Box("DebugTick", card, {68, 104}, {26, 26});
  Plate(tick, Color::Hex(0x2fd158), 13);
  view->cardEnabledDebugTick = tick->sceneObject();
  tick->sceneObject()->SetActive(false);
  return card;
}

}  // namespace Velmora
