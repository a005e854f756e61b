/*
 * Answers the settings controls, opens web pages and shares the game's text from the menu. Both
 * sound toggles go through SoundManager and then redraw the tick marks from PlayerPreference, so
 * no copy of either setting is kept here. The page links come from the current skin's data and
 * pass through OpenPage, which checks the connection before it looks at the URL. Sharing makes the
 * same connection check itself.
 */
#include "account/PlayFabManager.h"
#include "core/Game.h"
#include "core/GameSkins.h"
#include "core/SoundManager.h"
#include "menu/IntroContext.h"
#include "menu/IntroScreenUIController.h"
#include "menu/MenuShare.h"
#include "platform/Log.h"
#include "platform/app/Desktop.h"

using platform::Handle;
using namespace Velmora::Intro;

namespace {

// Can be null, so callers test it; with no current skin no page is opened.
const GameData* Skin() {
  return GameSkinData::TryCurrentGameData();
}

}  // namespace

void IntroScreenUIController::ShowSettingsScreen() {
  // Showing a screen hides the main menu first.
  ShowScreen(UIScreens::SettingsScreen);
  UpdateSelectedLangColor();
  RefreshSoundTicks();
}

void IntroScreenUIController::ToggleMusic() {
  if (SoundManager::instance) SoundManager::instance->ToggleMusic();
  RefreshSoundTicks();
}

void IntroScreenUIController::ToggleSFX() {
  if (SoundManager::instance) SoundManager::instance->ToggleFX();
  RefreshSoundTicks();
}

// Redraws both ticks whichever setting changed, and skips one the scene builder left unset.
void IntroScreenUIController::RefreshSoundTicks() {
  if (toggleMusicTickMark) toggleMusicTickMark->SetActive(PlayerPreference::isMusicEnabled());
  if (toggleSFXTickMark) toggleSFXTickMark->SetActive(PlayerPreference::isSFXEnabled());
}

void IntroScreenUIController::ShowGameRulesWindow() {
  ShowWindow(UIWindows::GameRulesWindow);
}

void IntroScreenUIController::ShowHowToPlayWindow() {
  // Backing out of it (the back key, the chooser's close) puts the tutorial flags back.
  Game::showTutFromSettings = true;
  // The flag above is set first, so it already holds when the tutorial is created.
  CreateTutorial(false);
}

void IntroScreenUIController::ShowTermsOfUse() {
  if (const GameData* data = Skin()) OpenPage(data->privacyPolicyURL());
}

void IntroScreenUIController::ShowFacebookPage() {
  if (const GameData* data = Skin()) OpenPage(data->facebookPageURL());
  IncrementAchievement("likefacebookpage", 1);
}

void IntroScreenUIController::OpenPage(const std::string& url) {
  if (!CheckIfConnectedToInternet(true, {})) return;
  // A skin with no URL for this page ends here.
  if (url.empty()) return;
  // A failed opening is only logged; the player gets no message from this method.
  if (auto opened = platform::OpenURL(url); !opened) {
    platform::Log::Warning("menu: page not opened: " + opened.error().message);
  }
}

void IntroScreenUIController::ShareOnFacebook() {
  if (!CheckIfConnectedToInternet(true, {})) return;
  PlayFabManager* backend = PlayFabManager::instance.get();
  // Without a backend the platforms part is empty and the text is still shared.
  const std::string platforms = backend ? backend->shareUrlAvailablePlatformsMessage() : "";
  // The desktop has no share sheet: the title and subject have nowhere to go.
  Velmora::ShareText(Velmora::GameShareText(GameTitle(), platforms));
}
