#pragma once

#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/FieldTraits.h"

// The field JSON of the game's records: what peers exchange inside room events and what the
// backend keeps. Keys are field names in declared order (base-class fields first), enums are
// their integers, a nested record is an object and a list an array. A null record reference is
// written as a record of defaults, since every reader fills a fresh record anyway.
namespace JSONHelper {

// A text that is not JSON, or a field of the wrong type; what() names the field.
class JsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The last file path built by SaveJSON or LoadJSON.
inline std::string path;

namespace detail {

void AppendEscaped(std::string& out, std::string_view text);
void AppendDouble(std::string& out, double value);
void AppendFloat(std::string& out, float value);
nlohmann::json Parse(std::string_view text);
[[noreturn]] void Fail(const std::vector<std::string>& path, std::string_view expected,
                       const nlohmann::json& got);

template <class T>
void Write(std::string& out, const T& value);

template <platform::Record R>
void WriteRecord(std::string& out, const R& record) {
  out += '{';
  bool first = true;
  auto field = [&](const char* name, const auto& member) {
    if (!first) out += ',';
    first = false;
    AppendEscaped(out, name);
    out += ':';
    Write(out, member);
  };
  R::Fields(record, field);
  out += '}';
}

template <class T>
void Write(std::string& out, const T& value) {
  using namespace fieldtraits;
  if constexpr (Boolean<T>) {
    out += value ? "true" : "false";
  } else if constexpr (Enum<T>) {
    out += std::to_string(static_cast<std::int64_t>(value));
  } else if constexpr (Integer<T>) {
    out += std::to_string(value);
  } else if constexpr (std::is_same_v<T, float>) {
    AppendFloat(out, value);
  } else if constexpr (Floating<T>) {
    AppendDouble(out, static_cast<double>(value));
  } else if constexpr (String<T>) {
    AppendEscaped(out, value);
  } else if constexpr (platform::Record<T>) {
    WriteRecord(out, value);
  } else if constexpr (RecordPtr<T>) {
    if (value) {
      WriteRecord(out, *value);
    } else {
      WriteRecord(out, typename IsRecordPtr<T>::Pointee{});
    }
  } else if constexpr (Vector<T>) {
    out += '[';
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (i) out += ',';
      Write(out, static_cast<const typename IsVector<T>::Element&>(value[i]));
    }
    out += ']';
  } else {
    static_assert(kUnsupported<T>, "a field type the JSON writer does not know");
  }
}

struct Reader {
  std::vector<std::string> path;

  template <class T>
  void Read(T& value, const nlohmann::json& j);

  template <platform::Record R>
  void ReadRecord(R& record, const nlohmann::json& j) {
    if (!j.is_object()) Fail(path, "an object", j);
    auto field = [&](const char* name, auto& member) {
      auto it = j.find(name);
      if (it == j.end()) return;
      path.emplace_back(name);
      Read(member, *it);
      path.pop_back();
    };
    R::Fields(record, field);
  }

  template <class T>
  void ReadInteger(T& value, const nlohmann::json& j) {
    if (!j.is_number_integer()) Fail(path, "an integer", j);
    using Limits = std::numeric_limits<T>;
    if (j.is_number_unsigned()) {
      auto v = j.get<std::uint64_t>();
      if (v > static_cast<std::uint64_t>(Limits::max())) Fail(path, "an integer in range", j);
      value = static_cast<T>(v);
      return;
    }
    auto v = j.get<std::int64_t>();
    if (v < static_cast<std::int64_t>(Limits::min()) ||
        (v > 0 && static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(Limits::max())))
      Fail(path, "an integer in range", j);
    value = static_cast<T>(v);
  }
};

template <class T>
void Reader::Read(T& value, const nlohmann::json& j) {
  using namespace fieldtraits;
  if constexpr (Boolean<T>) {
    if (!j.is_boolean()) Fail(path, "true or false", j);
    value = j.get<bool>();
  } else if constexpr (Enum<T>) {
    std::underlying_type_t<T> raw{};
    ReadInteger(raw, j);
    value = static_cast<T>(raw);
  } else if constexpr (Integer<T>) {
    ReadInteger(value, j);
  } else if constexpr (Floating<T>) {
    if (j.is_null()) {
      value = std::numeric_limits<T>::quiet_NaN();
      return;
    }
    if (!j.is_number()) Fail(path, "a number", j);
    value = static_cast<T>(j.get<double>());
  } else if constexpr (String<T>) {
    if (j.is_null()) return;
    if (!j.is_string()) Fail(path, "a string", j);
    value = j.get<std::string>();
  } else if constexpr (platform::Record<T>) {
    if (j.is_null()) return;
    ReadRecord(value, j);
  } else if constexpr (RecordPtr<T>) {
    if (j.is_null()) {
      value = nullptr;
      return;
    }
    auto fresh = IsRecordPtr<T>::Make();
    ReadRecord(*fresh, j);
    value = std::move(fresh);
  } else if constexpr (Vector<T>) {
    if (!j.is_array()) Fail(path, "an array", j);
    T items;
    items.reserve(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      path.push_back("[" + std::to_string(i) + "]");
      typename IsVector<T>::Element item{};
      Read(item, j[i]);
      items.push_back(std::move(item));
      path.pop_back();
    }
    value = std::move(items);
  } else {
    static_assert(kUnsupported<T>, "a field type the JSON reader does not know");
  }
}

}  // namespace detail

// Compact JSON text of a record.
template <platform::Record T>
std::string SerializeJSON(const T& record) {
  std::string out;
  detail::WriteRecord(out, record);
  return out;
}

// A fresh record filled from JSON text; absent keys keep the record's defaults and unknown keys
// are ignored. Throws JsonError for text that is not JSON or a field of the wrong type.
template <platform::Record T>
T DeSerializeJSON(std::string_view text) {
  T record{};
  detail::Reader reader;
  reader.ReadRecord(record, detail::Parse(text));
  return record;
}

// The same into a record made on the heap, for records that can be neither copied nor moved.
template <platform::Record T>
std::shared_ptr<T> DeSerializeJSONShared(std::string_view text) {
  auto record = std::make_shared<T>();
  detail::Reader reader;
  reader.ReadRecord(*record, detail::Parse(text));
  return record;
}

// Text files in the persistent data folder, named <fileName>.json. LoadJSON yields an empty
// text when the file is absent or unreadable.
void SaveJSON(const std::string& fileName, const std::string& text);
std::string LoadJSON(const std::string& fileName);

}  // namespace JSONHelper
