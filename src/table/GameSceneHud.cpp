/*
 * Creates the HUD's object tree: the gameplay screen, the fade, the phase table, the pause and
 * game-over screens and the windows. The controller is created first, and each builder then stores
 * in it the labels, tick marks and panels that it will need later. Screens and windows are also
 * added to the controller's lists under their enum names. Input goes the other way: each button
 * calls a controller method through a captured reference.
 */
#include "table/GameSceneHud.h"

#include <memory>

#include "platform/scene/SceneManager.h"
#include "platform/tween/ClipPlayer.h"
#include "platform/ui/Canvas.h"
#include "table/ChatWindowView.h"
#include "table/GameSceneUIController.h"
#include "table/HudBasics.h"
#include "table/HudParts.h"
#include "table/UIGameOverPanel.h"
#include "table/UIPhaseCompleteTable.h"

namespace Velmora {

using platform::Color;
using platform::RectTransform;
using platform::Vector2;
using namespace UiLook;
using Hud::ButtonKind;
using Hud::Loc;

namespace {

// Equal to the reference height of the canvas, so a panel moved by this much lies a full screen
// away.
constexpr float kScreenSlide = 720;

// Anchor and pivot are the same point, so the offset is measured from that corner to the matching
// corner of the box: {-14, -10} at the top right means 14 in from the right and 10 down.
RectTransform* Corner(const std::string& name, RectTransform* parent, Vector2 anchor, Vector2 size,
                      Vector2 offset) {
  RectTransform* rt = Node(name, parent, size, offset);
  rt->SetAnchors(anchor, anchor);
  rt->SetPivot(anchor);
  return rt;
}

// Entry and exit are the places a panel comes from and goes to. The canvas group is already on the
// object when the panel component is added.
template <class Panel>
Panel* AddPanel(RectTransform* rt, Vector2 entry, Vector2 exit) {
  rt->sceneObject()->AddComponent<platform::CanvasGroup>();
  auto* panel = rt->sceneObject()->AddComponent<Panel>();
  panel->panelEntryPos = entry;
  panel->panelExitPos = exit;
  return panel;
}

// Adding the screen to the controller's list is what makes it known there, so a new screen should
// be built through this function.
UIScreen* AddScreen(GameSceneUIController& c, RectTransform* rt, UIScreens name, Vector2 entry,
                    Vector2 exit) {
  auto* screen = AddPanel<UIScreen>(rt, entry, exit);
  screen->screenName = name;
  c.screens.push_back(screen);
  return screen;
}

// Two bars: the pause sign.
void PauseGlyph(RectTransform* button) {
  for (float x : {-8.0f, 8.0f})
    Plate(Node("Bar", button, {9, 26}, {x, 0}), kInk, 3)->raycastTarget = false;
}

// A speech bubble: the chat sign.
void ChatGlyph(RectTransform* button) {
  Plate(Node("Bubble", button, {32, 22}, {0, 3}), kInk, 8)->raycastTarget = false;
  RectTransform* tail = Node("Tail", button, {10, 10}, {-7, -9});
  // Turned by 45 degrees, the small square sticks out below the bubble as a pointed tail.
  tail->SetLocalRotation(45);
  Plate(tail, kInk, 2)->raycastTarget = false;
}

void BuildGameplayScreen(GameSceneUIController& c, RectTransform* hud) {
  RectTransform* rt = Fill("GameplayScreen", hud);
  // Entry and exit are both zero, so this screen stays in place instead of sliding.
  AddScreen(c, rt, UIScreens::GameplayScreen, {0, 0}, {0, 0});
  // The top right corner: the seats take the other corners at every number of players.
  RectTransform* corner = Corner("TopRight", rt, {1, 1}, {300, 150}, {-14, -10});
  // Positions inside the corner box count from its centre: the 60-wide button at x 120 ends at
  // 150, the right edge of the 300-wide box.
  OvraUiFramework::UIButton* pause =
      Hud::RoundButton("PauseButton", corner, 60, {120, 43}, [&c] { c.TogglePauseScreen(); });
  PauseGlyph(pause->sceneObject()->GetComponent<RectTransform>());
  RectTransform* coins = Node("Coins", corner, {190, 52}, {-15, 43});
  Plate(coins, kShade.WithAlpha(0.55f), 24)->raycastTarget = false;
  Hud::Coin(coins, 38, {-68, 0});
  c.gamePlayScreenCoinsLabel = Label("Value", coins, {125, 52}, {22, 0}, 26, kPaper, true);
  c.gamePlayScreenCoinsLabel->alignment = platform::TextAnchor::MiddleLeft;
  OvraUiFramework::UIButton* chat =
      Hud::RoundButton("ChatButton", corner, 60, {120, -30}, [&c] { c.ShowChatWindow(); });
  ChatGlyph(chat->sceneObject()->GetComponent<RectTransform>());
  c.chatButton = chat->sceneObject();
  c.pingLabel = Label("Ping", corner, {160, 30}, {-15, 2}, 18, kPaper.WithAlpha(0.8f));
}

// The clips are stored under the controller's own constants, so it can play them by those names.
// Fading in takes the alpha from 0 to 0.85 in 0.3 seconds, reaching 0.425 halfway; fading out
// brings it back to 0 in 0.5.
void BuildScreenFade(GameSceneUIController& c, RectTransform* hud) {
  RectTransform* rt = Fill("ScreenFade", hud);
  platform::Image* black = Plate(rt, Color(0, 0, 0, 0), 0);
  // The image covers the whole screen even when transparent, so it must let touches through.
  black->raycastTarget = false;
  auto clip = std::make_shared<platform::ClipAsset>();
  (*clip)[GameSceneUIController::SCREENINANIMATION] = {
      0.3f, [black](float t) { black->color = Color(0, 0, 0, 0.85f * t / 0.3f); }};
  (*clip)[GameSceneUIController::SCREENOUTANIMATION] = {
      0.5f, [black](float t) { black->color = Color(0, 0, 0, 0.85f * (1 - t / 0.5f)); }};
  c.screnFadeAnimation = rt->sceneObject()->AddComponent<platform::ClipPlayer>();
  c.screnFadeAnimation->clip = clip;
}

// The tick is handed back through a reference to the controller's field, so the controller can
// show or hide it when the setting changes.
void SwitchRow(RectTransform* card, const std::string& text, float y, platform::SceneObject*& tick,
               std::function<void()> onClick) {
  platform::Text* label = Label(text, card, {300, 56}, {-60, y}, 28, kInk, true);
  label->text = text;
  label->alignment = platform::TextAnchor::MiddleLeft;
  tick = Hud::TickBox(card, {170, y}, std::move(onClick));
}

void BuildPauseScreen(GameSceneUIController& c, RectTransform* hud) {
  RectTransform* rt = Fill("PauseScreen", hud);
  // A negative y for both entry and exit means that the pause screen comes from below and leaves
  // the same way.
  AddScreen(c, rt, UIScreens::PauseScreen, {0, -kScreenSlide}, {0, -kScreenSlide});
  Hud::Shade(rt);
  RectTransform* card = Hud::Card("Card", rt, {540, 660});
  Label("Title", card, {480, 60}, {0, 282}, 38, kInk, true)->text = Loc(LKeys::GAMEPAUSED);
  SwitchRow(card, Loc(LKeys::MUSIC), 205, c.toggleMusicTickMark, [&c] { c.ToggleMusic(); });
  SwitchRow(card, Loc(LKeys::SFX), 135, c.toggleSFXTickMark, [&c] { c.ToggleSFX(); });
  // The skin's buttons are 84 high.
  Hud::TextButton("Resume", card, Loc(LKeys::RESUME), {400, 84}, {0, 45}, ButtonKind::Primary,
                  [&c] { c.TogglePauseScreen(); });
  Hud::TextButton("Rules", card, Loc(LKeys::GAMERULES), {400, 84}, {0, -50}, ButtonKind::Secondary,
                  [&c] { c.ShowGameRulesWindow(); });
  Hud::TextButton("HowToPlay", card, Loc(LKeys::HOWTOPLAY), {400, 84}, {0, -145},
                  ButtonKind::Secondary, [&c] { c.ShowHowToPlayWindow(); });
  // The buttons above are 95 apart, which leaves 11 between them at a height of 84. The step of
  // 110 here widens the gap to 26 and sets Quit apart.
  Hud::TextButton("Quit", card, Loc(LKeys::QUIT), {400, 84}, {0, -255}, ButtonKind::Warning,
                  [&c] { c.QuitGame(); });
}

void BuildGameOverScreen(GameSceneUIController& c, RectTransform* hud) {
  RectTransform* rt = Fill("GameOverScreen", hud);
  // Comes from above, opposite to the pause screen and the windows.
  AddScreen(c, rt, UIScreens::GameOverScreen, {0, kScreenSlide}, {0, kScreenSlide});
  Hud::Shade(rt, 0.7f);
  RectTransform* card = Hud::Card("Card", rt, {800, 650});
  c.uiGameOverPanel = BuildGameOverPanel(card);
  c.gameRestartCountdownLabel =
      Label("Countdown", card, {520, 56}, {-100, -270}, 28, kAccent, true);
  Hud::TextButton("Quit", card, Loc(LKeys::QUIT), {200, 64}, {270, -270}, ButtonKind::Warning,
                  [&c] { c.QuitGame(); });
}

// Returns the card, not the window's root, because callers add their content to the card. Title
// and close button are placed from the card's height: at 620 they sit at 260 and -258.
RectTransform* BuildWindow(GameSceneUIController& c, RectTransform* hud, UIWindows name,
                           const std::string& title, Vector2 size) {
  RectTransform* rt = Fill(std::string(enums::Name(name)), hud);
  auto* window = AddPanel<UIWindow>(rt, {0, -kScreenSlide}, {0, -kScreenSlide});
  window->windowName = name;
  c.windows.push_back(window);
  Hud::Shade(rt);
  RectTransform* card = Hud::Card("Card", rt, size);
  Label("Title", card, {size.x - 60, 56}, {0, size.y / 2 - 50}, 34, kInk, true)->text = title;
  Hud::TextButton("Close", card, Loc(LKeys::CLOSE), {220, 60}, {0, -size.y / 2 + 52},
                  ButtonKind::Secondary, [&c, name] { c.HideWindow(name, {}); });
  // Windows start inactive, so one has to be activated before it can be seen.
  rt->sceneObject()->SetActive(false);
  return card;
}

platform::Text* Body(RectTransform* card, Vector2 size, float y) {
  platform::Text* body = Label("Body", card, size, {0, y}, 22, kInk);
  body->alignment = platform::TextAnchor::UpperLeft;
  body->lineSpacing = 1.15f;
  return body;
}

void BuildRulesWindow(GameSceneUIController& c, RectTransform* hud) {
  RectTransform* card =
      BuildWindow(c, hud, UIWindows::GameRulesWindow, Loc(LKeys::GAMERULES), {760, 620});
  std::string text;
  // Phases are numbered from 0, so 0 to 9 covers all ten. Each call appends to the same text, and
  // the line break after it separates the entries.
  for (int phase = 0; phase < 10; ++phase) {
    UIPhaseCompleteTable::AppendPhaseText(text, phase);
    text += "<br>";
  }
  Body(card, {660, 420}, -10)->text = text;
}

void BuildHowToPlayWindow(GameSceneUIController& c, RectTransform* hud) {
  RectTransform* card =
      BuildWindow(c, hud, UIWindows::HowToPlayWindow, Loc(LKeys::HOWTOPLAY), {760, 620});
  Body(card, {660, 420}, -10)->text =
      "<b>1.</b> Draw a card from the deck or the discard pile.<br>"
      "<b>2.</b> Lay down your phase on your two piles, then confirm it.<br>"
      "<b>3.</b> Once your phase is down, add cards to any laid-down phase.<br>"
      "<b>4.</b> End your turn by dropping a card on the discard pile, or a skip card on a "
      "player.<br>"
      "<b>5.</b> Empty your hand to end the hand: everyone who laid down a phase moves on.<br>"
      "<b>6.</b> The first to lay down the tenth phase wins.";
}

// The shared title is left empty. The content builder receives the card and also the card's
// parent, which it needs because BuildWindow returns only the card.
void BuildChatWindow(GameSceneUIController& c, RectTransform* hud) {
  RectTransform* card = BuildWindow(c, hud, UIWindows::ChatWindow, {}, {900, 560});
  BuildChatWindowContent(c, hud, card->sceneObject()->parent()->GetComponent<RectTransform>(),
                         card);
}

}  // namespace

// Needs a current scene manager. The whole tree is built between the start and the end of one
// batch, so a new part belongs before EndBatch, when all of the controller's fields are filled.
GameSceneUIController* BuildGameSceneUI(RectTransform* canvas) {
  auto& scenes = platform::SceneManager::Current();
  scenes.BeginBatch();
  RectTransform* hud = Fill("GameSceneHUD", canvas);
  auto* c = hud->sceneObject()->AddComponent<GameSceneUIController>();
  BuildGameplayScreen(*c, hud);
  // Built after the gameplay screen and before the panels, so it darkens the game but not the
  // screens and windows above it.
  BuildScreenFade(*c, hud);
  c->_uiPhaseCompleteTable = BuildPhaseCompletePanel(hud);
  BuildPauseScreen(*c, hud);
  BuildGameOverScreen(*c, hud);
  BuildRulesWindow(*c, hud);
  BuildHowToPlayWindow(*c, hud);
  BuildChatWindow(*c, hud);
  scenes.EndBatch();
  return c;
}

}  // namespace Velmora
