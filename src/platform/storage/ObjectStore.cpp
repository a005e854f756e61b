/*
 * Keeps string entries in one JSON file without caching: each call reads the file again, and Save
 * writes back the full map with one entry changed.
 */
#include "platform/storage/ObjectStore.h"

#include <nlohmann/json.hpp>

#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/KeptAside.h"

namespace platform::storage {

ObjectStore::ObjectStore(std::string fileName)
    : _path(DataFolder() + "/" + std::move(fileName) + ".store") {}

std::map<std::string, std::string> ObjectStore::ReadAll() const {
  std::string text;
  if (!ReadFile(_path, text)) return {};
  try {
    // A missing "entries" member or a value that is not a string throws just like broken JSON, so
    // the file is set aside as well.
    return nlohmann::json::parse(text).at("entries").get<std::map<std::string, std::string>>();
  } catch (const std::exception& e) {
    KeepAside(_path, e.what());
    return {};
  }
}

bool ObjectStore::Save(const std::string& key, const std::string& value) {
  auto entries = ReadAll();
  entries[key] = value;
  nlohmann::json doc{{"entries", entries}};
  // Invalid UTF-8 is replaced on output; the default handler would throw.
  return WriteFileAtomically(_path,
                             doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::optional<std::string> ObjectStore::Load(const std::string& key) const {
  auto entries = ReadAll();
  auto it = entries.find(key);
  if (it == entries.end()) return std::nullopt;
  return it->second;
}

bool ObjectStore::KeyExists(const std::string& key) const {
  return ReadAll().count(key) != 0;
}

bool ObjectStore::DeleteFile() {
  return storage::DeleteFile(_path);
}

}  // namespace platform::storage
