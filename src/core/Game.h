#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/GameTypes.h"
#include "core/LKeys.h"
#include "platform/Event.h"

class UIScreen;
class UIWindow;

// The hub through which scenes and subsystems share what outlives a scene. The match engine
// extends this namespace with the phase table and the meld checks.
namespace Game {

// ---- Constants
inline constexpr int NEWPHASESTARTDELAY = 10;
inline constexpr int ONLINEMINBETAMOUNT = 100;
inline constexpr const char* GAME_REDIRECT_CONFIG = "gameredirectconfigarray";
inline constexpr const char* PHOTONGAMEVERSION = "photongameversion";
inline constexpr const char* APPSHAREURLS = "shareurlarray";
inline constexpr const char* ADMOBPRIORITY = "admobpriority";
inline constexpr const char* CURRENCY_COINS = "CN";
inline constexpr const char* NONBUTTONCHILDTAG = "NonButtonChild";
inline constexpr const char* PLAYERDATA_PLAYERXP = "playerXP";
inline constexpr const char* PLAYERDATA_GAMESPLAYEDCOUNT = "gamesPlayed";
inline constexpr const char* PLAYERDATA_WINCOUNT = "winCount";
inline constexpr const char* PLAYERDATA_FACEBOOKID = "facebookID";
inline constexpr const char* PLAYERDATA_ACHIEVEMENTS = "achievements";
inline constexpr const char* PLAYERDATA_PUSHID = "pushNotificationID";
inline constexpr const char* PLAYERDATA_ISONLINE = "isOnline";
inline constexpr const char* WEEKLYLEADERBOARD = "WeeklyLeaderboard";
inline constexpr const char* HIGHSCORELEADERBOARD = "HighScoreLeaderboard";
inline constexpr const char* INTROSCENENAME = "IntroScene";
inline constexpr const char* GAMESCENENAME = "GameScene";
inline constexpr const char* GAMESCENEHUDNAME = "GameSceneHUD";

// ---- UI state
inline UIScreens _uiScreen = UIScreens::SplashScreen;
inline UIScreens _prevUIScreen = UIScreens::SplashScreen;
inline UIScreen* activeScreen = nullptr;
inline UIWindow* activeWindow = nullptr;
inline bool tweeningUI = false;
inline bool modifyUIWhilePlaying = false;
inline bool useGameSkinCleaner = false;

// ---- What the menu hands to the game scene
inline PlayModes _playMode = PlayModes::Offline;
inline int totalPlayers = 2;
// Seats of a random room; a run started from the command line may ask for fewer.
inline int randomRoomSeats = 4;
inline int selectedBetAmount = 0;
inline bool isNewGame = false;
inline bool saveLoadedGame = false;
inline bool useSaveGameFeature = true;
inline bool useMultiplayerTimer = true;
inline bool showingTutorial = false;
inline int tutorialStep = 0;
inline bool showTutFromSettings = false;

// ---- Online context of a match
inline bool completedPhase = false;
inline int playerIndexWhoFinishedTheLastPhaseHand = -1;
inline int localPlayerID = -1;
inline std::string roomName;
inline bool rejoinedGameAfterDisconnection = false;
inline int remaingTimeWhenDisconnected = 0;
inline bool disconnectedInMyTurn = false;
inline bool acceptingInvite = false;
inline bool joiningPrivatePushNotificationGameFromGameScene = false;
// Empty means no invitation is pending.
inline std::string roomCodeForInvitedGame;

// ---- Values handed down by the backend, and run flags
inline int photonRemoteGameVersion = -1;
inline int admobPriority = -1;
inline bool isConnentedToGoogle = false;
inline bool didShowRateUsDialog = false;
inline bool didCheckForNotification = false;
inline bool didInitializeNotification = false;

// ---- Test switches
inline bool testingGame = false;
inline bool testingPhases = false;
inline bool shuffleDeck = true;
inline bool showDebugUI = false;

// ---- Level progress of this run
inline int curLevel = 0;
inline int prevLevel = 0;
inline float normalizedXP = 0;

// ---- Events
using OnUIStateChanged = platform::Event<UIScreens>;
using OnMessageRecieved = platform::Event<std::string, std::string>;
inline OnUIStateChanged onUIStateChangedEvent;
inline OnMessageRecieved onMessageRecievedEvent;

using OnPlayerXPUpdated = std::function<void(int curLevel, float normalizedXP, bool didLevelup,
                                             float curXp, float xpForNextlevel)>;

// ---- Where the hub reads what higher layers and the platform know. Installed by them; the
// defaults answer for a device on its own.
// Any network reachability the system reports (default: an interface other than loopback is up).
inline std::function<bool()> networkReachability;
// The local profile's experience (default: the preferences' playerXP).
inline std::function<int()> playerXPSource;
// Width over height of the main camera; empty when the scene has none.
inline std::function<std::optional<float>()> mainCameraAspect;

// ---- Operations
inline UIScreens uiScreen() {
  return _uiScreen;
}
inline UIScreens prevUIScreen() {
  return _prevUIScreen;
}
void SetUIState(UIScreens state);

inline PlayModes playMode() {
  return _playMode;
}
PlayModes SetGameMode(PlayModes mode);
inline bool isOnlineGame() {
  return _playMode == PlayModes::OnlineRandom || _playMode == PlayModes::OnlinePrivate;
}

// The level of xp, with the least experience of that level and of the next one.
int FindMyLevel(int xp, int& levelMin, int& nextLevelMax);
// Computes the level of the profile's experience and reports it once to callback, if given;
// a rise is reported once per run.
void GetPlayerLevel(const OnPlayerXPUpdated& callback);

// The text of key in the current language, falling back to English, then to the token.
std::string GetLocTxt(LKeys key);

bool isConnectedToInternet();
bool isPortrait();

// The password of the advert-id cipher, from its settings file.
std::string ADSDECRYPTKEY();
// The plain text of an enciphered advert unit id; id itself when the skin does not encipher.
// Throws AdCipherError for bad Base64, a bad key or bad padding.
std::string DecryptAdID(const std::string& id);

// Writes a message with its calling site to the log.
// The calling site comes from the compiler (both compilers of the build know these builtins).
void Log(std::string_view message, const char* memberName = __builtin_FUNCTION(),
         int sourceLineNumber = __builtin_LINE());

// There is no collector to drive; kept so scene loads read as they do on every platform.
inline void GCCollect() {}
inline float GetIOSVersion() {
  return 0;
}

}  // namespace Game
