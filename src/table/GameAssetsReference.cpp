/*
 * Supplies the look of the table: card colours, rank symbols, label colours and heights, and names
 * for computer players. Loading takes the skin list from a JSON file, picks one entry and passes
 * it to the parser, which starts from built-in defaults and overwrites just the fields the entry
 * names. A bad value throws inside the readers and comes out as a failed result, which the loader
 * logs before falling back to the defaults. The name pool is separate state: it is refilled by
 * Init and shrinks with each draw.
 */
#include "table/GameAssetsReference.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/AssetPaths.h"
#include "core/GameSkins.h"
#include "platform/Log.h"
#include "platform/Runtime.h"

namespace Velmora {

using platform::Color;
using json = nlohmann::json;

namespace {

constexpr int kMinColors = 6;
// The wild symbol, the ranks 1 to 12 and the skip symbol: 1 + 12 + 1 = 14.
constexpr int kRankCount = 14;

struct AssetsError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A value that is not a string becomes empty text and fails the same shape test as a malformed
// colour. "#FF000080" parses to 0xFF000080: the low byte 0x80 gives alpha 128/255, about 0.5, and
// the shift by 8 leaves 0xFF0000 as the colour. With six digits alpha is 1.
Color ParseColor(const json& v, const std::string& key) {
  const std::string s = v.is_string() ? v.get<std::string>() : "";
  const bool shape = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                     s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
  if (!shape) throw AssetsError(key + ": a colour is written #RRGGBB or #RRGGBBAA");
  // The shape test has left six or eight hex digits, so the conversion cannot throw and fits in 32
  // bits.
  const unsigned long bits = std::stoul(s.substr(1), nullptr, 16);
  const float a = s.size() == 9 ? static_cast<float>(bits & 0xff) / 255.0f : 1.0f;
  return Color::Hex(static_cast<unsigned>(s.size() == 9 ? bits >> 8 : bits), a);
}

// An absent key leaves the colour as it was, which is how the defaults survive a partial skin.
void ReadColor(const json& o, const char* key, Color& out) {
  if (auto it = o.find(key); it != o.end()) out = ParseColor(*it, key);
}

// Whole numbers pass as well; a key that is present but null is an error, not a default.
void ReadFloat(const json& o, const char* key, float& out) {
  auto it = o.find(key);
  if (it == o.end()) return;
  if (!it->is_number()) throw AssetsError(std::string(key) + " must be a number");
  out = it->get<float>();
}

// Null means the key is absent, while an empty list comes back as a valid pointer. The pointer
// refers into the parsed document, so it must not outlive it.
const json* ArrayAt(const json& o, const char* key) {
  auto it = o.find(key);
  if (it == o.end()) return nullptr;
  if (!it->is_array()) throw AssetsError(std::string(key) + " must be a list");
  return &*it;
}

std::string TextAt(const json& o, const char* key, const std::string& where) {
  auto it = o.find(key);
  if (it == o.end() || !it->is_string()) throw AssetsError(where + ": " + key + " must be text");
  return it->get<std::string>();
}

// A file that cannot be opened and an empty file both give empty text.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

// Fills the fields a skin file names; the rest keep their defaults.
struct AssetsReader {
  // Fields are written as they are read, so an error halfway leaves the object partly changed;
  // FromJson then drops that object.
  static void Read(GameAssetsReference& a, const json& o) {
    if (!o.is_object()) throw AssetsError("a skin's table assets are an object");
    if (const json* colors = ArrayAt(o, "_cardColors")) {
      // The minimum also keeps the list from being empty, which CardColor needs for its fallback
      // to the first entry.
      if (colors->size() < kMinColors) throw AssetsError("_cardColors needs at least 6 colours");
      // A skin's list replaces the default one as a whole; it is not merged entry by entry.
      a._cardColors.clear();
      for (const json& c : *colors) a._cardColors.push_back(ParseColor(c, "_cardColors"));
    }
    if (const json* ranks = ArrayAt(o, "_rankSprites")) {
      if (ranks->size() != kRankCount) throw AssetsError("_rankSprites needs 14 entries");
      a._rankSprites.clear();
      for (const json& r : *ranks) {
        a._rankSprites.push_back(
            {TextAt(r, "big", "_rankSprites"), TextAt(r, "corner", "_rankSprites")});
      }
    }
    if (const json* names = ArrayAt(o, "_aiPlayerProfiles")) {
      // An empty list is accepted here, and every later draw then gives the "AI" profile.
      a._aiPlayerProfiles.clear();
      for (const json& p : *names) {
        auto avatar = p.find("_avatarID");
        if (avatar == p.end() || !avatar->is_number_integer())
          throw AssetsError("_aiPlayerProfiles: _avatarID must be a whole number");
        a._aiPlayerProfiles.emplace_back(TextAt(p, "_playerName", "_aiPlayerProfiles"),
                                         avatar->get<int>());
      }
    }
    ReadColor(o, "_cardBGColorTop", a._cardBGColorTop);
    ReadColor(o, "_cardBGColorBottom", a._cardBGColorBottom);
    ReadColor(o, "_cardFaceColor", a._cardFaceColor);
    ReadColor(o, "_locPlayerPhaseLabelDefaultColor", a._locLabelDefault);
    ReadColor(o, "_locPlayerPhaseLabelShiftedPosColor", a._locLabelShifted);
    ReadColor(o, "_oppPhaseLabelDefaultColor", a._oppLabelDefault);
    ReadColor(o, "_oppPhaseLabelShiftedPosColor", a._oppLabelShifted);
    ReadFloat(o, "_locPlayerPhaseDropCellYOffset", a._locDropCellY);
    ReadFloat(o, "_oppPhaseDropCellYOffset", a._oppDropCellY);
    ReadFloat(o, "_locPlayerPhaseLabelYOffset", a._locLabelY);
    ReadFloat(o, "_oppPhaseLabelYOffset", a._oppLabelY);
    ReadFloat(o, "_locPlayerPhaseLabelDefaultY", a._locLabelDefaultY);
    ReadFloat(o, "_oppPhaseLabelDefaultY", a._oppLabelDefaultY);
  }
};

GameAssetsReference::GameAssetsReference()
    : _cardColors{Color::Hex(0x2b2f3a), Color::Hex(0x2f7de1), Color::Hex(0x24a148),
                  Color::Hex(0xd93a3a), Color::Hex(0xe8a317), Color::Hex(0xffffff)},
      _cardBGColorTop(Color::Hex(0x283a8f)),
      _cardBGColorBottom(Color::Hex(0x121a45)),
      _cardFaceColor(Color::Hex(0xfbf8f1)),
      _locLabelDefault(Color(1, 1, 1, 0.55f)),
      _locLabelShifted(Color::Hex(0xffe08a)),
      _oppLabelDefault(Color(1, 1, 1, 0.5f)),
      _oppLabelShifted(Color::Hex(0xffe08a)),
      _locLabelY(78),
      _oppLabelY(48) {
  // The order matters because RankSprite uses the rank as the index: wild at 0, numbers at 1 to
  // 12, skip at 13.
  _rankSprites.push_back({"WILD", "W"});
  for (int r = 1; r <= 12; ++r) _rankSprites.push_back({std::to_string(r), std::to_string(r)});
  _rankSprites.push_back({"SKIP", "S"});
  for (const char* name : {"Ava", "Leo", "Mia", "Noah", "Zoe", "Finn", "Ivy", "Max"}) {
    // The pool's size before the insertion serves as the avatar number, so Ava gets 0 and Max gets
    // 7.
    _aiPlayerProfiles.emplace_back(name, static_cast<int>(_aiPlayerProfiles.size()));
  }
}

// Syntax errors from the parser and errors from the readers are caught together, so no
// std::exception leaves this method.
platform::Result<GameAssetsReference> GameAssetsReference::FromJson(const std::string& text) {
  GameAssetsReference assets;
  try {
    AssetsReader::Read(assets, json::parse(text));
  } catch (const std::exception& e) {
    return platform::Result<GameAssetsReference>::Fail(e.what());
  }
  return assets;
}

GameAssetsReference GameAssetsReference::LoadForCurrentSkin() {
  const std::string path = AssetPath("table.json");
  const std::string text = ReadFile(path);
  if (text.empty()) return {};
  int skin = 0;
  if (auto skins = GameSkinData::gameSkin()) skin = skins->currentSkinIndex();
  try {
    const json all = json::parse(text);
    const json* list = ArrayAt(all, "skins");
    if (!list || list->empty()) return {};
    // With three skins, index 5 becomes 2 and index -1 becomes 0. The empty list was ruled out
    // above, as size() - 1 would wrap around for it.
    const std::size_t index =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(skin, 0)), list->size() - 1);
    auto assets = FromJson((*list)[index].dump());
    if (assets) return std::move(assets).value();
    platform::Log::Warning(path + ": " + assets.error().message + "; the table keeps its own look");
  } catch (const std::exception& e) {
    platform::Log::Warning(path + ": " + e.what() + "; the table keeps its own look");
  }
  return {};
}

