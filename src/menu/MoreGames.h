#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/GameSkins.h"
#include "menu/MoreGamesRules.h"
#include "platform/Event.h"
#include "platform/gfx/Sprite.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace platform {
class Image;
class RectTransform;
class SceneObject;
class Text;
}  // namespace platform
namespace OvraUiFramework {
class UIButton;
}

// The maker's other applications: a catalogue read from the store's developer page or from a
// JSON list on a web server, cached in the preferences (the icons in the data folder), shown as
// a grid of icons in MoreGamesWindow. Nothing in the menu opens that window: these components
// run only where a scene enables them.

// How the catalogue reaches the web: a GET of at most maxBytes, answered on the main thread
// with the body of a 2xx reply, or nothing. Tests install their own.
using MoreGamesFetch = std::function<void(const std::string& url, std::size_t maxBytes,
                                          std::function<void(std::optional<std::string>)> done)>;
MoreGamesFetch& MoreGamesWeb();

// Held by every component that asks the web: the catalogue's client lives only while one does,
// so it never outlives the engine that delivers its answers.
class MoreGamesWebLease {
 public:
  MoreGamesWebLease();
  ~MoreGamesWebLease();
  MoreGamesWebLease(const MoreGamesWebLease&) = delete;
  MoreGamesWebLease& operator=(const MoreGamesWebLease&) = delete;
};

using MG_Pictures = std::map<std::string, platform::Sprite>;
// The pictures of the catalogue's games, in display order.
using MG_IconList = std::vector<std::pair<std::string, platform::Sprite>>;
using MG_Links = std::map<std::string, std::string>;

struct MG_Events {
  using ReadCallback = std::function<void(bool)>;
  static inline platform::Event<ReadCallback, bool> onReadStoreData;
  static inline platform::Event<> onManualLoadIcons;
  static inline platform::Event<const MG_IconList&, const MG_Links&> onLoadIconComplete;
  static inline platform::Event<bool, const std::string&, const std::vector<std::string>&>
      onSettingsReadComplete;

  static void ReadStoreData(ReadCallback callback, bool autoLoad) {
    onReadStoreData.Invoke(std::move(callback), autoLoad);
  }
  static void LoadIcons() { onManualLoadIcons.Invoke(); }
  static void OnLoadIconsComplete(const MG_IconList& pictures, const MG_Links& links) {
    onLoadIconComplete.Invoke(pictures, links);
  }
  static void OnAddSettingsReadComlete(bool badge, const std::string& iconId,
                                       const std::vector<std::string>& bubbles) {
    onSettingsReadComplete.Invoke(badge, iconId, bubbles);
  }
};

// The catalogue, in display order, and the pictures loaded so far.
class MG_Data : public platform::Component {
 public:
  MoreGamesRules::Catalogue games;
  MG_Pictures IconsSprite;

  MG_Links IconsPath() const;
  MG_Links GameStoreLink() const;
};

// Display settings from a small text file on the web; the last text read stands in when the
// file cannot be fetched.
class MG_AdditionSettings : public platform::Component {
 public:
  static constexpr const char* kPreference = "MG_ASettings";
  static constexpr std::size_t kMaxBytes = 64 * 1024;

  std::string URL;
  std::vector<std::string> SortedList;
  std::vector<std::string> BubbleList;  // never filled
  bool ShowBadge = false;
  std::string ButtonIconID;

  void Read(std::function<void()> done);

 private:
  void Apply(const std::string& text);

  MoreGamesWebLease _web;
};

// The two cache preferences of a source (PLATFORM + the key).
struct MG_LocalCache {
  static constexpr const char* CacheFolder = "/MoreGames/";
  static constexpr const char* CACHE_KEY_PATH = "MG_MoreGamesIds";
  static constexpr const char* CACHE_KEY_LINK = "MG_MoreGamesLink";

  static MoreGamesRules::Catalogue Load(const std::string& platform, std::size_t limit);
  static void Save(const std::string& platform, const MoreGamesRules::Catalogue& games);
};

