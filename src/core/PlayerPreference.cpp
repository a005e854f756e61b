/*
 * Turns typed preference calls into reads and writes of one shared key-value store. Helpers keep
 * bools as ints and enumerations as names, and the macros generate a getter and setter pair whose
 * key is the method's own name. The coins setter alone also raises an event. The first-launch
 * setup empties the store before writing its starting values, so it has to run before other code
 * saves anything worth keeping.
 */
#include "core/PlayerPreference.h"

#include "core/GameSkins.h"
#include "platform/storage/PreferencesStore.h"

namespace {

platform::storage::PreferencesStore& Store() {
  return platform::storage::PreferencesStore::Shared();
}

// A bool is an int that reads true only when it is exactly 1.
bool GetBool(const char* key) {
  return Store().GetInt(key, 0) == 1;
}
void SetBool(const char* key, bool value) {
  Store().SetInt(key, value ? 1 : 0);
}

// An enumeration is kept as its member name; anything else reads as the default.
template <class E>
E GetEnum(const char* key, E defaultValue) {
  // A missing key yields the default's own name, which parses back to the default. On a failed
  // parse the default is returned explicitly, so the result does not depend on what the parser
  // left in value.
  E value = defaultValue;
  if (!enums::TryParse(Store().GetString(key, enums::Name(defaultValue)), value))
    return defaultValue;
  return value;
}
template <class E>
void SetEnum(const char* key, E value) {
  Store().SetString(key, enums::Name(value));
}

bool OfflineBalanceShown() {
  // Without current game data the build does not count as offline, and without an installed login
  // callback the player counts as logged out. So before either is set up, this returns true.
  const GameData* data = GameSkinData::TryCurrentGameData();
  bool offlineBuild = data && data->gameMode() == GameMode::Offline;
  bool loggedIn =
      PlayerPreference::loggedInToCurrentSession && PlayerPreference::loggedInToCurrentSession();
  return offlineBuild || !loggedIn;
}

// Used as a key, not as a value: only its presence in the store is tested.
constexpr const char* kFirstLaunchMarker = "1";

}  // namespace

// #name turns the method name into the store key, so renaming a method here also changes its key,
// and values saved under the old name are no longer read.
#define VELMORA_PREF_STRING(name, dflt)                   \
  std::string PlayerPreference::name() {                  \
    return Store().GetString(#name, dflt);                \
  }                                                       \
  void PlayerPreference::name(const std::string& value) { \
    Store().SetString(#name, value);                      \
  }
#define VELMORA_PREF_INT(name)             \
  int PlayerPreference::name() {           \
    return Store().GetInt(#name, 0);       \
  }                                        \
  void PlayerPreference::name(int value) { \
    Store().SetInt(#name, value);          \
  }
// An absent key reads false, which is why switches that start on need a value written at first
// launch.
#define VELMORA_PREF_BOOL(name)             \
  bool PlayerPreference::name() {           \
    return GetBool(#name);                  \
  }                                         \
  void PlayerPreference::name(bool value) { \
    SetBool(#name, value);                  \
  }

VELMORA_PREF_STRING(playerName, "Player")
VELMORA_PREF_STRING(playfabID, "")
VELMORA_PREF_INT(avatarIndex)
VELMORA_PREF_INT(playerXP)
VELMORA_PREF_INT(gamesPlayed)
VELMORA_PREF_INT(winCount)
VELMORA_PREF_INT(launchCount)
VELMORA_PREF_BOOL(didRate)
VELMORA_PREF_BOOL(enjoyingTheGame)
VELMORA_PREF_BOOL(askedOnceIfEnjoyingTheGame)
VELMORA_PREF_BOOL(didShowTutorial)
VELMORA_PREF_BOOL(defaultLangSelected)
VELMORA_PREF_BOOL(isSFXEnabled)
VELMORA_PREF_BOOL(isMusicEnabled)
VELMORA_PREF_BOOL(isLoggedIn)

int PlayerPreference::coins() {
  return Store().GetInt("coins", 0);
}

void PlayerPreference::coins(int value) {
  // Read before the write, because the event carries both the old and the new balance.
  int old = Store().GetInt("coins", 0);
  Store().SetInt("coins", value);
  // Setting an unchanged balance still raises the event, for example with (1000, 1000). Counting
  // the listeners first skips the game data and login checks when nobody listens.
  if (OnPlayerOfflineCoinsUpdatedEvent.Count() > 0 && OfflineBalanceShown())
    OnPlayerOfflineCoinsUpdatedEvent.Invoke(old, value);
}

LanguageCode PlayerPreference::defaultSelectedLangCode() {
  return GetEnum("defaultSelectedLangCode", LanguageCode::en);
}
void PlayerPreference::defaultSelectedLangCode(LanguageCode value) {
  SetEnum("defaultSelectedLangCode", value);
}
LoginType PlayerPreference::loginType() {
  return GetEnum("loginType", LoginType::None);
}
void PlayerPreference::loginType(LoginType value) {
  SetEnum("loginType", value);
}

int PlayerPreference::GetInt(const std::string& key, int d) {
  return Store().GetInt(key, d);
}
void PlayerPreference::SetInt(const std::string& key, int v) {
  Store().SetInt(key, v);
}
float PlayerPreference::GetFloat(const std::string& key, float d) {
  return Store().GetFloat(key, d);
}
void PlayerPreference::SetFloat(const std::string& key, float v) {
  Store().SetFloat(key, v);
}
std::string PlayerPreference::GetString(const std::string& key, const std::string& d) {
  return Store().GetString(key, d);
}
void PlayerPreference::SetString(const std::string& key, const std::string& v) {
  Store().SetString(key, v);
}
bool PlayerPreference::HasKey(const std::string& key) {
  return Store().HasKey(key);
}
void PlayerPreference::DeleteKey(const std::string& key) {
  Store().DeleteKey(key);
}
void PlayerPreference::Save() {
  Store().Save();
}

void PlayerPreference::SetupGamePreferenceOnFirstLaunch() {
  if (Store().HasKey(kFirstLaunchMarker)) return;
  // The store is written once, at the end: a crash midway leaves no marker and the reset
  // simply runs again on the next start.
  Store().DeleteAll();
  // Has to follow DeleteAll, which would erase the marker and make the next start reset the store
  // again.
  Store().SetInt(kFirstLaunchMarker, 1);
  isSFXEnabled(true);
  isMusicEnabled(true);
  // Goes through the setter on a store just emptied, so a listener registered by now can receive
  // (0, 1000).
  coins(1000);
  avatarIndex(0);
  didShowTutorial(true);
  Save();
}
