/*
 * Reads a catalogue of games from the web, gives its entries pictures and announces the result
 * through the static events of MG_Events. A source first loads its cached list, waits for the
 * display settings if it has any, then fetches its page; a failed read keeps the list it had. The
 * icon loader works on the same MG_Data as the source and fills the gaps one download at a time.
 * The window's panel and the menu button only listen, so they must be subscribed before the icons
 * are announced. Web answers arrive later and check a handle before they touch their component.
 */
#include "menu/MoreGames.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "core/Game.h"
#include "core/PlayerPreference.h"
#include "core/StoreLinks.h"
#include "platform/Log.h"
#include "platform/app/Desktop.h"
#include "platform/backend/HttpClient.h"
#include "platform/gfx/ImageBytes.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "ui/DialogBox.h"
#include "ui/UIButton.h"
#include "ui/UIWindow.h"

using platform::Handle;
using namespace MoreGamesRules;

namespace {

// The number of living leases. It is a plain int, so leases have to be made and destroyed on one
// thread.
int webUsers = 0;

std::unique_ptr<platform::HttpClient>& WebClient() {
  static std::unique_ptr<platform::HttpClient> client;
  return client;
}

MoreGamesFetch HttpFetch() {
  return [](const std::string& url, std::size_t maxBytes,
            std::function<void(std::optional<std::string>)> done) {
    auto& client = WebClient();
    // Made on the first request and again after the last lease has dropped it, so a request should
    // come from a component that holds a lease.
    if (!client) client = std::make_unique<platform::HttpClient>(1);
    platform::HttpCall call;
    call.url = url;
    call.maxReplyBytes = maxBytes;
    client->Send(std::move(call), [done = std::move(done)](platform::HttpResult r) {
      // Anything but an answered 2xx becomes an empty optional: a 404 page never reaches the
      // parsers as if it were a catalogue.
      if (r.Answered() && r.status >= 200 && r.status < 300) return done(std::move(r.body));
      done(std::nullopt);
    });
  };
}

}  // namespace

MoreGamesWebLease::MoreGamesWebLease() {
  ++webUsers;
}

MoreGamesWebLease::~MoreGamesWebLease() {
  // The last lease to go destroys the client; a later request starts with a new one.
  if (--webUsers == 0) WebClient().reset();
}

MoreGamesFetch& MoreGamesWeb() {
  static MoreGamesFetch fetch = HttpFetch();
  return fetch;
}

// ---- Data

MG_Links MG_Data::IconsPath() const {
  // The map is ordered by id, not by display order, and if an id occurs twice the later entry
  // wins.
  MG_Links m;
  for (const ListedGame& g : games) m[g.id] = g.icon;
  return m;
}

MG_Links MG_Data::GameStoreLink() const {
  MG_Links m;
  for (const ListedGame& g : games) m[g.id] = g.link;
  return m;
}

// ---- Settings

void MG_AdditionSettings::Read(std::function<void()> done) {
  // Both outcomes end here: a fetched text becomes the new stored fallback, and a missing one is
  // replaced by the text stored last.
  auto finish = [self = Handle<MG_AdditionSettings>(this), done](std::optional<std::string> text) {
    if (!self) return;
    if (text) {
      PlayerPreference::SetString(kPreference, *text);
    } else {
      text = PlayerPreference::GetString(kPreference);
    }
    self->Apply(*text);
    // The waiting source goes first, so it has sorted its list and begun its read before listeners
    // hear of the badge.
    if (done) done();
    MG_Events::OnAddSettingsReadComlete(self->ShowBadge, self->ButtonIconID, self->BubbleList);
  };
  // Without an address the stored text is applied at once, before Read returns, so callers can't
  // count on `done` running later.
  if (URL.empty()) return finish(std::nullopt);
  MoreGamesWeb()(URL, kMaxBytes, std::move(finish));
}

void MG_AdditionSettings::Apply(const std::string& text) {
  DisplaySettings s = ParseSettings(text);
  SortedList = std::move(s.sortedList);
  ShowBadge = s.showBadge;
  ButtonIconID = std::move(s.buttonIconID);
}

// ---- Cache

