/*
 * Holds typed preferences in memory and mirrors them to a JSON file. The constructor loads the
 * file, setters and deletes change the map and raise _dirty, and Save writes only while that flag
 * is set. One shared instance is created lazily and can be swapped out.
 */
#include "platform/storage/PreferencesStore.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/KeptAside.h"

namespace platform::storage {

namespace {
// On disk: {"int": {...}, "float": {...}, "string": {...}}, so a float 1.0 stays a float.
constexpr const char* kGroups[] = {"int", "float", "string"};

std::unique_ptr<PreferencesStore>& SharedSlot() {
  static std::unique_ptr<PreferencesStore> store;
  return store;
}
}  // namespace

PreferencesStore::PreferencesStore(std::string path) : _path(std::move(path)) {
  Load();
}

void PreferencesStore::Load() {
  std::string text;
  if (!ReadFile(_path, text)) return;
  try {
    auto doc = nlohmann::json::parse(text);
    std::map<std::string, Value> values;
    for (auto& [key, v] : doc.at("int").items()) values[key] = v.get<int>();
    for (auto& [key, v] : doc.at("float").items()) values[key] = v.get<float>();
    for (auto& [key, v] : doc.at("string").items()) values[key] = v.get<std::string>();
    // Taken over only after all three groups have been read, so a bad entry cannot leave a partial
    // mix.
    _values = std::move(values);
  } catch (const std::exception& e) {
    KeepAside(_path, e.what());
    _values.clear();
    // Makes the next Save write a fresh file even if no key is set by then.
    _dirty = true;
  }
}

int PreferencesStore::GetInt(const std::string& key, int defaultValue) const {
  auto it = _values.find(key);
  if (it == _values.end()) return defaultValue;
  // Yields null when the key holds another type, so a stored float is not converted to int.
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : defaultValue;
}

float PreferencesStore::GetFloat(const std::string& key, float defaultValue) const {
  auto it = _values.find(key);
  if (it == _values.end()) return defaultValue;
  const float* v = std::get_if<float>(&it->second);
  return v ? *v : defaultValue;
}

std::string PreferencesStore::GetString(const std::string& key,
                                        const std::string& defaultValue) const {
  auto it = _values.find(key);
  if (it == _values.end()) return defaultValue;
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : defaultValue;
}

void PreferencesStore::Set(const std::string& key, Value value) {
  auto it = _values.find(key);
  // Equality includes the type: int 1 and float 1.0 differ, so storing one over the other replaces
  // it and marks the store dirty.
  if (it != _values.end() && it->second == value) return;
  _values[key] = std::move(value);
  _dirty = true;
}

void PreferencesStore::DeleteKey(const std::string& key) {
  if (_values.erase(key)) _dirty = true;
}

void PreferencesStore::DeleteAll() {
  if (!_values.empty()) _dirty = true;
  _values.clear();
}

bool PreferencesStore::Save() {
  if (!_dirty) return true;
  nlohmann::json doc = nlohmann::json::object();
  // Every group is written even when empty, because Load treats a missing one as an error.
  for (const char* group : kGroups) doc[group] = nlohmann::json::object();
  for (const auto& entry : _values) {
    // The variant's index picks the group, so kGroups must keep the order of Value's types: a
    // float has index 1 and lands in "float".
    nlohmann::json& group = doc[kGroups[entry.second.index()]];
    std::visit([&](const auto& v) { group[entry.first] = v; }, entry.second);
  }
  if (!WriteFileAtomically(_path,
                           doc.dump(1, ' ', false, nlohmann::json::error_handler_t::replace)))
    return false;
  // Cleared only after a successful write, so a failed Save can be tried again.
  _dirty = false;
  return true;
}

PreferencesStore& PreferencesStore::Shared() {
  auto& slot = SharedSlot();
  if (!slot) slot = std::make_unique<PreferencesStore>(DataFolder() + "/preferences.json");
  return *slot;
}

void PreferencesStore::ResetShared(std::string path) {
  auto& slot = SharedSlot();
  // References obtained from Shared() dangle from here on. With an empty path the slot stays
  // empty, and the next Shared() opens the default file.
  slot.reset();
  if (!path.empty()) slot = std::make_unique<PreferencesStore>(std::move(path));
}

}  // namespace platform::storage
