/*
 * Builds the menu's decorative scene objects: a felt background, and a title group of four fanned
 * cards above the game's name. Shape makes each rounded piece, and nesting does the rest: a gem
 * hangs on its face, a face on its card and a card on the group, so moving, turning or scaling a
 * parent carries its children along. The images made here take no raycasts, so they don't block
 * touches meant for controls behind them.
 */
#include "menu/TitleArt.h"

#include <array>

#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace Velmora {

using platform::Color;
using platform::Image;
using platform::RectTransform;
using platform::Vector2;

namespace {

Image* Shape(const char* name, RectTransform* parent, Vector2 at, Vector2 size, Color color,
             float radius) {
  auto* rt = RectTransform::Create(name, parent);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(at);
  auto* image = rt->sceneObject()->AddComponent<Image>();
  image->shape = Image::Shape::Rounded;
  image->cornerRadius = radius;
  image->color = color;
  image->raycastTarget = false;
  return image;
}

}  // namespace

void BuildFelt(RectTransform* parent) {
  auto* back = RectTransform::Create("Felt", parent);
  back->Stretch();
  auto* felt = back->sceneObject()->AddComponent<Image>();
  felt->gradient = true;
  felt->color = Color::Hex(0x1f6b45);
  felt->gradientBottom = Color::Hex(0x0b2e1d);
  felt->raycastTarget = false;
}

RectTransform* BuildTitleArt(RectTransform* parent, Vector2 at, float scale) {
  auto* art = RectTransform::Create("TitleArt", parent);
  art->SetSizeDelta({900, 520});
  art->SetAnchoredPosition(at);
  // Scales the whole group, so the sizes and offsets below are in unscaled units.
  art->SetLocalScale({scale, scale, 1});
  const std::array<Color, 4> colours = {Color::Hex(0xd93a3a), Color::Hex(0x2f7de1),
                                        Color::Hex(0x2fa84f), Color::Hex(0xf2b632)};
  for (int i = 0; i < 4; ++i) {
    // Centring on 1.5 spreads the four cards evenly about the middle, at x = -105, -35, 35 and
    // 105.
    Image* plate = Shape("Card", art, {(i - 1.5f) * 70, 40}, {150, 220}, Color::Hex(0xfaf7f0), 16);
    plate->shadow = true;
    RectTransform* card = plate->rectTransform();
    // Turns the cards by 18, 6, -6 and -18 degrees, so the fan opens outwards from left to right.
    card->SetLocalRotation((1.5f - i) * 12);
    // The face is 24 smaller than its card each way, which leaves a pale border of 12 on every
    // side.
    RectTransform* face = Shape("Face", card, {0, 0}, {126, 196}, colours[i], 12)->rectTransform();
    Shape("Gem", face, {0, 0}, {64, 64}, Color(1, 1, 1, 0.9f), 10)
        ->rectTransform()
        ->SetLocalRotation(45);
  }
  auto* title = RectTransform::Create("Title", art);
  title->SetSizeDelta({900, 130});
  title->SetAnchoredPosition({0, -150});
  auto* text = title->sceneObject()->AddComponent<platform::Text>();
  text->text = "Velmora";
  text->fontSize = 110;
  text->bold = true;
  text->alignment = platform::TextAnchor::MiddleCenter;
  text->color = Color::Hex(0xfff4d6);
  return art;
}

}  // namespace Velmora
