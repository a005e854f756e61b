/*
 * Builds the lucky wheel's window and the other promotion pieces of the menu. One
 * FortuneWheelManager is created first, and each helper adds a part to the plate and stores it in
 * the manager's fields, so the manager can run the wheel without searching for objects. The sector
 * table feeds both the painted face and the manager's list, which keeps labels, rewards and slices
 * in step.
 */
#include <array>
#include <string>

#include "core/AudioClips.h"
#include "core/SoundManager.h"
#include "menu/FortuneWheelManager.h"
#include "menu/GameRedirectSystem.h"
#include "menu/IntroScene.h"
#include "menu/IntroScreenUIController.h"
#include "menu/LocalNotificationHandler.h"
#include "menu/MenuWidgets.h"
#include "menu/WheelArt.h"

namespace Velmora {

using namespace MenuWidgets;

namespace {

// The wheel's sectors in wheel order: the coins each pays and its weight in the draw.
constexpr std::array<std::pair<int, int>, 8> kSectors = {
    {{100, 30}, {250, 18}, {50, 30}, {500, 8}, {150, 24}, {1000, 3}, {75, 30}, {2500, 1}}};
// The stand, label radius and pointer all derive from this size. At 440 the stand is 464 wide and,
// centred on -215, spans -447 to 17; the widest item of the column at 250 starts at 70, so the two
// do not touch.
constexpr float kWheelSize = 440;
constexpr Vector2 kWheelAt{-215, -24};
constexpr float kColumnX = 250;

void SectorLabels(RectTransform* circle, FortuneWheelManager& wheel) {
  const int n = static_cast<int>(kSectors.size());
  for (int i = 0; i < n; ++i) {
    const float middle = WheelFace::SectorMiddle(i, n);
    const float a = middle * 3.14159265f / 180;
    // Labels sit at 0.34 of the size, 149.6 units from the centre. A sector whose middle is at 90
    // degrees gets its label at (0, 149.6) with rotation 0, upright at the top.
    const float radius = kWheelSize * 0.34f;
    RectTransform* holder = Node("Sector" + std::to_string(i), circle, {120, 44},
                                 {std::cos(a) * radius, std::sin(a) * radius});
    // Read from the rim towards the hub.
    holder->SetLocalRotation(middle - 90);
    platform::Text* label = Label("Value", holder, {120, 44}, {}, 30, kPaper, true);
    FortuneWheelSector sector;
    sector.ValueTextObject = label;
    sector.RewardValue = kSectors[static_cast<std::size_t>(i)].first;
    // The weights add up to 144, so they are shares and not percentages: 2500 coins has 1 part in
    // 144, 100 coins has 30.
    sector.Probability = kSectors[static_cast<std::size_t>(i)].second;
    // Plays the jingle and nothing else; no coins are added here.
    sector.RewardCallback = [] {
      if (SoundManager::instance) SoundManager::instance->PlayOneShot(AudioClips::CoinJingle, 1);
    };
    wheel.Sectors.push_back(std::move(sector));
  }
}

// The face and its labels are children of the circle, while hub and pointer hang on the stand.
// Turning the circle, which the manager receives, carries the labels along and leaves hub and
// pointer still.
RectTransform* Wheel(RectTransform* plate, FortuneWheelManager& wheel) {
  RectTransform* stand = Node("Wheel", plate, {kWheelSize + 24, kWheelSize + 24}, kWheelAt);
  Plate(stand, kInk, (kWheelSize + 24) / 2, true)->shape = platform::Image::Shape::Ellipse;
  RectTransform* circle = Node("Circle", stand, {kWheelSize, kWheelSize});
  auto* face = circle->sceneObject()->AddComponent<WheelFace>();
  // Taken from the table, so a new sector changes the face and the labels together.
  face->sectors = static_cast<int>(kSectors.size());
  face->colours = {Color::Hex(0xd93a3a), Color::Hex(0x2f7de1), Color::Hex(0x2fa84f),
                   Color::Hex(0xf2b632)};
  face->rim = Color::Hex(0x243640);
  face->raycastTarget = false;
  SectorLabels(circle, wheel);
  RectTransform* hub = Node("Hub", stand, {92, 92});
  Plate(hub, kGold, 46, true)->shape = platform::Image::Shape::Ellipse;
  Label("Star", hub, {92, 92}, {0, 2}, 48, kInk, true)->text = "\u2605";
  RectTransform* pointer = Node("Pointer", stand, {54, 60}, {0, kWheelSize / 2 + 2});
  auto* arrow = pointer->sceneObject()->AddComponent<WheelPointer>();
  arrow->color = kPaper;
  arrow->raycastTarget = false;
  wheel.Circle = circle;
  return circle;
}

// The coin counter with the change under it.
void Counter(RectTransform* plate, FortuneWheelManager& wheel) {
  RectTransform* pill = Node("Coins", plate, {300, 84}, {kColumnX, 150});
  Plate(pill, kInk, 42);
  RectTransform* coin = Node("Coin", pill, {58, 58}, {-104, 0});
  Plate(coin, kGold, 29, true)->shape = platform::Image::Shape::Ellipse;
  Plate(Node("Rim", coin, {38, 38}), Color::Hex(0xd99a2b), 19)->shape =
      platform::Image::Shape::Ellipse;
  wheel.CurrentCoinsText = Label("Amount", pill, {200, 60}, {30, 0}, 40, kPaper, true);
  wheel.DeltaCoinsText = Label("Delta", plate, {300, 50}, {kColumnX, 84}, 34, kAccent, true);
  // The change stays hidden until there is one to show.
  wheel.DeltaCoinsText->sceneObject()->SetActive(false);
}

// Caption and timer share a wrapper, so the manager can show or hide them as one.
void Countdown(RectTransform* plate, FortuneWheelManager& wheel) {
  RectTransform* wrapper = Node("NextTurn", plate, {360, 100}, {kColumnX, 0});
  LocLabel("Label", wrapper, {360, 40}, {0, 24}, 26, LKeys::NEXTFREETURN, kInk.WithAlpha(0.7f));
  wheel.NextFreeTurnTimerText = Label("Timer", wrapper, {360, 50}, {0, -22}, 40, kInk, true);
  wheel.NextTurnTimerWrapper = wrapper->sceneObject();
}

// Both buttons have the same place, size and handler. Only one can be visible at a time, and the
// manager has to decide which kind of turn a tap means.
void SpinButtons(RectTransform* plate, FortuneWheelManager& wheel) {
  const Vector2 at{kColumnX, -150};
  wheel.FreeTurnButton = TextButton(
      "FreeSpin", plate, {320, 100}, at, LKeys::FREESPIN, "Primary",
      [&wheel] { wheel.TurnWheelButtonClick(); }, 34);
  platform::Text* label = nullptr;
  wheel.PaidTurnButton = Button(
      "PaidSpin", plate, {320, 100}, at, "PlayOnline", [&wheel] { wheel.TurnWheelButtonClick(); },
      &label);
  // Shifted right to leave room for the icon, which is 48 wide and centred at -90.
  label->rectTransform()->SetAnchoredPosition({30, 0});
  label->fontSize = 36;
  wheel.paidTurnText = label;
  // The icon beside the label: a coin for a paid spin, a play sign for a video.
  RectTransform* icon =
      Node("Icon", wheel.PaidTurnButton->GetComponent<RectTransform>(), {48, 48}, {-90, 0});
  wheel.paidTurnButtonChildImage = Plate(icon, Color::white(), 0);
  wheel.paidTurnButtonChildImage->preserveAspect = true;
  // Taps on the icon pass through to the button beneath.
  wheel.paidTurnButtonChildImage->raycastTarget = false;
  // Both sprites are handed over without choosing one; the manager picks by the kind of turn.
  wheel.paidTurnCoinSprite = CoinIcon();
  wheel.paidTurnVideoSprite = VideoIcon();
}

}  // namespace

void BuildDailyRewardWindow(RectTransform* canvas, IntroScreenUIController& c) {
  // The wheel lives beside the window, so a turn goes on while the window is closed.
  auto* wheel =
      Node("FortuneWheel", canvas, {})->sceneObject()->AddComponent<FortuneWheelManager>();
  RectTransform* plate = nullptr;
  UIWindow* window = Window(
      canvas, UIWindows::DailyRewardWindow, {1040, 640}, LKeys::LUCKYDRAW,
      [wheel] { wheel->ClosePanel(); }, plate);
  Wheel(plate, *wheel);
  Counter(plate, *wheel);
  Countdown(plate, *wheel);
  SpinButtons(plate, *wheel);
  // One free turn in 24 hours, as the three parts are combined.
  wheel->TimerMaxHours = 24;
  wheel->TimerMaxMinutes = 0;
  wheel->TimerMaxSeconds = 0;
  // The links run both ways: the manager reaches the menu through uiController, and
  // OpenFreeRewardWindow calls Init through freeRewardManager.
  wheel->uiController = &c;
  wheel->fortuneWheelWindow = window->sceneObject();
  c.freeRewardManager = wheel;
  c.windows.push_back(window);
}

// The reward and more-games windows are added to the controller's list here, but only the wheel
// gets a button.
void BuildPromotion(RectTransform* canvas, IntroScreenUIController& c) {
  BuildDailyRewardWindow(canvas, c);
  BuildMoreGamesWindow(canvas, c);
  c.localNotificationHandler = Node("LocalNotificationHandler", canvas, {})
                                   ->sceneObject()
                                   ->AddComponent<LocalNotificationHandler>();
  Node("GameRedirectSystem", canvas, {})->sceneObject()->AddComponent<GameRedirectSystem>();
  // The way to the wheel, beside the coins of the main menu.
  if (UIScreen* menu = c.GetScreen(UIScreens::MainMenuScreen)) {
    CornerIconButton("LuckyWheel", menu->GetComponent<RectTransform>(), {1, 1}, {-390, -28},
                     "\u2638", [&c] { c.ShowFreeRewardWindow(); });
  }
}

}  // namespace Velmora
