/*
 * Supplies the non-template half of the JSON code: string escaping, number formatting, parse and
 * field errors, and text files on disk. The template writer appends through these helpers to one
 * growing string, and the reader calls Fail with the field path it has built up so far. SaveJSON
 * and LoadJSON both overwrite the shared variable path before they touch the disk.
 */
#include "core/JSONHelper.h"

#include <array>
#include <cstdio>

#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"

namespace JSONHelper {
namespace detail {

void AppendEscaped(std::string& out, std::string_view text) {
  out += '"';
  // Unsigned, so that bytes from 0x80 up, as in UTF-8 sequences, do not turn negative and pass the
  // c < 0x20 test below.
  for (unsigned char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

namespace {
// Shortest text that reads back to the same value; JSON has no NaN or infinity.
template <class F>
void AppendNumber(std::string& out, F value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  std::array<char, 64> buf;
  // The overload follows F: a float 0.1 gives 0.1, whereas widened to double first it would give
  // 0.10000000149011612.
  auto result = std::to_chars(buf.data(), buf.data() + buf.size(), value);
  out.append(buf.data(), result.ptr);
}
}  // namespace

void AppendDouble(std::string& out, double value) {
  AppendNumber(out, value);
}
void AppendFloat(std::string& out, float value) {
  AppendNumber(out, value);
}

nlohmann::json Parse(std::string_view text) {
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    throw JsonError(std::string("not JSON text: ") + e.what());
  }
}

void Fail(const std::vector<std::string>& path, std::string_view expected,
          const nlohmann::json& got) {
  std::string where;
  for (const auto& part : path) {
    // An index part starts with a bracket and takes no dot, so the parts items, [2], name join to
    // items[2].name.
    if (!where.empty() && part.front() != '[') where += '.';
    where += part;
  }
  if (where.empty()) where = "(record)";
  throw JsonError("JSON field " + where + ": expected " + std::string(expected) + ", got " +
                  got.type_name());
}

}  // namespace detail

namespace {
std::string FilePath(const std::string& fileName) {
  return platform::storage::DataFolder() + "/" + fileName + ".json";
}
}  // namespace

void SaveJSON(const std::string& fileName, const std::string& text) {
  path = FilePath(fileName);
  platform::storage::WriteFileAtomically(path, text);
}

std::string LoadJSON(const std::string& fileName) {
  path = FilePath(fileName);
  std::string text;
  platform::storage::ReadFile(path, text);
  return text;
}

}  // namespace JSONHelper
