#pragma once

#include "platform/math/Vector.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

class IntroScreenUIController;

namespace Velmora {

// "IntroScene": on one canvas the menu's screens (splash, login, main menu, settings), its
// windows (guest name and avatar, player count, bet, room code, shared code), the tutorial's
// overlay and the dialog overlay, with the controller wired to them.
IntroScreenUIController* BuildIntroScene();
void RegisterIntroScene(platform::SceneManager& scenes);

// The scene's pieces, each built on the canvas and wired to the controller (IntroScene*.cpp).
void BuildSplashScreen(platform::RectTransform* canvas, IntroScreenUIController& c);
void BuildLoginScreen(platform::RectTransform* canvas, IntroScreenUIController& c);
void BuildMainMenuScreen(platform::RectTransform* canvas, IntroScreenUIController& c);
void BuildSettingsScreen(platform::RectTransform* canvas, IntroScreenUIController& c);
void BuildGuestLoginWindow(platform::RectTransform* canvas, IntroScreenUIController& c);
void BuildCountSelectorWindow(platform::RectTransform* canvas, IntroScreenUIController& c);
void BuildBetWindow(platform::RectTransform* canvas, IntroScreenUIController& c);
void BuildRoomCodeWindows(platform::RectTransform* canvas, IntroScreenUIController& c);
// Rules, news, the profile and its edit window, friends, leaderboard and achievements.
void BuildServiceWindows(platform::RectTransform* canvas, IntroScreenUIController& c);
// A scrolling row for the avatar cells (its content is where they go).
platform::ScrollRect* BuildAvatarRow(platform::RectTransform* parent, platform::Vector2 at,
                                     IntroScreenUIController& c);
void BuildTutorialOverlay(platform::RectTransform* canvas, IntroScreenUIController& c);
// The lucky wheel's window and its button, the daily reminder and the redirect switch.
void BuildPromotion(platform::RectTransform* canvas, IntroScreenUIController& c);
// The maker's other games as a grid of icons; nothing in the menu opens it.
void BuildMoreGamesWindow(platform::RectTransform* canvas, IntroScreenUIController& c);
#if VELMORA_TEST_COMMANDS
// The developer's commands window and its button (development builds only).
void BuildTestCommands(platform::RectTransform* canvas, IntroScreenUIController& c);
#endif

}  // namespace Velmora
