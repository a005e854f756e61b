#pragma once

#include "core/EnumNames.h"

VELMORA_ENUM(PlayModes, Offline, OnlineRandom, OnlinePrivate);

// clang-format off
VELMORA_ENUM(UIScreens, SplashScreen, LoginScreen, MainMenuScreen, SettingsScreen, PauseScreen,
             GameplayScreen, GameOverScreen);

// Windows are found by value; numbering starts at 1 so that 0 is never a window.
VELMORA_ENUM(UIWindows, GuestLoginWindow = 1, ProfileWindow, AchievementsWindow,
             LeaderboardWindow, UpdateProfileWindow, InviteFacebookFriendsWindow, FriendsWindow,
             HowToPlayWindow, DailyRewardWindow, GameRulesWindow, MoreGamesWindow, ChatWindow,
             TitleNewsWindow, CardsCountSelectorWindow, SharePrivateRoomCodeWindow,
             EnterPrivateRoomCodeWindow, SelectBetAmountWindow, TestGameCommandsWindow);
// clang-format on
