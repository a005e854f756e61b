#pragma once

// The binary encoding of room messages: little-endian integers, strings and byte arrays as a
// u32 length then the bytes, lists and maps as a u16 count then the items. Records list their
// fields once (platform/Fields.h) and these two visitors walk them. The reader checks every
// length against what is left and never allocates more than the input could hold.

#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/Fields.h"
#include "platform/rooms/Limits.h"

namespace platform::rooms {

class WireWriter {
 public:
  template <class T>
  void operator()(const char*, const T& value) {
    Put(value);
  }
  std::string& bytes() { return _out; }

  void Put(bool v) { Put(static_cast<std::uint8_t>(v ? 1 : 0)); }
  template <class T>
  requires std::is_integral_v<T>
  void Put(T v) {
    using U = std::make_unsigned_t<T>;
    U u = static_cast<U>(v);
    for (std::size_t i = 0; i < sizeof(T); ++i)
      _out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
  }
  template <class T>
  requires std::is_enum_v<T>
  void Put(T v) { Put(static_cast<std::underlying_type_t<T>>(v)); }
  void Put(const std::string& s) {
    Put(static_cast<std::uint32_t>(s.size()));
    _out.append(s);
  }
  template <class T>
  void Put(const std::optional<T>& v) {
    Put(v.has_value());
    if (v) Put(*v);
  }
  template <class T>
  void Put(const std::vector<T>& list) {
    Put(static_cast<std::uint16_t>(list.size()));
    for (const auto& item : list) Put(item);
  }
  void Put(const std::map<std::string, std::string>& map) {
    Put(static_cast<std::uint16_t>(map.size()));
    for (const auto& [k, v] : map) {
      Put(k);
      Put(v);
    }
  }
  template <Record R>
  void Put(const R& record) {
    R::Fields(record, *this);
  }

 private:
  std::string _out;
};

class WireReader {
 public:
  explicit WireReader(std::string_view in) : _in(in) {}
  template <class T>
  void operator()(const char*, T& value) {
    Get(value);
  }
  bool ok() const { return _ok; }
  bool AtEnd() const { return _pos == _in.size(); }

  void Get(bool& v) {
    std::uint8_t b = 0;
    Get(b);
    if (b > 1) _ok = false;
    v = b == 1;
  }
  template <class T>
  requires std::is_integral_v<T>
  void Get(T& v) {
    using U = std::make_unsigned_t<T>;
    if (!Need(sizeof(T))) return;
    U u = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) {
      u |= static_cast<U>(static_cast<unsigned char>(_in[_pos + i])) << (8 * i);
    }
    _pos += sizeof(T);
    v = static_cast<T>(u);
  }
  // Any value of the underlying type: the user of an enum checks its range.
  template <class T>
  requires std::is_enum_v<T>
  void Get(T& v) {
    std::underlying_type_t<T> raw{};
    Get(raw);
    v = static_cast<T>(raw);
  }
  void Get(std::string& s) {
    std::uint32_t n = 0;
    Get(n);
    if (!Need(n)) return;
    s.assign(_in.data() + _pos, n);
    _pos += n;
  }
  template <class T>
  void Get(std::optional<T>& v) {
    bool has = false;
    Get(has);
    if (!has || !_ok) return v.reset();
    v.emplace();
    Get(*v);
  }
  template <class T>
  void Get(std::vector<T>& list) {
    std::uint16_t n = 0;
    Get(n);
    if (n > kMaxListItems) _ok = false;
    if (!Need(n)) return;  // every item takes at least one byte
    list.clear();
    for (std::uint16_t i = 0; i < n && _ok; ++i) {
      T item{};
      Get(item);
      list.push_back(std::move(item));
    }
  }
  void Get(std::map<std::string, std::string>& map) {
    std::uint16_t n = 0;
    Get(n);
    if (n > kMaxListItems) _ok = false;
    if (!Need(n * 8u)) return;  // two lengths per entry
    map.clear();
    for (std::uint16_t i = 0; i < n && _ok; ++i) {
      std::string k, v;
      Get(k);
      Get(v);
      if (!map.emplace(std::move(k), std::move(v)).second) _ok = false;  // no duplicate keys
    }
  }
  template <Record R>
  void Get(R& record) {
    R::Fields(record, *this);
  }

 private:
  bool Need(std::size_t n) {
    if (!_ok || _in.size() - _pos < n) {
      _ok = false;
      return false;
    }
    return true;
  }
  std::string_view _in;
  std::size_t _pos = 0;
  bool _ok = true;
};

}  // namespace platform::rooms
