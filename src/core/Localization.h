#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/PlayerPreference.h"

// A sheet that is not well-formed CSV with the expected columns; what() says where.
class LocalizationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The localized texts: one row per token, one column per language (en, fr, de, es, it, pt).
// A text missing in the current language falls back to English, then to the token itself, so
// a lookup never yields an empty text.
class Localization {
 public:
  // The program's sheet, read from assets/localization.csv on first use.
  static Localization& Instance();

  // Replaces the sheet with CSV text: a header "token,en,fr,de,es,it,pt", then rows; fields
  // with commas, quotes or line breaks are quoted, a quote inside doubled.
  void LoadText(std::string_view csv);
  void LoadFile(const std::string& path);

  std::string Get(std::string_view token) const;
  void SetLanguage(LanguageCode language) { _language = language; }
  LanguageCode language() const { return _language; }
  bool HasToken(std::string_view token) const { return _rows.count(std::string(token)) != 0; }
  std::size_t size() const { return _rows.size(); }

  // The language of the user's locale ($LC_ALL, $LC_MESSAGES, $LANG) when the sheet has it.
  static LanguageCode SystemLanguage();

 private:
  std::map<std::string, std::vector<std::string>, std::less<>> _rows;
  std::vector<int> _columnOf;  // sheet column of each LanguageCode, -1 when absent
  LanguageCode _language = LanguageCode::en;
};

// Splits CSV text into rows of fields; throws LocalizationError for an unterminated quote.
std::vector<std::vector<std::string>> ParseCsv(std::string_view text);