Color GameAssetsReference::CardColor(int colorIndex) const {
  if (colorIndex < 0 || colorIndex >= static_cast<int>(_cardColors.size())) return _cardColors[0];
  return _cardColors[static_cast<std::size_t>(colorIndex)];
}

// The result is a reference into this object's list, so it is valid only as long as the object and
// its list stay unchanged.
const RankSymbol& GameAssetsReference::RankSprite(int rank) const {
  if (rank < 0 || rank >= static_cast<int>(_rankSprites.size())) return _rankSprites[0];
  return _rankSprites[static_cast<std::size_t>(rank)];
}

// The constructor leaves the drawing pool empty, so this has to run before the first draw.
void GameAssetsReference::Init() {
  _aiPlayerProfilesToUse = _aiPlayerProfiles;
}

PlayerProfileCC GameAssetsReference::GetRandomAIProfile(bool /*forOnline*/) {
  if (_aiPlayerProfilesToUse.empty()) return PlayerProfileCC("AI", "", 0, "", 0);
  const int count = static_cast<int>(_aiPlayerProfilesToUse.size());
  // The range stops short of the last entry: it is drawn only once it is the one left.
  const int index = platform::CurrentRandom().Range(0, count - 1);
  // Taken as a copy, because the erase that follows would invalidate a reference into the pool.
  AIPlayerProfile pick = _aiPlayerProfilesToUse[static_cast<std::size_t>(index)];
  _aiPlayerProfilesToUse.erase(_aiPlayerProfilesToUse.begin() + index);
  return PlayerProfileCC(pick.playerName(), "", pick.avatarID(), "", 0);
}

}  // namespace Velmora
