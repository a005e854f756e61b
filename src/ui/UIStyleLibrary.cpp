/*
 * Parses the JSON style sheet into three maps of named styles, for buttons, images and texts, and
 * answers lookups by name. LoadText runs ReadSection once per section, which hands each per-skin
 * object to a reader; a malformed value throws a StyleError that names its place, and LoadText
 * turns that into its error text. Absent keys keep the defaults of the entry structs. Sprites are
 * resolved while reading, so spriteLookup has to be set before the styles are loaded.
 */
#include "ui/UIStyleLibrary.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/AssetPaths.h"
#include "platform/Log.h"

namespace OvraUiFramework {

using nlohmann::json;

std::function<const platform::Sprite*(const std::string&)> UIStyleLibrary::spriteLookup;

namespace {

// A type of its own lets LoadText catch errors in the file's content and let other exceptions
// through.
struct StyleError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// "#RRGGBB" or "#RRGGBBAA".
platform::Color ParseColor(const json& v, const std::string& where) {
  // A value that is not a string becomes an empty one, which fails the shape test and gets the
  // same error.
  const std::string s = v.is_string() ? v.get<std::string>() : "";
  const bool shape = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                     s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
  if (!shape) throw StyleError(where + ": a colour is written #RRGGBB or #RRGGBBAA");
  // The shape test has left six or eight hex digits, so stoul finds a number and the value fits in
  // 32 bits.
  const unsigned long bits = std::stoul(s.substr(1), nullptr, 16);
  const float a = s.size() == 9 ? static_cast<float>(bits & 0xff) / 255.0f : 1.0f;
  // Hex gets the RGB part alone: #11223380 gives alpha 0x80 / 255, about 0.5, and the shift leaves
  // 0x112233.
  return platform::Color::Hex(static_cast<unsigned>(s.size() == 9 ? bits >> 8 : bits), a);
}

template <class T>
T Number(const json& o, const char* key, T fallback, const std::string& where) {
  const auto it = o.find(key);
  if (it == o.end()) return fallback;
  if (!it->is_number()) throw StyleError(where + ": " + key + " must be a number");
  // T follows the fallback's type, so an int field such as buttonHeight drops a fraction: 99.5 is
  // read as 99.
  return it->get<T>();
}

platform::Color ColorOr(const json& o, const char* key, platform::Color fallback,
                        const std::string& where) {
  const auto it = o.find(key);
  return it == o.end() ? fallback : ParseColor(*it, where + ": " + key);
}

const platform::Sprite* SpriteOf(const json& o, const std::string& where) {
  const auto it = o.find("sprite");
  if (it == o.end()) return nullptr;
  if (!it->is_string()) throw StyleError(where + ": sprite must be a name");
  const auto& look = UIStyleLibrary::spriteLookup;
  // With no lookup registered, a named sprite gives null rather than an error, and the entry stays
  // without one until the styles are loaded again.
  return look ? look(it->get<std::string>()) : nullptr;
}

ButtonStyleEntry ReadButton(const json& o, const std::string& where) {
  ButtonStyleEntry e;
  e.sprite = SpriteOf(o, where);
  e.normalColor = ColorOr(o, "normalColor", e.normalColor, where);
  e.disabledColor = ColorOr(o, "disabledColor", e.disabledColor, where);
  e.pressedColor = ColorOr(o, "pressedColor", e.pressedColor, where);
  e.buttonHeight = Number(o, "buttonHeight", e.buttonHeight, where);
  e.verticalPivot = Number(o, "verticalPivot", e.verticalPivot, where);
  if (const auto it = o.find("buttonTapAudioClip"); it != o.end()) {
    if (!it->is_string() || !enums::TryParse(it->get<std::string>(), e.buttonTapAudioClip)) {
      throw StyleError(where + ": buttonTapAudioClip must name an effect");
    }
  }
  return e;
}

ImageStyleEntry ReadImage(const json& o, const std::string& where) {
  ImageStyleEntry e;
  e.sprite = SpriteOf(o, where);
  e.normalColor = ColorOr(o, "normalColor", e.normalColor, where);
  return e;
}

TextStyleEntry ReadText(const json& o, const std::string& where) {
  TextStyleEntry e;
  e.normalColor = ColorOr(o, "normalColor", e.normalColor, where);
  e.fontSize = Number(o, "fontSize", e.fontSize, where);
  e.fontStyle = Number(o, "fontStyle", e.fontStyle, where);
  // A uiFontAsset that is not a string is ignored, while a wrong type in the other keys refuses
  // the file.
  if (const auto it = o.find("uiFontAsset"); it != o.end() && it->is_string()) {
    e.uiFontAsset = it->get<std::string>();
  }
  return e;
}

// A section: name -> list of per-skin entries.
template <class Style, class Reader>
std::map<std::string, Style, std::less<>> ReadSection(const json& doc, const char* section,
                                                      Reader read) {
  std::map<std::string, Style, std::less<>> out;
  const auto it = doc.find(section);
  // A missing section is not an error: it gives an empty map, which then replaces the styles held
  // before.
  if (it == doc.end()) return out;
  if (!it->is_object()) throw StyleError(std::string(section) + " must be an object of styles");
  for (const auto& [name, entries] : it->items()) {
    const std::string where = std::string(section) + "." + name;
    if (!entries.is_array() || entries.empty()) {
      throw StyleError(where + " must list one entry per skin");
    }
    Style style;
    style.name = name;
    // A new style starts with one default entry; if it stayed, the file's entries would shift by
    // one and skin 0 would get the defaults.
    style.styles.clear();
    for (const auto& e : entries) {
      if (!e.is_object()) throw StyleError(where + ": an entry must be an object");
      style.styles.push_back(read(e, where));
    }
    out.emplace(name, std::move(style));
  }
  return out;
}

template <class Map>
auto Find(const Map& m, std::string_view name) -> const typename Map::mapped_type* {
  // The maps' std::less<> lets find compare a string_view without building a string. The pointer
  // returned refers into the map, so it lasts until the next successful LoadText.
  const auto it = m.find(name);
  return it == m.end() ? nullptr : &it->second;
}

}  // namespace

bool UIStyleLibrary::LoadText(std::string_view text, std::string& error) {
  // The last argument turns parse exceptions off; broken JSON comes back as a discarded value
  // instead.
  const json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "not a JSON object";
    return false;
  }
  try {
    // All three sections are read into locals before a member is touched, so an error in the last
    // one still leaves the old styles whole.
    auto buttons = ReadSection<UIButtonStyle>(doc, "buttons", ReadButton);
    auto images = ReadSection<UIImageStyle>(doc, "images", ReadImage);
    auto texts = ReadSection<UITextStyle>(doc, "texts", ReadText);
    _buttons = std::move(buttons);
    _images = std::move(images);
    _texts = std::move(texts);
    return true;
  } catch (const StyleError& e) {
    error = e.what();
    return false;
  }
}

UIStyleLibrary& UIStyleLibrary::Shared() {
  // The lambda runs once, on the first call, and the library is kept from then on.
  static UIStyleLibrary library = [] {
    UIStyleLibrary lib;
    const std::string path = AssetPath("styles.json");
    std::ifstream in(path);
    // A file that cannot be opened gives an empty library with nothing logged, unlike one with
    // broken content.
    if (!in) return lib;
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (!lib.LoadText(text.str(), error)) platform::Log::Error(path + ": " + error);
    return lib;
  }();
  return library;
}

const UIButtonStyle* UIStyleLibrary::Button(std::string_view name) const {
  return Find(_buttons, name);
}
const UIImageStyle* UIStyleLibrary::Image(std::string_view name) const {
  return Find(_images, name);
}
const UITextStyle* UIStyleLibrary::Text(std::string_view name) const {
  return Find(_texts, name);
}

}  // namespace OvraUiFramework
