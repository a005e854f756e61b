#pragma once

#include <memory>
#include <optional>
#include <string>

namespace Velmora {

class VelmoraGame;

// The object save store as the match uses it: one entry per key in one file. The default
// keeps it in the platform's store file; tests install one in memory.
class SaveStore {
 public:
  virtual ~SaveStore() = default;
  virtual bool Save(const std::string& key, const std::string& value);
  virtual std::optional<std::string> Load(const std::string& key);
  virtual bool KeyExists(const std::string& key);
  // Removes the whole file, every entry with it.
  virtual bool DeleteFile();
};

namespace OfflineSave {

inline constexpr const char* kKey = "offlinesavedgame";
// Raised when the saved record's shape changes; a save of another version is not read.
inline constexpr int kVersion = 1;

// The match as the save's text.
std::string Serialize(const VelmoraGame& game);
// The saved match, or none with `error` saying why (absent, unreadable, another version,
// a record out of range).
std::shared_ptr<VelmoraGame> Deserialize(const std::string& text, std::string& error);

bool Write(const VelmoraGame& game);
std::shared_ptr<VelmoraGame> Read(std::string& error);
bool Exists();
bool Delete();

}  // namespace OfflineSave

}  // namespace Velmora
