// Development builds only: the developer's commands window and the controller's way to it.
#include <string>

#include "account/PlayerProfile.h"
#include "menu/IntroScene.h"
#include "menu/IntroScreenUIController.h"
#include "menu/LunarConsoleCommands.h"
#include "menu/MenuWidgets.h"

// Builds the developer's commands window and gives the controller its way to open and close it.
// BuildTestCommands makes the window, adds a LunarConsoleCommands component to its plate, lays out
// a button for each entry of that class's table and ends with one that adds coins. When the main
// menu screen exists, it gets a corner button that opens the window through
// ToggleTestCommandsUIWindow, and the window's close callback hides it through the same method.
void IntroScreenUIController::ToggleTestCommandsUIWindow(bool show) {
  if (show) {
    ShowWindow(UIWindows::TestGameCommandsWindow);
  } else {
    HideWindow(UIWindows::TestGameCommandsWindow, {});
  }
}

void IntroScreenUIController::AddCoinsForTesting(int amount) {
  PlayerProfile::AddCoins(amount);
}

namespace Velmora {

using namespace MenuWidgets;

namespace {

constexpr int kColumns = 3;
constexpr Vector2 kCell{300, 56};
constexpr float kGap = 12;
constexpr int kTestCoins = 1000;

OvraUiFramework::UIButton* CommandButton(RectTransform* plate, int index, const std::string& name,
                                         Action action) {
  // Cells fill row by row around a middle column at x = 0. Index 4 is row 1, column 1, so it sits
  // at x = 0 and y = 190 - 68 = 122.
  const int row = index / kColumns;
  const int column = index % kColumns;
  const Vector2 at{(static_cast<float>(column) - 1) * (kCell.x + kGap),
                   190 - static_cast<float>(row) * (kCell.y + kGap)};
  platform::Text* label = nullptr;
  auto* button = Button(name, plate, kCell, at, "Choice", std::move(action), &label);
  label->text = name;
  label->fontSize = 22;
  return button;
}

}  // namespace

void BuildTestCommands(RectTransform* canvas, IntroScreenUIController& c) {
  RectTransform* plate = nullptr;
  // Window sets plate, so it has to run before the component and the buttons are added to it.
  UIWindow* window = Window(
      canvas, UIWindows::TestGameCommandsWindow, {1000, 600}, std::nullopt,
      [&c] { c.ToggleTestCommandsUIWindow(false); }, plate);
  auto* commands = plate->sceneObject()->AddComponent<LunarConsoleCommands>();
  int index = 0;
  for (const auto& command : LunarConsoleCommands::Commands()) {
    // A pointer to a member function, which the button calls on the component added above.
    auto run = command.run;
    CommandButton(plate, index++, command.name, [commands, run] { (commands->*run)(); });
  }
  // After the loop, index is one past the last command, so this button takes the next free cell.
  CommandButton(plate, index, "AddCoins " + std::to_string(kTestCoins),
                [&c] { c.AddCoinsForTesting(kTestCoins); });
  c.windows.push_back(window);
  if (UIScreen* menu = c.GetScreen(UIScreens::MainMenuScreen)) {
    CornerIconButton("TestCommands", menu->GetComponent<RectTransform>(), {1, 0}, {-24, 48},
                     "\u2692", [&c] { c.ToggleTestCommandsUIWindow(true); });
  }
}

}  // namespace Velmora
