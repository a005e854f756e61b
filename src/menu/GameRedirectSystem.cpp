/*
 * Turns the redirect configuration into a dialog that leads to a store page. A successful setup
 * event runs Init, which hands the text to ProcessJson; that picks the entry for the current skin,
 * keeps its values in the members and shows the optional or the forced dialog. ShowForcedUpdate
 * and DownloadNow read those members later, so a new parse also changes what a waiting retry does.
 */
#include "menu/GameRedirectSystem.h"

#include <nlohmann/json.hpp>

#include "account/PlayFabManager.h"
#include "core/Game.h"
#include "core/GameSkins.h"
#include "core/StoreLinks.h"
#include "platform/Log.h"
#include "platform/app/Desktop.h"
#include "ui/DialogBox.h"

namespace {

using nlohmann::json;

// Without a skin set the answer is 0, so the first array entry doubles as the default.
int CurrentSkinIndex() {
  if (Game::useGameSkinCleaner) return 0;
  auto skins = GameSkinData::gameSkin();
  return skins ? skins->currentSkinIndex() : 0;
}

// The member as a flag; anything but true reads false.
bool Flag(const json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_boolean() && it->get<bool>();
}

std::string Text(const json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

void GameRedirectSystem::Awake() {
  // The retry in ShowForcedUpdate passes this same string to Invoke, so the two must match.
  DefineMethod("ShowForcedUpdate", [this] { ShowForcedUpdate(); });
}

void GameRedirectSystem::OnEnable() {
  _setup = PlayFabManager::onPlayfabSetupCompleteEvent.Subscribe([this](bool success) {
    if (success) Init();
  });
}

void GameRedirectSystem::OnDisable() {
  _setup.Reset();
}

void GameRedirectSystem::Init() {
  if (!PlayFabManager::instance) return;
  const std::string& config = PlayFabManager::instance->gameRedirectConfig();
  if (!config.empty()) ProcessJson(config);
}

void GameRedirectSystem::ProcessJson(const std::string& text) {
  // Resetting first keeps an earlier result from surviving when the new text has no usable entry.
  _suspended = _forceupdate = false;
  _targetAppID.clear();
  // With exceptions switched off, malformed text yields a discarded value, which fails the array
  // test below.
  const json doc = json::parse(text, nullptr, false);
  // Skin 2 needs at least three entries; a negative index becomes a huge unsigned number and fails
  // the size test.
  const auto index = static_cast<std::size_t>(CurrentSkinIndex());
  if (!doc.is_array() || index >= doc.size() || !doc[index].is_object()) return;
  auto android = doc[index].find("android");
  if (android == doc[index].end() || !android->is_object()) return;
  _suspended = Flag(*android, "suspended");
  _forceupdate = Flag(*android, "forceupdate");
  _targetAppID = Text(*android, "targetapp");
  if (!_suspended || _targetAppID.empty()) return;
  if (!StoreLinks::IsPackageId(_targetAppID)) {
    platform::Log::Warning("redirect: the target is not an application id; nothing shown");
    return;
  }
  if (_forceupdate) return ShowForcedUpdate();
  DialogBox::Show(Game::GetLocTxt(LKeys::UPDATEGAMETITLE), Game::GetLocTxt(LKeys::DOWNLOADMESSAGE),
                  Game::GetLocTxt(LKeys::DOWNLOAD), Game::GetLocTxt(LKeys::LATER),
                  [this](bool download, bool cancelled) {
                    if (download && !cancelled) DownloadNow();
                  });
}

void GameRedirectSystem::ShowForcedUpdate() {
  // Checked again because a retry runs later, when another parse may have cleared the flags.
  if (!_suspended || !_forceupdate) return;
  // Another dialog would swallow this one; the update waits for it instead of being lost.
  if (DialogBox::showingDialog()) return Invoke("ShowForcedUpdate", kRetrySeconds);
  DialogBox::Show(
      Game::GetLocTxt(LKeys::UPDATEGAMETITLE), Game::GetLocTxt(LKeys::DOWNLOADMESSAGE),
      Game::GetLocTxt(LKeys::DOWNLOAD), [this](bool, bool) { DownloadNow(); },
      /*keepDialog=*/true);
}

void GameRedirectSystem::DownloadNow() {
  const std::string page = StoreLinks::AppPage(_targetAppID);
  if (page.empty()) return;
  (void)platform::OpenURL(page);
}