// Gives each game of the catalogue its picture: from its cache file, or downloaded (at most
// kMaxIconBytes) and kept there.
class MG_LoadIcons : public platform::Component {
 public:
  static constexpr std::size_t kMaxIconBytes = 512 * 1024;

  MG_Data* GamesData = nullptr;

  void Load(bool alwaysUseCached);

 private:
  void FromCache();
  void DownloadNext(std::size_t index);
  void Finish();

  MoreGamesWebLease _web;
};

// One source of the catalogue.
class MG_MoreGames : public platform::Component {
 public:
  static constexpr std::size_t kMaxPageBytes = 2 * 1024 * 1024;

  std::string PLATFORM;
  std::string DeveloperID;
  bool AlwaysUseCachedIcons = false;
  bool ReadOnStart = true;
  bool AutoLoadIcons = true;
  int IconSize = 160;
  int Limit = 10;
  MG_LoadIcons* IconLoader = nullptr;
  MG_Data* GamesData = nullptr;
  MG_AdditionSettings* Settings = nullptr;
  MG_Events::ReadCallback OnReadComplete;
  bool inProcess = false;

  const std::string& DeveloperUrl() const { return developerUrl; }
  void Read();

 protected:
  void Init();
  void OnDisable() override;
  // The catalogue a reply holds.
  virtual MoreGamesRules::Catalogue ReadPage(const std::string& text) const = 0;

  std::string developerUrl;

 private:
  void Start(bool read);
  void Done(bool ok);
  std::size_t limit() const { return Limit > 0 ? static_cast<std::size_t>(Limit) : 0; }

  platform::SubscriptionList _events;
  MoreGamesWebLease _web;
};

// The store's developer page of the skin's developer.
class MG_GooglePlayStore : public MG_MoreGames {
 public:
  BaseGoogleLink LinkType = BaseGoogleLink::developer;

 protected:
  void OnEnable() override;
  MoreGamesRules::Catalogue ReadPage(const std::string& text) const override;
};

// A JSON list of games on a web server; DeveloperID is the list's address.
class MG_OwnServer : public MG_MoreGames {
 protected:
  void Awake() override;
  MoreGamesRules::Catalogue ReadPage(const std::string& text) const override;
};

// The other platform's store: never starts here.
class MG_Itunes : public MG_MoreGames {
 protected:
  MoreGamesRules::Catalogue ReadPage(const std::string&) const override { return {}; }
};

class UIMoreGamesItem : public platform::Component {
 public:
  platform::Image* icon = nullptr;
  platform::Text* nameLabel = nullptr;
  OvraUiFramework::UIButton* button = nullptr;
};

// The grid of MoreGamesWindow.
class UIMoreGamesPanel : public platform::Component {
 public:
  MG_GooglePlayStore* playStoreMoreGames = nullptr;
  MG_Itunes* iTunesMoreGames = nullptr;
  // Makes one cell under the grid (the window's builder gives it).
  std::function<UIMoreGamesItem*(platform::RectTransform* grid)> icon;
  platform::RectTransform* grid = nullptr;
  platform::SceneObject* window = nullptr;
  std::vector<std::string> AlreadyCreated;
  // Opens a store link (the desktop's browser); tests install their own.
  std::function<void(const std::string&)> openLink;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Show(const MG_IconList& pictures, const MG_Links& links);
  void Close();

  bool _waiting = false;  // the loading screen is this window's
  platform::Subscription _icons;
  MG_Pictures _pictures;  // what the cells show
  platform::SubscriptionList _clicks;
};

// A menu button with a badge and one of the catalogue's icons.
class MG_OpenButton : public platform::Component {
 public:
  platform::Image* ButtonImage = nullptr;
  platform::SceneObject* Badge = nullptr;
  std::string IconId;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  platform::SubscriptionList _events;
  std::optional<platform::Sprite> _picture;
};
