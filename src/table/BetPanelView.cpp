/*
 * Builds the bet selection card, with the amount between two hold buttons and the limits below,
 * and connects it to a UIBetSelectionPanel on the same object. The panel gets pointers to the
 * value and limit labels, whose text isn't set here, and receives press and release as separate
 * calls.
 */
#include "table/GameSceneHud.h"
#include "table/HudParts.h"
#include "table/UIBetSelectionPanel.h"
#include "table/UIHoldButton.h"
#include "ui/UILocalization.h"

namespace Velmora {

using platform::RectTransform;
using platform::Vector2;
using namespace UiLook;

namespace {

// The plate doubles as the hold button's `graphic`; the caller still has to set onDown and onUp.
UIHoldButton* StepButton(const std::string& name, RectTransform* parent, Vector2 at,
                         const char* glyph) {
  RectTransform* rt = Node(name, parent, {96, 96}, at);
  platform::Image* plate = Plate(rt, kAccent, 0);
  plate->shape = platform::Image::Shape::Ellipse;
  Label("Glyph", rt, {96, 96}, {0, 4}, 64, kPaper, true)->text = glyph;
  auto* hold = rt->sceneObject()->AddComponent<UIHoldButton>();
  hold->graphic = plate;
  return hold;
}

// Places coin and label around `at`: for x -170 the coin goes to -232 and the label to -152. The
// label is left-aligned so that its number starts beside the coin whatever its length.
platform::Text* Limit(RectTransform* parent, Vector2 at, const char* name) {
  Hud::Coin(parent, 28, {at.x - 62, at.y});
  platform::Text* label = Label(name, parent, {120, 36}, {at.x + 18, at.y}, 24, Hud::kMuted, true);
  label->alignment = platform::TextAnchor::MiddleLeft;
  return label;
}

}  // namespace

UIBetSelectionPanel* BuildBetSelectionPanel(RectTransform* parent) {
  RectTransform* card = Hud::Card("BetSelection", parent, {600, 330});
  auto* panel = card->sceneObject()->AddComponent<UIBetSelectionPanel>();
  Label("Title", card, {560, 56}, {0, 120}, 32, kInk, true)->text =
      OvraUiFramework::UILocalization::text(LKeys::CHOOSEBETAMOUNT);
  RectTransform* well = Node("Amount", card, {260, 96}, {0, 10});
  Plate(well, Hud::kRowTint, 22)->raycastTarget = false;
  Hud::Coin(well, 44, {-92, 0});
  panel->_selectedBetAmount = Label("Value", well, {180, 96}, {24, 0}, 48, kInk, true);
  UIHoldButton* minus = StepButton("Decrease", card, {-210, 10}, "\xE2\x88\x92");
  UIHoldButton* plus = StepButton("Increase", card, {210, 10}, "+");
  // The callbacks hold a raw pointer to the panel, which sits on the card that is the buttons'
  // parent.
  minus->onDown = [panel] { panel->OnDecreaseBetDown(); };
  minus->onUp = [panel] { panel->OnDecreaseBetUp(); };
  plus->onDown = [panel] { panel->OnIncreaseBetDown(); };
  plus->onUp = [panel] { panel->OnIncreaseBetUp(); };
  panel->_minBetAmount = Limit(card, {-170, -110}, "Min");
  panel->_maxBetAmount = Limit(card, {150, -110}, "Max");
  return panel;
}

}  // namespace Velmora