Catalogue MG_LocalCache::Load(const std::string& platform, std::size_t limit) {
  return DecodeCache(PlayerPreference::GetString(platform + CACHE_KEY_PATH),
                     PlayerPreference::GetString(platform + CACHE_KEY_LINK), limit);
}

void MG_LocalCache::Save(const std::string& platform, const Catalogue& games) {
  // Both preferences are written from the same catalogue, which keeps icons and links matched. For
  // the source "google" this key is "googleMG_MoreGamesIds".
  PlayerPreference::SetString(platform + CACHE_KEY_PATH, EncodeCache(games, CacheField::Icon));
  PlayerPreference::SetString(platform + CACHE_KEY_LINK, EncodeCache(games, CacheField::Link));
}

// ---- Icons

void MG_LoadIcons::Load(bool alwaysUseCached) {
  if (!GamesData) return;
  // Runs before the downloads because DownloadNext skips every game that already has a picture.
  if (alwaysUseCached) FromCache();
  DownloadNext(0);
}

// A file that is missing or can't be decoded is passed over without a word; the game stays without
// a picture and DownloadNext fetches it.
void MG_LoadIcons::FromCache() {
  for (const ListedGame& g : GamesData->games) {
    if (GamesData->IconsSprite.contains(g.id)) continue;
    const std::string file = IconFile(platform::storage::DataFolder(), g.id);
    std::string bytes;
    if (file.empty() || !platform::storage::ReadFile(file, bytes)) continue;
    auto sprite = platform::SpriteFromImageBytes(bytes, g.id);
    if (sprite) GamesData->IconsSprite[g.id] = *sprite;
  }
}

// Fetches one icon, then calls itself for the next index. With three games of which the second has
// its picture, it fetches 0, skips 1, fetches 2 and finishes at 3.
void MG_LoadIcons::DownloadNext(std::size_t index) {
  const auto& games = GamesData->games;
  while (index < games.size() && GamesData->IconsSprite.contains(games[index].id)) ++index;
  if (index >= games.size()) return Finish();
  // A copy, because a new read may replace the catalogue while this request is under way.
  const ListedGame game = games[index];
  MoreGamesWeb()(
      game.icon, kMaxIconBytes,
      [self = Handle<MG_LoadIcons>(this), game, index](std::optional<std::string> bytes) {
        // If the loader or its catalogue is gone the chain ends here, and no completion is
        // announced.
        if (!self || !self->GamesData) return;
        auto sprite = bytes ? platform::SpriteFromImageBytes(*bytes, game.id)
                            : platform::Result<platform::Sprite>::Fail("not fetched");
        if (sprite) {
          self->GamesData->IconsSprite[game.id] = *sprite;
          const std::string file = IconFile(platform::storage::DataFolder(), game.id);
          if (!file.empty()) {
            std::error_code ec;
            std::filesystem::create_directories(file.substr(0, file.rfind('/')), ec);
            // The picture is already in memory, so a failed write costs nothing now; the icon just
            // isn't there for a later FromCache.
            platform::storage::WriteFileAtomically(file, *bytes);
          }
        } else {
          platform::Log::Info("more games: no icon for " + game.id + ": " + sprite.error().message);
        }
        // Reached after a failure too, so one bad icon doesn't hold up the rest.
        self->DownloadNext(index + 1);
      });
}

// Follows the catalogue's order and leaves out games without a picture, while the links cover them
// all. Listeners are told even when the list is empty.
void MG_LoadIcons::Finish() {
  MG_IconList pictures;
  for (const ListedGame& g : GamesData->games) {
    if (auto it = GamesData->IconsSprite.find(g.id); it != GamesData->IconsSprite.end()) {
      pictures.emplace_back(g.id, it->second);
    }
  }
  MG_Events::OnLoadIconsComplete(pictures, GamesData->GameStoreLink());
}

// ---- Sources

