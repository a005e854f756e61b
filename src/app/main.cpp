/*
 * Reads the command line, sets up the app and loads the first scene. The game's own options are
 * taken out of the argument list first, so that the platform's parser sees just the rest. Any
 * error on the way ends in the usage text and exit code 2, before an App is made.
 */
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "GameAudio.h"
#include "app/ProgramScenes.h"
#include "core/Game.h"
#include "match/VelmoraGame.h"
#include "platform/app/App.h"
#include "platform/notify/DesktopNotifications.h"
#include "platform/notify/NotificationAgent.h"

using namespace platform;

namespace {

// Takes `OPTION SEATS` out of the arguments; the seat count, or 0 when absent, -1 when bad.
int TakeSeats(std::vector<const char*>& args, const char* option, std::string& error) {
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (std::strcmp(args[i], option) != 0) continue;
    // An option at the very end has no value; the empty string then becomes -1 and is refused
    // below.
    const std::string value = i + 1 < args.size() ? args[i + 1] : "";
    // Only a single character can pass: "3" gives 3, "12" gives -1, and a letter such as "a" gives
    // 49, above the maximum.
    const int seats = value.size() == 1 ? value[0] - '0' : -1;
    if (seats < Velmora::VelmoraGame::kMinSeats || seats > Velmora::VelmoraGame::kMaxSeats) {
      error = std::string(option) + " takes the number of seats, 2 to 4";
      return -1;
    }
    // Removes the option and its value together. A repeated option stays in the list for the
    // platform's parser.
    args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
               args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
    return seats;
  }
  return 0;
}

// Takes `--from-notification ID` out of the arguments: the reminder this run was opened from.
void TakeOpenedFromNotification(std::vector<const char*>& args) {
  // The id is read before the loop erases the arguments it comes from.
  const int id = OpenedFromNotification(static_cast<int>(args.size()), args.data());
  // Stops one short of the end, so a flag without a value stays in the list.
  for (std::size_t i = 1; i + 1 < args.size(); ++i) {
    if (std::strcmp(args[i], kOpenedFromNotificationFlag) != 0) continue;
    args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
               args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
    break;
  }
  DesktopNotifications& desktop = DesktopNotifications::Shared();
  desktop.SetProgram(CurrentProgram());
  desktop.SetOpenedFrom(id);
  LocalNotifications::Install(&desktop);
}

constexpr const char* kGameOptions =
    "  --offline SEATS    open a new offline match of 2 to 4 seats\n"
    "  --online SEATS     log in and join an online random match of 2 to 4 seats\n"
    "  --from-notification ID\n"
    "                     opened from the daily reminder ID (its agent passes this)\n";

}  // namespace

int main(int argc, char** argv) {
  // The reminders' agent: the same program, started on its own, without a window.
  if (argc == 2 && std::strcmp(argv[1], kNotificationAgentFlag) == 0) {
    return RunNotificationAgent();
  }
  std::vector<const char*> args(argv, argv + argc);
  TakeOpenedFromNotification(args);
  std::string error;
  const int seats = TakeSeats(args, "--offline", error);
  // Skipped after a bad --offline, so the message of the first mistake isn't overwritten.
  const int onlineSeats = seats < 0 ? 0 : TakeSeats(args, "--online", error);
  if (seats > 0 && onlineSeats > 0) error = "--offline and --online exclude each other";
  auto options = seats < 0 || onlineSeats < 0 || !error.empty()
                     ? std::nullopt
                     : ParseAppOptions(static_cast<int>(args.size()), args.data(), error);
  if (!options) {
    std::cerr << error << "\n" << AppUsage(argv[0]) << kGameOptions;
    return 2;
  }
  if (options->help) {
    std::cout << AppUsage(argv[0]) << kGameOptions;
    return 0;
  }
  App app(*options);
  InstallGameAudio();
  // The scene names must be registered before LoadScene below asks for one.
  program::RegisterProgramScenes(*app.scenes, onlineSeats);
  // Set before the scene loads, because the offline starter goes straight to the game scene
  // without setting any of this. OnlineStart makes its own settings.
  if (seats > 0) {
    Game::_playMode = PlayModes::Offline;
    Game::totalPlayers = seats;
    Game::isNewGame = true;
    Game::saveLoadedGame = false;
  }
  app.scenes->LoadScene(seats > 0         ? program::kOfflineBootScene
                        : onlineSeats > 0 ? program::kOnlineBootScene
                                          : program::kBootScene);
  return app.Run();
}
