#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "account/AccountPorts.h"
#include "account/UIGuestAvatar.h"
#include "core/GameTypes.h"
#include "core/LKeys.h"
#include "core/PlayerPreference.h"
#include "menu/GameChoice.h"
#include "menu/IntroShell.h"
#include "menu/UIProgressBar.h"
#include "platform/Event.h"
#include "platform/Task.h"
#include "platform/math/Vector.h"
#include "platform/scene/Handle.h"
#include "platform/tween/ClipPlayer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "ui/UIButton.h"
#include "ui/UIController.h"

// The controller of the menu scene: the start-up decision (main menu, login, first-run
// questions, or no network), the main menu and its labels, the back key, and the launch of every
// kind of game. Other layers reach it through GameManager.introScreenUIController and the ports
// it installs. Its definitions are split by concern (IntroLogin.cpp, IntroOffline.cpp, ...).
class FortuneWheelManager;
class LocalNotificationHandler;

class IntroScreenUIController : public UIController, public IntroScreenPort {
 public:
  // Characters of the player's name in the main menu.
  static constexpr int MAXNAMELIMIT = 6;
  static constexpr const char* REWARDADENABLEDKEY = "free_coins";
  static constexpr const char* REWARDADDISABLEDKEY = "disable_free_coins";
  // Sequences of the coins label's clip.
  static constexpr const char* kCoinsUpClip = "com_coin_add";
  static constexpr const char* kCoinsDownClip = "com_coin_deduct";
  // How long the main menu may take to show before it is put up without its transition.
  static constexpr double kMenuGuardSeconds = 1.5;
  // The longest wait for the lobby, a new private room or a room joined by code.
  static constexpr double kRoomWaitSeconds = 20;
  // How long a new private room waits for the friends it was shared with.
  static constexpr double kFriendsWaitSeconds = 600;
  // The rate-us prompt's delay after each main-menu show.
  static constexpr double kRatePromptDelay = 3;

  // One language button with the label that shows whether it is the current language.
  struct LanguageButton {
    OvraUiFramework::UIButton* button = nullptr;
    platform::Text* label = nullptr;
  };
  // By LanguageCode: en, fr, de, es, it, pt.
  using LanguageButtons = std::array<LanguageButton, 6>;

  // ---- Splash and login (set by the scene builder)
  float splashScreenDisplayDuration = 2;
  platform::Text* splashScreenStatusLabel = nullptr;
  LanguageButtons splashscreenLangButtons{};  // on the login screen
  platform::SceneObject* selectLangButtons = nullptr;

  // ---- Main menu
  platform::Text* mainMenuProfileNameLabel = nullptr;
  platform::Text* versionLabel = nullptr;
  platform::Text* mainMenuCoinsLabel = nullptr;
  platform::Image* mainMenuProfileImage = nullptr;
  Velmora::UIProgressBar* mainMenuProfileLevelSlider = nullptr;
  platform::Text* mainMenuLevelLabel = nullptr;
  platform::SceneObject* inviteFriendsButton = nullptr;
  platform::SceneObject* shareOnFacebookButton = nullptr;
  platform::SceneObject* achievementsButton = nullptr;
  platform::SceneObject* friendsButton = nullptr;
  platform::SceneObject* playerProfileButton = nullptr;
  platform::SceneObject* leaderboardButton = nullptr;
  platform::SceneObject* titleNewsButton = nullptr;
  platform::ClipPlayer* chipsAnimation = nullptr;

  // ---- Guest window
  // Makes one avatar cell under the parent.
  std::function<UIGuestAvatar*(platform::RectTransform* parent)> guestAvatarPrefab;
  platform::RectTransform* guestAvatarParent = nullptr;
  std::vector<platform::Handle<UIGuestAvatar>> guestAvatars;
  platform::Color guestAvatarSelectedColor = platform::Color::white();
  platform::Color guestAvatarDeselectedColor = platform::Color::white();
  platform::InputField* guestNameInputField = nullptr;
  platform::ScrollRect* avatarScrollView = nullptr;

  // ---- Settings
  LanguageButtons langButtons{};  // on the settings screen
  platform::Color langSelectedColor = platform::Color::white();
  platform::Color langDeselectedColor = platform::Color::white();
  platform::SceneObject* toggleMusicTickMark = nullptr;
  platform::SceneObject* toggleSFXTickMark = nullptr;

