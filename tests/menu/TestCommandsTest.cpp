/*
 * Drives the developer's command window and checks that each command changes its setting and
 * reports it in a toast. The fixture opens the window over the main menu and finds the command
 * object in the scene. The tests call its methods directly or through the command table, then read
 * the static settings in Game. Those settings outlast the scene, so the fixture sets them back at
 * the end.
 */
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "match/GameRules.h"
#include "menu/LunarConsoleCommands.h"

namespace menu::testing {
namespace {

// The developer's window of a development build's main menu.
struct CommandsFixture : AtMainMenu {
  LunarConsoleCommands* commands = nullptr;
  CommandsFixture() {
    m().ToggleTestCommandsUIWindow(true);
    Run(1);
    // Looked up after the window has opened. The result may be null, so a test should assert it
    // before use.
    commands = platform::SceneManager::Current().FindObjectOfType<LunarConsoleCommands>();
  }
  ~CommandsFixture() override {
    // Later tests in the same process read these static settings, so they go back to fixed values:
    // debugging off, shuffling and the timer on, the first phase to start.
    Game::testingGame = Game::testingPhases = Game::showDebugUI = false;
    Game::shuffleDeck = Game::useMultiplayerTimer = true;
    Game::gameStartPhase = Velmora::GamePhases::TwoSetsOfThree;
  }
  std::string Toast() const { return dialog().toastText->text; }
};

TEST(TestCommands, TogglesFlipTheirSwitchAndSayTheNewValue) {
  CommandsFixture f;
  ASSERT_TRUE(f.Showing(UIWindows::TestGameCommandsWindow));
  ASSERT_NE(f.commands, nullptr);
  struct Case {
    // A method pointer and the address of the flag it should flip let one loop cover the five
    // toggles.
    void (LunarConsoleCommands::*command)();
    bool* flag;
    const char* toast;
  };
  for (Case c : {Case{&LunarConsoleCommands::ToggleTestingMode, &Game::testingGame,
                      "ToggleTestingMode enabled "},
                 Case{&LunarConsoleCommands::ToggleShuffleDeck, &Game::shuffleDeck,
                      "ToggleShuffleDeck enabled "},
                 Case{&LunarConsoleCommands::ToggleTestPhases, &Game::testingPhases,
                      "ToggleTestPhases enabled "},
                 Case{&LunarConsoleCommands::ToggleShowDebugUI, &Game::showDebugUI,
                      "ToggleShowDebugUI enabled "},
                 Case{&LunarConsoleCommands::ToggleMultiplayerTimer, &Game::useMultiplayerTimer,
                      "Toggle Use MP timer enabled "}}) {
    SCOPED_TRACE(c.toast);
    const bool before = *c.flag;
    // Two presses, so both directions are checked and the flag ends as it was found. For a flag
    // that is true, the toasts end in False and then True.
    for (bool expected : {!before, before}) {
      (f.commands->*c.command)();
      f.Frame();
      EXPECT_EQ(*c.flag, expected);
      EXPECT_EQ(f.Toast(), std::string(c.toast) + (expected ? "True" : "False"));
      // Gives the toast time to pass before the next command brings its own.
      f.Run(2.5);
    }
  }
}

TEST(TestCommands, PhaseCommandsChooseTheStartPhaseOfTheNextMatch) {
  CommandsFixture f;
  struct Case {
    const char* name;
    // Counted from zero while the toast counts from one: phase 4 is announced as 5.
    int phase;
    const char* toast;
  };
  for (Case c :
       {Case{"SetPhaseOne", 0, "Set Game Phase 1"}, Case{"SetPhaseFive", 4, "Set Game Phase 5"},
        Case{"SetPhaseNine", 8, "Set Game Phase 9"},
        Case{"SetPhaseLast", 9, "Set Game Phase Last"}}) {
    SCOPED_TRACE(c.name);
    // A name that is not in the table runs nothing; the toast check below then fails, since the
    // text would be an older one.
    for (const auto& command : LunarConsoleCommands::Commands()) {
      if (std::string(command.name) == c.name) (f.commands->*command.run)();
    }
    f.Frame();
    EXPECT_EQ(static_cast<int>(Game::gameStartPhase), c.phase);
    EXPECT_EQ(f.Toast(), c.toast);
    f.Run(2.5);
  }
  // Read first, so the check holds whatever balance the menu started with.
  const int coins = PlayerProfile::totalCoins();
  f.m().AddCoinsForTesting(250);
  EXPECT_EQ(PlayerProfile::totalCoins(), coins + 250);
  f.m().ToggleTestCommandsUIWindow(false);
  f.Run(1);
  EXPECT_FALSE(f.Showing(UIWindows::TestGameCommandsWindow));
}

}  // namespace
}  // namespace menu::testing
