#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/EnumNames.h"

VELMORA_ENUM(GameMode, Online, Offline);
VELMORA_ENUM(BaseGoogleLink, dev, developer);

// One skin's configuration: service identities, rewards, avatars, chat presets, links, title.
// Read from assets/gamedata/<skin>.json (see docs/skins.md).
class GameData {
 public:
  int gameVersion() const { return _gameVersion; }
  GameMode gameMode() const { return _gameMode; }
  const std::string& playfabID() const { return _playfabID; }
  const std::string& oneSignalID() const { return _oneSignalID; }
  const std::string& androidAdmobAppID() const { return _androidAdmobAppID; }
  const std::string& androidRewardID() const { return _androidRewardID; }
  const std::string& unityAdAppIDAndroid() const { return _unityAdAppIDAndroid; }
  bool didEncryptAdIDs() const { return _didEncryptAdIDs; }
  int rewardAdCoins() const { return _rewardAdCoins; }
  const std::string& backgroundMusicClip() const { return _backgroundMusicClip; }
  const std::vector<std::string>& guestAvatars() const { return _guestAvatars; }
  const std::vector<std::string>& chatPresets() const { return _chatPresets; }
  const std::string& privacyPolicyURL() const { return _privacyPolicyURL; }
  const std::string& facebookPageURL() const { return _facebookPageURL; }
  const std::string& androidDeveloperID() const { return _androidDeveloperID; }
  BaseGoogleLink baseGoogleLink() const { return _baseGoogleLink; }
  const std::string& iosAPPID() const { return _iosAPPID; }
  const std::string& gameTitle() const { return _gameTitle; }

  template <class Self, class V>
  static void Fields(Self& self, V& v) {
    v("_gameVersion", self._gameVersion);
    v("_gameMode", self._gameMode);
    v("_playfabID", self._playfabID);
    v("_oneSignalID", self._oneSignalID);
    v("_androidAdmobAppID", self._androidAdmobAppID);
    v("_androidRewardID", self._androidRewardID);
    v("_unityAdAppIDAndroid", self._unityAdAppIDAndroid);
    v("_didEncryptAdIDs", self._didEncryptAdIDs);
    v("_rewardAdCoins", self._rewardAdCoins);
    v("_backgroundMusicClip", self._backgroundMusicClip);
    v("_guestAvatars", self._guestAvatars);
    v("_chatPresets", self._chatPresets);
    v("_privacyPolicyURL", self._privacyPolicyURL);
    v("_facebookPageURL", self._facebookPageURL);
    v("_androidDeveloperID", self._androidDeveloperID);
    v("_baseGoogleLink", self._baseGoogleLink);
    v("_iosAPPID", self._iosAPPID);
    v("_gameTitle", self._gameTitle);
  }

 private:
  int _gameVersion = 0;
  GameMode _gameMode = GameMode::Online;
  std::string _playfabID;
  std::string _oneSignalID;
  std::string _androidAdmobAppID;
  std::string _androidRewardID;
  std::string _unityAdAppIDAndroid;
  bool _didEncryptAdIDs = false;
  int _rewardAdCoins = 0;
  std::string _backgroundMusicClip;
  std::vector<std::string> _guestAvatars;
  std::vector<std::string> _chatPresets;
  std::string _privacyPolicyURL;
  std::string _facebookPageURL;
  std::string _androidDeveloperID;
  BaseGoogleLink _baseGoogleLink = BaseGoogleLink::dev;
  std::string _iosAPPID;
  std::string _gameTitle;
};

// One skin's styles: the button styles of the styled widgets, kept as their JSON records for
// the widgets to read.
struct UIData {
  nlohmann::json buttonStyles = nlohmann::json::array();
};

struct GameSkin {
  std::shared_ptr<GameData> gameData;
  std::shared_ptr<UIData> uiData;
};

// A skins file, its data files, or their folders could not be read; what() says which and why.
class SkinDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace OvraUiFramework {

// The skins of the build and the one selected.
class GameSkins {
 public:
  std::vector<std::string> gameUIStates;
  std::vector<std::string> gameWindowTypes;
  std::vector<GameSkin> skins;
  int _skinIndex = 0;

  int currentSkinIndex() const;
  // Throws std::out_of_range when there are no skins.
  const GameData& currentGameData() const;
  const UIData& currentUIData() const;

  // Reads assetsDir/skins.json; an empty skins list is filled from assetsDir/gamedata/*.json
  // and assetsDir/uidata/*.json in name order. Throws SkinDataError naming the broken file.
  static std::shared_ptr<GameSkins> Load(const std::string& assetsDir);

 private:
  const GameSkin& CurrentSkin() const;
};

}  // namespace OvraUiFramework

// Run-wide access to the skins of the build, loaded on first use from the assets folder.
class GameSkinData {
 public:
  // Null when the build holds no skins file (looked for again on the next call); a broken file
  // is logged with its reason and also reads null.
  static std::shared_ptr<OvraUiFramework::GameSkins> gameSkin();
  // The current skin's configuration, or null when there is none.
  static const GameData* TryCurrentGameData();
  // Replaces the loaded skins (tests, or a program that loads them itself); null forgets them.
  static void SetGameSkin(std::shared_ptr<OvraUiFramework::GameSkins> skins);

 private:
  static inline std::shared_ptr<OvraUiFramework::GameSkins> _gameSkin;
};
