/*
 * Builds store page addresses from settings that are read on first use and then kept. File text
 * passes through Parse, and both Parse and Set run the same check, so the page functions can rely
 * on a base address that is either empty or ends with a slash. They return an empty string for a
 * missing base or an unacceptable id.
 */
#include "core/StoreLinks.h"

#include <cstdlib>
#include <optional>

#include <nlohmann/json.hpp>

#include "core/AssetPaths.h"
#include "core/ExtensionUtils.h"
#include "platform/Log.h"
#include "platform/storage/AtomicFile.h"

namespace StoreLinks {

namespace {

constexpr std::size_t kMaxPackageId = 150;
constexpr std::size_t kMaxDeveloperId = 100;

// An empty optional means not loaded yet, while settings with empty fields mean loaded with
// nothing usable. A failed load is therefore kept and not retried on each call.
std::optional<Settings>& Loaded() {
  static std::optional<Settings> settings;
  return settings;
}

std::string Checked(std::string value, const char* key) {
  // An empty value passes without a warning, since a setting may be left out.
  if (value.empty() || ExtensionUtils::IsValidURL(value)) return value;
  platform::Log::Warning(std::string("store settings: ") + key + " is not a web address");
  return {};
}

Settings Checked(Settings s) {
  s.storeAddress = Checked(std::move(s.storeAddress), "storeAddress");
  // The page functions append "store/apps/" directly, so the separator has to be here.
  if (!s.storeAddress.empty() && s.storeAddress.back() != '/') s.storeAddress += '/';
  s.moreGamesList = Checked(std::move(s.moreGamesList), "moreGamesList");
  s.moreGamesSettings = Checked(std::move(s.moreGamesSettings), "moreGamesSettings");
  return s;
}

std::string Text(const nlohmann::json& doc, const char* key) {
  auto it = doc.find(key);
  // A value of another type, such as a number, reads as empty instead of throwing.
  return it != doc.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsAsciiDigit(char c) {
  return c >= '0' && c <= '9';
}

Settings Load() {
  const char* overridden = std::getenv("VELMORA_STORE_SETTINGS");
  const std::string path =
      overridden && *overridden ? overridden : AssetPath("settings/store.json");
  std::string text;
  if (!platform::storage::ReadFile(path, text)) {
    platform::Log::Warning("store settings: " + path + " cannot be read; no store pages");
    return {};
  }
  return Parse(text);
}

}  // namespace

Settings Parse(std::string_view json) {
  // With exceptions turned off, malformed text gives a discarded value, which is not an object and
  // so takes the same path as a JSON array.
  const auto doc = nlohmann::json::parse(json, nullptr, false);
  if (!doc.is_object()) {
    platform::Log::Warning("store settings: not a JSON object; no store pages");
    return {};
  }
  return Checked(Settings{Text(doc, "storeAddress"), Text(doc, "moreGamesList"),
                          Text(doc, "moreGamesSettings")});
}

const Settings& Current() {
  if (!Loaded()) Loaded() = Load();
  return *Loaded();
}

void Set(Settings settings) {
  Loaded() = Checked(std::move(settings));
}

bool IsPackageId(std::string_view id) {
  if (id.empty() || id.size() > kMaxPackageId) return false;
  int parts = 0;
  // True while the next character must begin a part. That rejects "a..b" at the second dot and
  // "1a.b" at the digit; "a.b." fails at the end because the flag is still set, and "ab" because
  // it has one part.
  bool atStart = true;
  for (char c : id) {
    if (c == '.') {
      if (atStart) return false;
      atStart = true;
      continue;
    }
    if (atStart) {
      if (!IsAsciiLetter(c)) return false;
      atStart = false;
      ++parts;
    } else if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != '_') {
      return false;
    }
  }
  return !atStart && parts >= 2;
}

std::string AppPage(std::string_view packageId) {
  const std::string& store = Current().storeAddress;
  if (store.empty() || !IsPackageId(packageId)) return {};
  return store + "store/apps/details?id=" + std::string(packageId);
}

std::string DeveloperPage(BaseGoogleLink link, std::string_view developerId) {
  const std::string& store = Current().storeAddress;
  if (store.empty() || developerId.empty() || developerId.size() > kMaxDeveloperId) return {};
  std::string id;
  for (char c : developerId) {
    // A plus sign stands for a space in a query, so "My Games" becomes "My+Games". A plus already
    // in the id is kept, and a character outside the accepted set rejects the whole id.
    if (c == ' ') {
      id += '+';
    } else if (IsAsciiLetter(c) || IsAsciiDigit(c) || c == '+' || c == '.' || c == '-' ||
               c == '_') {
      id += c;
    } else {
      return {};
    }
  }
  return store + "store/apps/" + enums::Name(link) + "?id=" + id;
}

}  // namespace StoreLinks
