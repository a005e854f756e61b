#pragma once

#include <map>
#include <optional>
#include <string>

namespace platform::storage {

// A file of named serialized objects (text). Every Save rewrites the file atomically, so a
// crash keeps the previous entries. A file that cannot be read is kept aside and reads empty.
class ObjectStore {
 public:
  // The store's file is <fileName>.store in the data folder.
  explicit ObjectStore(std::string fileName = "default");

  bool Save(const std::string& key, const std::string& value);
  std::optional<std::string> Load(const std::string& key) const;
  bool KeyExists(const std::string& key) const;
  // Removes the whole file with every entry; true when it is gone.
  bool DeleteFile();

  const std::string& path() const { return _path; }

 private:
  std::map<std::string, std::string> ReadAll() const;

  std::string _path;
};

}  // namespace platform::storage
