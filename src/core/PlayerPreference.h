#pragma once

#include <functional>
#include <string>

#include "core/EnumNames.h"
#include "platform/Event.h"
#include "platform/scene/Component.h"

VELMORA_ENUM(LoginType, None, Facebook, Guest);

// The language codes of the localization sheet.
VELMORA_ENUM(LanguageCode, en, fr, de, es, it, pt);

// The one access to the device's preferences: a getter per key reads the store with its
// default, a setter writes the store at once (the file follows at the next flush). As a
// component of the first scene it resets the store on the very first launch.
class PlayerPreference : public platform::Component {
 public:
  using OnPlayerOfflineCoinsUpdated = platform::Event<int, int>;
  // Raised by the coins setter with (old, new) while the offline balance is the one shown.
  static inline OnPlayerOfflineCoinsUpdated OnPlayerOfflineCoinsUpdatedEvent;
  // Whether the backend has logged in during this run; installed by the account layer.
  static inline std::function<bool()> loggedInToCurrentSession;

  static std::string playerName();
  static void playerName(const std::string& value);
  static std::string playfabID();
  static void playfabID(const std::string& value);
  static int avatarIndex();
  static void avatarIndex(int value);
  static int coins();
  static void coins(int value);
  static int playerXP();
  static void playerXP(int value);
  static int gamesPlayed();
  static void gamesPlayed(int value);
  static int winCount();
  static void winCount(int value);
  static int launchCount();
  static void launchCount(int value);
  static bool didRate();
  static void didRate(bool value);
  static bool enjoyingTheGame();
  static void enjoyingTheGame(bool value);
  static bool askedOnceIfEnjoyingTheGame();
  static void askedOnceIfEnjoyingTheGame(bool value);
  static bool didShowTutorial();
  static void didShowTutorial(bool value);
  static bool defaultLangSelected();
  static void defaultLangSelected(bool value);
  static LanguageCode defaultSelectedLangCode();
  static void defaultSelectedLangCode(LanguageCode value);
  static bool isSFXEnabled();
  static void isSFXEnabled(bool value);
  static bool isMusicEnabled();
  static void isMusicEnabled(bool value);
  static bool isLoggedIn();
  static void isLoggedIn(bool value);
  static LoginType loginType();
  static void loginType(LoginType value);

  // Generic access for keys other Parts own (the wheel, the more-games cache).
  static int GetInt(const std::string& key, int defaultValue = 0);
  static void SetInt(const std::string& key, int value);
  static float GetFloat(const std::string& key, float defaultValue = 0);
  static void SetFloat(const std::string& key, float value);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static void SetString(const std::string& key, const std::string& value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  // Writes the store to disk.
  static void Save();

  static void SetupGamePreferenceOnFirstLaunch();

 protected:
  void Awake() override { SetupGamePreferenceOnFirstLaunch(); }
  void OnApplicationPause(bool) override { Save(); }
  void OnApplicationQuit() override { Save(); }
};
