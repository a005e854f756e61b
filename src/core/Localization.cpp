/*
 * Turns a CSV sheet into a table of texts keyed by token and looks them up in the current
 * language, with fallbacks. Text runs from LoadFile through LoadText to ParseCsv; trouble is
 * reported as LocalizationError, to which LoadFile adds the path. The shared instance logs such an
 * error on first use and carries on with an empty table, in which Get returns each token
 * unchanged.
 */
#include "core/Localization.h"

#include <cstdlib>

#include "core/AssetPaths.h"
#include "platform/Log.h"
#include "platform/storage/AtomicFile.h"

std::vector<std::vector<std::string>> ParseCsv(std::string_view text) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string field;
  bool quoted = false, fieldStarted = false;
  int line = 1;
  auto endField = [&] {
    row.push_back(std::move(field));
    field.clear();
    fieldStarted = false;
  };
  auto endRow = [&] {
    endField();
    // A row of one empty field is dropped, so blank lines vanish; a line holding just a comma has
    // two empty fields and is kept.
    if (!(row.size() == 1 && row[0].empty())) rows.push_back(std::move(row));
    row.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (quoted) {
      // This test must precede the closing-quote test: a doubled quote stands for one quote
      // character, and the second is skipped.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        if (c == '\n') ++line;
        field += c;
      }
      continue;
    }
    // A quote opens quoting only at the start of a field; later it is plain text. Setting
    // fieldStarted here keeps a quoted empty field at the very end of the text.
    if (c == '"' && !fieldStarted) {
      quoted = fieldStarted = true;
    } else if (c == ',') {
      endField();
    } else if (c == '\n' || c == '\r') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      endRow();
      ++line;
    } else {
      field += c;
      fieldStarted = true;
    }
  }
  if (quoted)
    throw LocalizationError("unterminated quote, opened before line " + std::to_string(line));
  // Adds the last row when the text ends without a line break. After a trailing comma row is not
  // empty, so the empty last field is kept too.
  if (fieldStarted || !row.empty()) endRow();
  return rows;
}

Localization& Localization::Instance() {
  static Localization sheet = [] {
    Localization l;
    l._language = SystemLanguage();
    try {
      l.LoadFile(AssetPath("localization.csv"));
    } catch (const LocalizationError& e) {
      platform::Log::Error(std::string("localization: ") + e.what());
    }
    return l;
  }();
  return sheet;
}

void Localization::LoadFile(const std::string& path) {
  std::string text;
  if (!platform::storage::ReadFile(path, text)) throw LocalizationError(path + " cannot be read");
  try {
    LoadText(text);
  } catch (const LocalizationError& e) {
    throw LocalizationError(path + ": " + e.what());
  }
}

void Localization::LoadText(std::string_view csv) {
  auto rows = ParseCsv(csv);
  if (rows.empty() || rows[0].empty() || rows[0][0] != "token")
    throw LocalizationError("the first row must start with \"token\"");
  const auto& header = rows[0];
  std::vector<int> columnOf(enums::Count<LanguageCode>(), -1);
  for (std::size_t col = 1; col < header.size(); ++col) {
    LanguageCode code;
    if (!enums::TryParse(header[col], code))
      throw LocalizationError("unknown language column " + header[col]);
    columnOf[static_cast<std::size_t>(code)] = static_cast<int>(col);
  }
  if (columnOf[static_cast<std::size_t>(LanguageCode::en)] < 0)
    throw LocalizationError("the sheet has no en column");
  std::map<std::string, std::vector<std::string>, std::less<>> parsed;
  for (std::size_t r = 1; r < rows.size(); ++r) {
    if (rows[r].size() != header.size())
      throw LocalizationError("row " + std::to_string(r + 1) + " has " +
                              std::to_string(rows[r].size()) + " fields, the header " +
                              std::to_string(header.size()));
    if (!parsed.emplace(rows[r][0], rows[r]).second)
      throw LocalizationError("token " + rows[r][0] + " appears twice");
  }
  // The members change only once the whole sheet has passed, so a failed load leaves the earlier
  // texts in place.
  _rows = std::move(parsed);
  _columnOf = std::move(columnOf);
}

std::string Localization::Get(std::string_view token) const {
  auto row = _rows.find(token);
  // Before a sheet is loaded there are no rows, so this return also keeps the empty _columnOf from
  // being indexed.
  if (row == _rows.end()) return std::string(token);
  for (LanguageCode code : {_language, LanguageCode::en}) {
    int col = _columnOf[static_cast<std::size_t>(code)];
    if (col > 0 && !row->second[static_cast<std::size_t>(col)].empty())
      return row->second[static_cast<std::size_t>(col)];
  }
  return std::string(token);
}

LanguageCode Localization::SystemLanguage() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(var);
    if (!value || !*value) continue;
    LanguageCode code;
    // The first variable that is set decides: de_DE.UTF-8 is cut to de, and a value that does not
    // parse gives English without trying the next variable.
    if (enums::TryParse(std::string_view(value).substr(0, 2), code)) return code;
    return LanguageCode::en;
  }
  return LanguageCode::en;
}