  // ---- Profile window and its edit window
  platform::Text* profileWindowPlayerNameLabel = nullptr;
  platform::Text* profileWindowPlayerCoinsLabel = nullptr;
  platform::Text* profileWindowGamePlayedStatsLabel = nullptr;
  platform::Text* profileWindowWinCountLabel = nullptr;
  platform::Text* profileWindowPlayerLevelLabel = nullptr;
  platform::Image* profileWindowPlayerProfileSprite = nullptr;
  platform::SceneObject* profileLoader = nullptr;
  Velmora::UIProgressBar* profileWindowProfileLevelSlider = nullptr;
  platform::SceneObject* updateProfileButton = nullptr;
  platform::SceneObject* profileWindowEditNameButton = nullptr;
  platform::ScrollRect* updateAvatarScrollView = nullptr;
  platform::RectTransform* updateGuestAvatarParent = nullptr;
  std::vector<platform::Handle<UIGuestAvatar>> updateGuestAvatars;
  platform::InputField* updateGuestNameInputField = nullptr;
  // The avatar when the edit window opened; a close without saving puts it back.
  int tmpGuestAvatarIndex = -1;

  // ---- Title news
  platform::Text* titleNewsTitleText = nullptr;
  platform::Text* titleNewsBodyText = nullptr;

  // ---- Free coins for a video
  platform::ClipPlayer* freeChipsAnimation = nullptr;

  // ---- Game start
  platform::Vector2 _spPlayerCountSelectorPos;
  platform::Vector2 _mpPlayerCountSelectorPos;
  platform::InputField* privateRoomCodeInputField = nullptr;
  platform::Text* privateRoomCodeShareLabel = nullptr;
  platform::Text* useMPTimerLabel = nullptr;
  platform::SceneObject* useMPTimerPanel = nullptr;
  platform::RectTransform* _selectPlayerCountPanel = nullptr;
  platform::SceneObject* twoPlayerSelectionDisabledState = nullptr;
  platform::SceneObject* threePlayerSelectionDisabledState = nullptr;
  platform::SceneObject* fourPlayerSelectionDisabledState = nullptr;
  platform::SceneObject* multiplayerVersionMessageLabel = nullptr;
  platform::SceneObject* tutorialCanvas = nullptr;
  std::vector<platform::CanvasGroup*> _tutorialScreens;

  // ---- Promotion: the wheel and the daily reminder (IntroPromotion.cpp)
  FortuneWheelManager* freeRewardManager = nullptr;
  LocalNotificationHandler* localNotificationHandler = nullptr;
  void ShowFreeRewardWindow();
#if VELMORA_TEST_COMMANDS
  // Development builds only (IntroTestCommands.cpp).
  void ToggleTestCommandsUIWindow(bool show);
  void AddCoinsForTesting(int amount);
#endif

  // ---- State
  // False from a direct entry until the main menu has shown.
  bool canUseBackButton = false;
  // The scene's controls that call the controller through events.
  platform::SubscriptionList bindings;

  const Velmora::GameChoice& choice() const {
    return _choice;
  }

  // ---- Start-up and login (IntroLogin.cpp)
  void CloseSplashScreen();
  void ShowLoginScreenButtons();
  void ShowGuestLoginWindow();
  void OnLogin(bool success, LoginType type, bool isNewAccount);
  void OnPlayfabSetupComplete(bool success);
  void SetupGameSpecificStats();
  // IntroScreenPort
  void SetSplashStatus(const std::string& text) override;
  void ShowLoginScreen() override;

  // ---- Guest identity (IntroGuest.cpp)
  void SetupGuestAvatars();
  void SelectAvatar(platform::Image* background, int index);
  void SubmitUserName();
  void SubmitUserName(const std::string& typed);

  // ---- Main menu (IntroScreenUIController.cpp)
  void ContinueToMainMenu();
  void OnPlayerXPModified(int xp);
  void OnPlayerNameUpdated(const std::string& name);
  void OnPlayerFBImageUpdated(const platform::Sprite* picture);
  void OnPlayerCoinsUpdated(int previous, int current);

  // ---- Language (IntroLanguage.cpp)
  void ChangeLanguage(LanguageCode code);
  void UpdateSelectedLangColor();

  // ---- Settings, pages and sharing (IntroSettings.cpp)
  void ShowSettingsScreen();
  void ToggleMusic();
  void ToggleSFX();
  void ShowGameRulesWindow();
  void ShowHowToPlayWindow();
  void ShowTermsOfUse();
  void ShowFacebookPage();
  void ShowMoreGamesWindow();
  void ShareOnFacebook();

  // ---- Windows behind the internet and the login, the profile (IntroProfile.cpp)
  void ShowFriendsWindow();
  void ShowLeaderboardWindow();
  void ShowAchievementsWindow();
  void ShowTitleNewsWindow();
  void ShowPlayerProfileWindow();
  void ShowUpdateProfileWindow();
  void SelectUpdateAvatar(platform::Image* background, int index);
  void SubmitUpdateUserName();
  void UpdateProfile(const std::string& typed);
  void CloseUpdateProfileWindow();
  void LogOutFromPlayfab();

