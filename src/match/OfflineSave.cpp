#include "match/OfflineSave.h"

#include "core/JSONHelper.h"
#include "match/Port.h"
#include "match/SaveList.h"
#include "match/VelmoraGame.h"
#include "platform/storage/ObjectStore.h"

namespace Velmora {

namespace {

// Made per call so that it follows the data folder of the moment.
platform::storage::ObjectStore DefaultStore() {
  return platform::storage::ObjectStore("default");
}

// What the save's text holds: a version, then the match.
struct SavedMatch {
  int version = 0;
  std::shared_ptr<VelmoraGame> game;

  template <class Self, class V>
  static void Fields(Self& self, V& v) {
    v("version", self.version);
    v("game", self.game);
  }
};

SaveStore& Store() {
  return Port<SaveStore>::Get();
}

}  // namespace

bool SaveStore::Save(const std::string& key, const std::string& value) {
  return DefaultStore().Save(key, value);
}
std::optional<std::string> SaveStore::Load(const std::string& key) {
  return DefaultStore().Load(key);
}
bool SaveStore::KeyExists(const std::string& key) {
  return DefaultStore().KeyExists(key);
}
bool SaveStore::DeleteFile() {
  return DefaultStore().DeleteFile();
}

namespace OfflineSave {

std::string Serialize(const VelmoraGame& game) {
  SaveListScope scope;
  std::string out = "{\"version\":" + std::to_string(kVersion) + ",\"game\":";
  out += JSONHelper::SerializeJSON(game);
  out += '}';
  return out;
}

std::shared_ptr<VelmoraGame> Deserialize(const std::string& text, std::string& error) {
  SavedMatch saved;
  try {
    SaveListScope scope;
    saved = JSONHelper::DeSerializeJSON<SavedMatch>(text);
  } catch (const std::exception& e) {
    error = std::string("unreadable: ") + e.what();
    return nullptr;
  }
  if (saved.version != kVersion) {
    error = "version " + std::to_string(saved.version) + ", this build reads " +
            std::to_string(kVersion);
    return nullptr;
  }
  if (!saved.game) {
    error = "no match in it";
    return nullptr;
  }
  if (std::string problem = saved.game->Validate(); !problem.empty()) {
    error = "out of range: " + problem;
    return nullptr;
  }
  return saved.game;
}

bool Write(const VelmoraGame& game) {
  return Store().Save(kKey, Serialize(game));
}

std::shared_ptr<VelmoraGame> Read(std::string& error) {
  std::optional<std::string> text = Store().KeyExists(kKey) ? Store().Load(kKey) : std::nullopt;
  if (!text) {
    error = "no saved match";
    return nullptr;
  }
  return Deserialize(*text, error);
}

bool Exists() {
  return Store().KeyExists(kKey);
}

bool Delete() {
  return Store().DeleteFile();
}

}  // namespace OfflineSave

}  // namespace Velmora
