#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/Result.h"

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

// Why a save can't be used or written: the code of the error an operation answers with.
enum class SaveError {
  Missing = 1,
  Unreadable,
  OtherVersion,
  Empty,
  OutOfRange,
  StoreFailed,
};

using MatchResult = platform::Result<std::shared_ptr<VelmoraGame>>;

// The match as the save's text.
std::string Serialize(const VelmoraGame& game);
// The saved match; never an empty pointer when it succeeds.
MatchResult Deserialize(const std::string& text);

platform::Result<void> Write(const VelmoraGame& game);
MatchResult Read();
bool Exists();
platform::Result<void> Delete();

}  // namespace OfflineSave

}  // namespace Velmora