  // ---- Free coins for a video (IntroFreeCoins.cpp)
  void ShowRewardAd();
  // A video became ready or stopped being ready; acted on a frame later, on the main menu only.
  void OnRewardAdLoaded(bool loaded);

  // ---- The rate-us prompt and the store pages (IntroStore.cpp)
  void Rate();
  void ShowRateUsRequestDialog();
  void RateNow();

  // ---- Back key and quit (IntroBack.cpp)
  void HandleBack() override;
  void ShowQuitDialog();
  void SoftQuit();

  // ---- Offline play, the count chooser and the tutorial (IntroOffline.cpp)
  void PlayOfflineGame();
  static bool SavedGameAvailable();
  void CreateOfflineGame();
  void ChangePrivateGamePlayersCountButton();
  void SelectPlayersCount(int count);
  void SelectPrivateRoomPlayersCount(float count);
  void CretePrivateGameAfterPlayerCountSelection();
  void CloseSelectCardsWindow();
  void ToggleUseGameTimer();
  void CreateTutorial(bool offer);
  void ShowTutorialStep(int step);
  void HideTutorialScreen();
  void CompleteTutorial();
  // Writes the choice for the game scene and loads it after `delay` seconds.
  void LoadGameSceneAfter(double delay);
  void LoadGameScene();

  // ---- Online play (IntroOnline.cpp)
  void PlayOnlineRandom();
  void PlayOnlinePrivate();
  void ShowNotEnoughCoinsDialog();
  void SelectBetAndContinueToPlayOnline();

  // ---- Private rooms (IntroPrivate.cpp)
  void JoinPrivateRoom();
  void JoinPrivateRoom(const std::string& code);
  void CloseEnterPrivateRoomCodeWindow();
  void SharePrivateRoomCode();
  void CloseSharePrivateGameWindow();
  void WaitInPrivateGame();
  // The room manager's answers (through IntroShell): the creator is in his new room; a joiner
  // is in his, or the creator's room is full.
  void OnCreatePrivateRoom();
  void LoadLevelWithDelay();
  // A friend's invitation was accepted while a menu screen shows.
  void JoinPrivateGameThroughNotification() override;

  // The main menu's show has ended: the state says the menu from the start of it, and the
  // splash's exit and the menu's entrance leave a frame between them with no transition.
  bool mainMenuShown() const {
    return _mainMenuShown;
  }

 protected:
  void InitApp() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void SubscribeProfileEvents();
  void ApplyStoredLanguage();
  void WireLanguageButtons();
  void ShowMainMenuScreen();
  void OnMainMenuShown();
  void GuardMainMenu();
  void RefreshMainMenuButtons();
  void SetDeselectedAvatars();
  // One cell per avatar of the skin under parent; a tap selects it through `select`.
  void MakeAvatarCells(platform::RectTransform* parent,
                       std::vector<platform::Handle<UIGuestAvatar>>& cells,
                       void (IntroScreenUIController::*select)(platform::Image*, int));
  void RebuildUpdateAvatarCells();
  // Fills and shows the profile window; from a window's close callback when `fromClose`.
  void OpenProfileWindow(bool fromClose);
  void OnTitleNews(bool ok, const std::string& title, const std::string& body);
  void LogOut();
  void ListenForSetupComplete();
  void RefreshSoundTicks();
  void PlayFreeCoinsClip(bool ready);
  platform::Task<> RewardAdLoadedRoutine(bool loaded, platform::CancellationToken token);
  // Opens a page of the skin's configuration, with the internet.
  void OpenPage(const std::string& url);
  void Alert(LKeys body);
  bool IsActive(UIWindows window) const;
  void ShowWindowAfterClose(UIWindows window);
  void FadeTutorialStep(int step, float from, float to);
  platform::Task<> TutorialRoutine(platform::CancellationToken token);
  bool CheckOnline();
  bool PassOnlineGates();
  void OpenBetWindow(PlayModes mode);
  void OpenFreeRewardWindow();
  void OfferPrivateRoom();
  void CreatePrivateRoom();
  // A wait shown as a loading screen the player may cancel; its id, or none once it ended.
  int BeginWait(LKeys status);
  // True when `wait` was the one running (it is over now).
  bool EndWait(int wait);
  void FailWait(LKeys reason);
  void LeaveRoomIfIn();

  Velmora::GameChoice _choice;
  platform::SubscriptionList _events;
  platform::Subscription _setupComplete;
  IntroScreenPort* _previousPort = nullptr;
  Velmora::IntroShell _shell{*this};
  Velmora::OnlineShell* _previousShell = nullptr;
  bool _portsInstalled = false;
  bool _mainMenuShown = false;
  bool _launching = false;
  int _menuShows = 0;  // counts requests, so that a guard checks only the latest one
  int _wait = 0;
  int _friendsWait = 0;
  int _newsRequest = 0;
};
