/*
 * Stores a match as versioned JSON under one key and reads it back. Write serializes the game and
 * hands the text to the installed SaveStore; Read fetches the text and passes it through
 * Deserialize, which answers with a match only after parsing, version, presence and range checks
 * have passed. Failures come back as SaveError codes with a message.
 */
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
    // These names must match the keys that Serialize writes by hand, since this record is used
    // only for reading.
    v("version", self.version);
    v("game", self.game);
  }
};

SaveStore& Store() {
  return Port<SaveStore>::Get();
}

platform::Error Failure(OfflineSave::SaveError code, std::string message) {
  return {static_cast<int>(code), std::move(message)};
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
  // While this scope lives, Player::Fields switches to its save list, which adds the timer and
  // leaves out the bet and last move.
  SaveListScope scope;
  std::string out = "{\"version\":" + std::to_string(kVersion) + ",\"game\":";
  out += JSONHelper::SerializeJSON(game);
  out += '}';
  return out;
}

MatchResult Deserialize(const std::string& text) {
  SavedMatch saved;
  try {
    // The scope must be active for reading as well, so that the fields looked for are those that
    // Serialize wrote.
    SaveListScope scope;
    saved = JSONHelper::DeSerializeJSON<SavedMatch>(text);
  } catch (const std::exception& e) {
    return Failure(SaveError::Unreadable, std::string("unreadable: ") + e.what());
  }
  // The version is compared only after the whole text has been parsed, so a save of another
  // version whose shape no longer parses is reported as Unreadable instead.
  if (saved.version != kVersion) {
    return Failure(SaveError::OtherVersion, "version " + std::to_string(saved.version) +
                                                ", this build reads " + std::to_string(kVersion));
  }
  // This has to precede Validate, which is called through the pointer.
  if (!saved.game) return Failure(SaveError::Empty, "no match in it");
  if (platform::Result<void> sound = saved.game->Validate(); !sound) {
    return Failure(SaveError::OutOfRange, "out of range: " + sound.error().message);
  }
  return saved.game;
}

platform::Result<void> Write(const VelmoraGame& game) {
  if (!Store().Save(kKey, Serialize(game)))
    return Failure(SaveError::StoreFailed, "the store did not take it");
  return platform::Ok();
}

MatchResult Read() {
  // An absent key and a load that yields nothing both end as Missing.
  std::optional<std::string> text = Store().KeyExists(kKey) ? Store().Load(kKey) : std::nullopt;
  if (!text) return Failure(SaveError::Missing, "no saved match");
  return Deserialize(*text);
}

bool Exists() {
  return Store().KeyExists(kKey);
}

platform::Result<void> Delete() {
  // The whole store file goes, so entries under other keys are lost too.
  if (!Store().DeleteFile()) return Failure(SaveError::StoreFailed, "the store file stays");
  return platform::Ok();
}

}  // namespace OfflineSave

}  // namespace Velmora
