#pragma once

#include <map>
#include <string>
#include <variant>

namespace platform::storage {

// The device's key/value preferences: integers, floats and strings that survive restarts.
// Reads and writes act on memory; Save() writes the file atomically (only when something
// changed). A read of an absent key or of a key holding another type yields the default.
// A file that cannot be read is kept aside and the store starts empty.
class PreferencesStore {
 public:
  using Value = std::variant<int, float, std::string>;

  // Loads path at once; an absent file is an empty store.
  explicit PreferencesStore(std::string path);

  int GetInt(const std::string& key, int defaultValue = 0) const;
  float GetFloat(const std::string& key, float defaultValue = 0) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
  void SetInt(const std::string& key, int value) { Set(key, value); }
  void SetFloat(const std::string& key, float value) { Set(key, value); }
  void SetString(const std::string& key, std::string value) { Set(key, std::move(value)); }

  bool HasKey(const std::string& key) const { return _values.count(key) != 0; }
  void DeleteKey(const std::string& key);
  void DeleteAll();
  // Writes the file when anything changed since the last save; false when the write failed.
  bool Save();

  const std::map<std::string, Value>& values() const { return _values; }
  const std::string& path() const { return _path; }

  // The store of the program, preferences.json in the data folder, made on first use.
  static PreferencesStore& Shared();
  // Replaces the shared store (tests point it at a folder of their own); null drops it.
  static void ResetShared(std::string path);

 private:
  void Set(const std::string& key, Value value);
  void Load();

  std::string _path;
  std::map<std::string, Value> _values;
  bool _dirty = false;
};

}  // namespace platform::storage
