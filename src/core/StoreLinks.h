#pragma once

#include <string>
#include <string_view>

#include "core/GameSkins.h"

// Where the application store and the maker's catalogue live, from assets/settings/store.json
// (or the file in VELMORA_STORE_SETTINGS), and the store pages made from it. A setting that is
// missing or not an http or https address reads empty, and so does every page made from it.
namespace StoreLinks {

struct Settings {
  std::string storeAddress;       // ends with '/'
  std::string moreGamesList;      // the JSON list of the maker's games
  std::string moreGamesSettings;  // the catalogue's display settings
};

const Settings& Current();
// Replaces the loaded settings (tests); values are checked as the file's are.
void Set(Settings settings);
// Reads a settings text; what is not a web address reads empty.
Settings Parse(std::string_view json);

// An application's package identifier: two or more dot-separated parts of ASCII letters,
// digits and underscores, each starting with a letter; at most 150 characters. Safe in a file
// name and in an address as it stands.
bool IsPackageId(std::string_view id);

// The store's page of an application; empty for an id that is not a package identifier.
std::string AppPage(std::string_view packageId);
// The store's page of a developer in its dev or developer form; empty for an id with anything
// but letters, digits, spaces, '+', '.', '-' and '_'.
std::string DeveloperPage(BaseGoogleLink link, std::string_view developerId);

}  // namespace StoreLinks