void MG_MoreGames::Init() {
  // One catalogue per source, however often it starts.
  if (!GamesData) GamesData = sceneObject()->GetComponent<MG_Data>();
  if (!GamesData) GamesData = sceneObject()->AddComponent<MG_Data>();
  if (!IconLoader) IconLoader = sceneObject()->GetComponent<MG_LoadIcons>();
  if (!IconLoader) IconLoader = sceneObject()->AddComponent<MG_LoadIcons>();
  IconLoader->GamesData = GamesData;
  if (!Settings) Settings = sceneObject()->GetComponent<MG_AdditionSettings>();
  // The cached list is in place before any fetch, so there is something to show if the read fails.
  GamesData->games = MG_LocalCache::Load(PLATFORM, limit());
  // Init may run again on the same source; clearing first keeps one event from being handled
  // twice.
  _events.Clear();
  // A request made during a running read starts no second one: its callback replaces the earlier
  // one and gets that read's answer.
  _events += MG_Events::onReadStoreData.Subscribe([this](MG_Events::ReadCallback cb, bool load) {
    OnReadComplete = std::move(cb);
    AutoLoadIcons = load;
    Read();
  });
  _events +=
      MG_Events::onManualLoadIcons.Subscribe([this] { IconLoader->Load(AlwaysUseCachedIcons); });
  // Settings are optional and never added here. With them, the start waits until the sort order is
  // known.
  if (!Settings) return Start(ReadOnStart);
  Settings->Read([self = Handle<MG_MoreGames>(this)] {
    if (self) self->Start(self->ReadOnStart);
  });
}

void MG_MoreGames::Start(bool read) {
  if (Settings) SortGames(GamesData->games, Settings->SortedList);
  if (read) Read();
}

void MG_MoreGames::OnDisable() {
  _events.Clear();
}

void MG_MoreGames::Read() {
  if (inProcess || !GamesData) return;
  if (developerUrl.empty()) return Done(false);
  inProcess = true;
  MoreGamesWeb()(developerUrl, kMaxPageBytes,
                 [self = Handle<MG_MoreGames>(this)](std::optional<std::string> text) {
                   if (!self) return;
                   // Cleared before Done, so a callback run from there can ask for another read.
                   self->inProcess = false;
                   if (!text) return self->Done(false);
                   Catalogue games = self->ReadPage(*text);
                   // A page that yields no games counts as a failure; otherwise an empty list
                   // would overwrite the cache.
                   if (games.empty()) return self->Done(false);
                   self->GamesData->games = std::move(games);
                   self->Done(true);
                 });
}

// Ends every read, in a fixed order: the callback, the sort, the icons, the save. The callback
// therefore sees a new list before it is sorted, while the icons and the cache get the sorted one.
void MG_MoreGames::Done(bool ok) {
  if (OnReadComplete) OnReadComplete(ok);
  if (!ok) {
    platform::Log::Info("more games: " + PLATFORM + " read nothing; the cached list stays");
  } else if (Settings) {
    SortGames(GamesData->games, Settings->SortedList);
  }
  // The kept list is shown too, so a window waiting for the icons never waits in vain.
  if (AutoLoadIcons) IconLoader->Load(AlwaysUseCachedIcons);
  if (ok) MG_LocalCache::Save(PLATFORM, GamesData->games);
}

void MG_GooglePlayStore::OnEnable() {
  const GameData* skin = GameSkinData::TryCurrentGameData();
  DeveloperID = skin ? skin->androidDeveloperID() : "";
  LinkType = skin ? skin->baseGoogleLink() : LinkType;
  // The name and the address must be set before Init, which uses them for the cache keys and the
  // first read.
  PLATFORM = "google";
  developerUrl = StoreLinks::DeveloperPage(LinkType, DeveloperID);
  Init();
}

Catalogue MG_GooglePlayStore::ReadPage(const std::string& text) const {
  // A negative limit becomes 0 first; cast directly, -1 would turn into a huge count.
  return ParseStorePage(text, static_cast<std::size_t>(std::max(Limit, 0)), IconSize);
}

void MG_OwnServer::Awake() {
  PLATFORM = "host";
  // An address set on the component wins over the configured list.
  developerUrl = DeveloperID.empty() ? StoreLinks::Current().moreGamesList : DeveloperID;
  Init();
}

Catalogue MG_OwnServer::ReadPage(const std::string& text) const {
  return ParseServerList(text, developerUrl, static_cast<std::size_t>(std::max(Limit, 0)));
}

// ---- Window

