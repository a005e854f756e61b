/*
 * Holds the table of developer commands and carries them out. The toggles go through Flip and the
 * phase setters through SetPhase; both change a static value in Game at once and confirm it with a
 * toast. The window that shows the commands reads the table through Commands, so the order of the
 * entries is the order of its buttons.
 */
#include "menu/LunarConsoleCommands.h"

#include <array>
#include <string>

#include "core/Game.h"
#include "match/GameRules.h"
#include "ui/DialogBox.h"

namespace {

constexpr float kToastSeconds = 2;

// Changes the caller's flag through the reference and reads it afterwards, so the toast tells the
// new state: false becomes true and shows "enabled True".
void Flip(bool& flag, const char* name) {
  flag = !flag;
  DialogBox::ShowToastMessage(std::string(name) + " enabled " + (flag ? "True" : "False"),
                              kToastSeconds);
}

using C = LunarConsoleCommands;
// A new command needs an entry here and a matching count. More entries than the count do not
// compile, while fewer would leave blank ones at the end, which would still get buttons.
constexpr std::array<C::Command, 16> kCommands = {{
    {"ToggleTestingMode", &C::ToggleTestingMode},
    {"ToggleShuffleDeck", &C::ToggleShuffleDeck},
    {"ToggleTestPhases", &C::ToggleTestPhases},
    {"ToggleShowDebugUI", &C::ToggleShowDebugUI},
    {"ToggleMultiplayerTimer", &C::ToggleMultiplayerTimer},
    {"SetPhaseOne", &C::SetPhaseOne},
    {"SetPhaseTwo", &C::SetPhaseTwo},
    {"SetPhaseThree", &C::SetPhaseThree},
    {"SetPhaseFour", &C::SetPhaseFour},
    {"SetPhaseFive", &C::SetPhaseFive},
    {"SetPhaseSix", &C::SetPhaseSix},
    {"SetPhaseSeven", &C::SetPhaseSeven},
    {"SetPhaseEight", &C::SetPhaseEight},
    {"SetPhaseNine", &C::SetPhaseNine},
    {"SetPhaseLast", &C::SetPhaseLast},
    {"ClearLogs", &C::ClearLogs},
}};

}  // namespace

// The span points into a constant table that lives as long as the program, so callers may keep it.
std::span<const LunarConsoleCommands::Command> LunarConsoleCommands::Commands() {
  return kCommands;
}

void LunarConsoleCommands::ToggleTestingMode() {
  Flip(Game::testingGame, "ToggleTestingMode");
}
void LunarConsoleCommands::ToggleShuffleDeck() {
  Flip(Game::shuffleDeck, "ToggleShuffleDeck");
}
void LunarConsoleCommands::ToggleTestPhases() {
  Flip(Game::testingPhases, "ToggleTestPhases");
}
void LunarConsoleCommands::ToggleShowDebugUI() {
  Flip(Game::showDebugUI, "ToggleShowDebugUI");
}
void LunarConsoleCommands::ToggleMultiplayerTimer() {
  Flip(Game::useMultiplayerTimer, "Toggle Use MP timer");
}

// The phase counts from zero while the toasts count from one: 0 shows "Set Game Phase 1". The cast
// checks no range, so the value must be a valid phase; the setters below pass 0 to 9.
void LunarConsoleCommands::SetPhase(int phase, const char* toast) {
  Game::gameStartPhase = static_cast<Velmora::GamePhases>(phase);
  DialogBox::ShowToastMessage(toast, kToastSeconds);
}

void LunarConsoleCommands::SetPhaseOne() {
  SetPhase(0, "Set Game Phase 1");
}
void LunarConsoleCommands::SetPhaseTwo() {
  SetPhase(1, "Set Game Phase 2");
}
void LunarConsoleCommands::SetPhaseThree() {
  SetPhase(2, "Set Game Phase 3");
}
void LunarConsoleCommands::SetPhaseFour() {
  SetPhase(3, "Set Game Phase 4");
}
void LunarConsoleCommands::SetPhaseFive() {
  SetPhase(4, "Set Game Phase 5");
}
void LunarConsoleCommands::SetPhaseSix() {
  SetPhase(5, "Set Game Phase 6");
}
void LunarConsoleCommands::SetPhaseSeven() {
  SetPhase(6, "Set Game Phase 7");
}
void LunarConsoleCommands::SetPhaseEight() {
  SetPhase(7, "Set Game Phase 8");
}
void LunarConsoleCommands::SetPhaseNine() {
  SetPhase(8, "Set Game Phase 9");
}
// The tenth phase, value 9, named as the last in its toast.
void LunarConsoleCommands::SetPhaseLast() {
  SetPhase(9, "Set Game Phase Last");
}
