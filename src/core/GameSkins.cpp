/*
 * Reads the skins of the build from the assets folder and answers which one is current. Load
 * parses skins.json and then each skin's data files, through helpers that turn unreadable or
 * malformed input into a SkinDataError carrying the path. GameSkinData holds the result in one
 * static pointer, filled on first read; a failed load leaves it null, so the next read tries
 * again. The data of a skin stays owned by the skins object, and callers get references or plain
 * pointers into it.
 */
#include "core/GameSkins.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "core/AssetPaths.h"
#include "core/Game.h"
#include "core/JSONHelper.h"
#include "platform/Log.h"
#include "platform/storage/AtomicFile.h"

namespace OvraUiFramework {

namespace {

nlohmann::json ReadJsonFile(const std::string& path) {
  std::string text;
  if (!platform::storage::ReadFile(path, text)) throw SkinDataError(path + ": cannot be read");
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    throw SkinDataError(path + ": not JSON: " + e.what());
  }
}

// Hands the text straight to the typed deserializer, whose JsonError is rethrown with the path in
// front so that callers handle one error type.
std::shared_ptr<GameData> ReadGameData(const std::string& path) {
  std::string text;
  if (!platform::storage::ReadFile(path, text)) throw SkinDataError(path + ": cannot be read");
  try {
    return std::make_shared<GameData>(JSONHelper::DeSerializeJSON<GameData>(text));
  } catch (const JSONHelper::JsonError& e) {
    throw SkinDataError(path + ": " + e.what());
  }
}

std::shared_ptr<UIData> ReadUIData(const std::string& path) {
  nlohmann::json doc = ReadJsonFile(path);
  // Starts with an empty style list, which stays when the file has no buttonStyles.
  auto data = std::make_shared<UIData>();
  if (doc.contains("buttonStyles")) {
    if (!doc["buttonStyles"].is_array()) throw SkinDataError(path + ": buttonStyles is not a list");
    data->buttonStyles = doc["buttonStyles"];
  }
  return data;
}

std::vector<std::string> JsonFilesIn(const std::string& folder) {
  std::vector<std::string> files;
  std::error_code ec;
  // With the error code, a folder that cannot be opened gives an empty list instead of an
  // exception.
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
    if (e.path().extension() == ".json") files.push_back(e.path().string());
  }
  // Directory order is unspecified; Load pairs configurations and styles by position, so it needs
  // this fixed order.
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::string> StringList(const nlohmann::json& doc, const char* key,
                                    const std::string& path) {
  // A missing key is an empty list, while a key of the wrong type is an error.
  if (!doc.contains(key)) return {};
  const auto& list = doc[key];
  if (!list.is_array()) throw SkinDataError(path + ": " + key + " is not a list");
  std::vector<std::string> out;
  for (const auto& item : list) {
    if (!item.is_string()) throw SkinDataError(path + ": " + key + " holds a non-text item");
    out.push_back(item.get<std::string>());
  }
  return out;
}

std::string FileField(const nlohmann::json& entry, const char* key, const std::string& path) {
  if (!entry.is_object() || !entry.contains(key) || !entry[key].is_string())
    throw SkinDataError(path + ": every skin needs a text " + key);
  return entry[key].get<std::string>();
}

}  // namespace

int GameSkins::currentSkinIndex() const {
  // The cleaner flag pins the choice to the first skin and leaves _skinIndex as it was.
  return Game::useGameSkinCleaner ? 0 : _skinIndex;
}

const GameSkin& GameSkins::CurrentSkin() const {
  if (skins.empty()) throw std::out_of_range("the skins list is empty");
  int last = static_cast<int>(skins.size()) - 1;
  // An index outside the list goes to the nearest end: with three skins, 7 picks the last and -1
  // the first. The empty check must come first, as clamp needs an upper bound of at least 0.
  return skins[static_cast<std::size_t>(std::clamp(currentSkinIndex(), 0, last))];
}

const GameData& GameSkins::currentGameData() const {
  // Needs a non-null gameData, which Load sets for each skin it adds.
  return *CurrentSkin().gameData;
}
const UIData& GameSkins::currentUIData() const {
  return *CurrentSkin().uiData;
}

std::shared_ptr<GameSkins> GameSkins::Load(const std::string& assetsDir) {
  const std::string path = assetsDir + "/skins.json";
  nlohmann::json doc = ReadJsonFile(path);
  if (!doc.is_object()) throw SkinDataError(path + ": not an object");
  auto skins = std::make_shared<GameSkins>();
  skins->gameUIStates = StringList(doc, "gameUIStates", path);
  skins->gameWindowTypes = StringList(doc, "gameWindowTypes", path);
  if (doc.contains("skinIndex")) {
    if (!doc["skinIndex"].is_number_integer())
      throw SkinDataError(path + ": skinIndex is not a whole number");
    skins->_skinIndex = doc["skinIndex"].get<int>();
  }
  const nlohmann::json list = doc.value("skins", nlohmann::json::array());
  if (!list.is_array()) throw SkinDataError(path + ": skins is not a list");
  for (const auto& entry : list) {
    GameSkin skin;
    skin.gameData = ReadGameData(assetsDir + "/" + FileField(entry, "gameData", path));
    skin.uiData = ReadUIData(assetsDir + "/" + FileField(entry, "uiData", path));
    skins->skins.push_back(std::move(skin));
  }
  if (skins->skins.empty()) {
    // Each skin gets an empty UIData first, so one without a style file still has something to
    // refer to.
    for (const auto& file : JsonFilesIn(assetsDir + "/gamedata"))
      skins->skins.push_back(GameSkin{ReadGameData(file), std::make_shared<UIData>()});
    auto styles = JsonFilesIn(assetsDir + "/uidata");
    if (styles.size() > skins->skins.size())
      throw SkinDataError(assetsDir + "/uidata: more style files than configurations");
    // Pairing goes by position, not by matching names: with three configurations and two style
    // files, the first two skins get the styles and the third keeps its empty one.
    for (std::size_t i = 0; i < styles.size(); ++i) skins->skins[i].uiData = ReadUIData(styles[i]);
  }
  return skins;
}

}  // namespace OvraUiFramework

std::shared_ptr<OvraUiFramework::GameSkins> GameSkinData::gameSkin() {
  if (!_gameSkin) {
    const std::string folder = AssetsFolder();
    // A missing skins file returns null without a log entry; only a file that is there but fails
    // to load is reported.
    if (!platform::storage::FileExists(folder + "/skins.json")) return nullptr;
    try {
      _gameSkin = OvraUiFramework::GameSkins::Load(folder);
    } catch (const SkinDataError& e) {
      // Looked for again on every read; said once.
      static bool reported = false;
      if (!std::exchange(reported, true))
        platform::Log::Error(std::string("skin data: ") + e.what());
    }
  }
  return _gameSkin;
}

const GameData* GameSkinData::TryCurrentGameData() {
  auto skins = gameSkin();
  if (!skins || skins->skins.empty()) return nullptr;
  // The pointer outlives the local shared_ptr because _gameSkin also holds the skins; it must not
  // be kept across a SetGameSkin call that releases them.
  return &skins->currentGameData();
}

void GameSkinData::SetGameSkin(std::shared_ptr<OvraUiFramework::GameSkins> skins) {
  _gameSkin = std::move(skins);
}