void UIMoreGamesPanel::Awake() {
  // The sources stay off until OnEnable has subscribed, so no announcement is missed.
  if (playStoreMoreGames) playStoreMoreGames->SetEnabled(false);
  if (iTunesMoreGames) iTunesMoreGames->SetEnabled(false);
  if (!openLink) openLink = [](const std::string& url) { (void)platform::OpenURL(url); };
}

void UIMoreGamesPanel::OnEnable() {
  _icons = MG_Events::onLoadIconComplete.Subscribe(
      [this](const MG_IconList& pictures, const MG_Links& links) { Show(pictures, links); });
  _waiting = true;
  DialogBox::ShowLoadingScreen(Game::GetLocTxt(LKeys::PLEASEWAIT), true,
                               [self = Handle<UIMoreGamesPanel>(this)] {
                                 if (!self) return;
                                 // Marks the wait as over before closing, so OnDisable doesn't
                                 // hide the loading screen once more.
                                 self->_waiting = false;
                                 self->Close();
                               });
  // Comes last because a source may announce its icons at once; the subscription and the loading
  // screen must be there for Show to act on.
  if (playStoreMoreGames) playStoreMoreGames->SetEnabled(true);
}

void UIMoreGamesPanel::OnDisable() {
  _icons.Reset();
  // Closed some other way while waiting: the wait must not outlive the window.
  if (_waiting) DialogBox::HideLoadingScreen();
  _waiting = false;
}

// A UIWindow closes itself; a plain object is just switched off.
void UIMoreGamesPanel::Close() {
  if (!window) return;
  if (auto* w = window->GetComponent<UIWindow>()) return w->CloseWindow(false);
  window->SetActive(false);
}

void UIMoreGamesPanel::Show(const MG_IconList& pictures, const MG_Links& links) {
  if (_waiting) DialogBox::HideLoadingScreen();
  _waiting = false;
  if (!icon || !grid) return;
  for (const auto& [id, picture] : pictures) {
    // Each announcement carries the whole list, so games that already have a cell are passed over.
    if (std::find(AlreadyCreated.begin(), AlreadyCreated.end(), id) != AlreadyCreated.end()) {
      continue;
    }
    auto link = links.find(id);
    if (link == links.end()) continue;
    UIMoreGamesItem* cell = icon(grid);
    if (!cell) continue;
    // The cell keeps a pointer, so the picture is copied into the panel's map, whose elements
    // don't move when others are added.
    const platform::Sprite& shown = _pictures[id] = picture;
    if (cell->icon) cell->icon->sprite = &shown;
    if (cell->nameLabel) cell->nameLabel->text = "";
    if (cell->button) {
      // The address is captured by value, since `links` is only good for the length of this call.
      _clicks += cell->button->onButtonPress.Subscribe([this, url = link->second] {
        if (openLink) openLink(url);
      });
    }
    // Noted only once the cell exists, so a game skipped for want of a link or a cell gets another
    // try next time.
    AlreadyCreated.push_back(id);
  }
}

// ---- Button

void MG_OpenButton::Awake() {
  if (Badge) Badge->SetActive(false);
  // The image stays hidden until a picture with the matching id arrives.
  if (ButtonImage) ButtonImage->sceneObject()->SetActive(false);
}

void MG_OpenButton::OnEnable() {
  _events += MG_Events::onSettingsReadComplete.Subscribe(
      [this](bool badge, const std::string& iconId, const std::vector<std::string>&) {
        if (Badge) Badge->SetActive(badge);
        IconId = iconId;
      });
  _events +=
      MG_Events::onLoadIconComplete.Subscribe([this](const MG_IconList& pictures, const MG_Links&) {
        auto it = std::find_if(pictures.begin(), pictures.end(),
                               [this](const auto& p) { return p.first == IconId; });
        if (it == pictures.end() || !ButtonImage) return;
        // The announced list doesn't outlive the event, so the button keeps its own copy and the
        // image points to that.
        _picture = it->second;
        ButtonImage->sprite = &*_picture;
        ButtonImage->sceneObject()->SetActive(true);
      });
}

void MG_OpenButton::OnDisable() {
  _events.Clear();
}
