#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Enumerations whose member names the program needs at run time (localization tokens, enum
// stepping, readable logs). Declare one with
//
//   VELMORA_ENUM(PlayModes, Offline, OnlineRandom, OnlinePrivate);
//   VELMORA_ENUM(UIWindows, GuestLoginWindow = 1, ProfileWindow);
//
// or register an enumeration declared elsewhere with the same member list:
//
//   VELMORA_ENUM_REFLECT(CardRank, Wild, One, Two);
//
// Explicit values must be decimal literals; a member without one follows the previous one.
namespace enums {

struct Member {
  std::string_view name;
  std::int64_t value;
};

template <std::size_t N>
struct Table {
  std::array<Member, N> declared;  // in declaration order
  std::array<Member, N> sorted;    // ascending value, first declared name on a tie
};

namespace detail {

constexpr bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

constexpr std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

constexpr std::size_t CountMembers(std::string_view text) {
  std::size_t count = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == ',') {
      if (!Trim(text.substr(start, i - start)).empty()) ++count;
      start = i + 1;
    }
  }
  return count;
}

constexpr std::int64_t ParseInt(std::string_view s) {
  s = Trim(s);
  bool negative = !s.empty() && s.front() == '-';
  if (negative) s.remove_prefix(1);
  std::int64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') throw "enum values must be decimal literals";
    v = v * 10 + (c - '0');
  }
  return negative ? -v : v;
}

template <std::size_t N>
constexpr Table<N> Parse(std::string_view text) {
  Table<N> table{};
  std::size_t n = 0;
  std::size_t start = 0;
  std::int64_t next = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i != text.size() && text[i] != ',') continue;
    std::string_view item = Trim(text.substr(start, i - start));
    start = i + 1;
    if (item.empty()) continue;
    std::size_t eq = item.find('=');
    std::int64_t value = next;
    if (eq != std::string_view::npos) value = ParseInt(item.substr(eq + 1));
    table.declared[n++] = Member{Trim(item.substr(0, eq)), value};
    next = value + 1;
  }
  // Insertion sort: stable, and usable at compile time.
  table.sorted = table.declared;
  for (std::size_t i = 1; i < N; ++i) {
    Member m = table.sorted[i];
    std::size_t j = i;
    for (; j > 0 && table.sorted[j - 1].value > m.value; --j) table.sorted[j] = table.sorted[j - 1];
    table.sorted[j] = m;
  }
  return table;
}

}  // namespace detail

template <class E>
concept Reflected = requires {
  VelmoraEnumTable(static_cast<E*>(nullptr));
};

template <Reflected E>
inline constexpr auto kTable = VelmoraEnumTable(static_cast<E*>(nullptr));

// The member name of a value; a value without a member reads as its number.
template <Reflected E>
std::string Name(E value) {
  for (const Member& m : kTable<E>.declared) {
    if (m.value == static_cast<std::int64_t>(value)) return std::string(m.name);
  }
  return std::to_string(static_cast<std::int64_t>(value));
}

// The value of a member name, if there is one.
template <Reflected E>
bool TryParse(std::string_view name, E& out) {
  for (const Member& m : kTable<E>.declared) {
    if (m.name == name) {
      out = static_cast<E>(m.value);
      return true;
    }
  }
  return false;
}

template <Reflected E>
constexpr std::size_t Count() {
  return kTable<E>.declared.size();
}

}  // namespace enums

#define VELMORA_ENUM_REFLECT(Name, ...)                                       \
  [[maybe_unused]] constexpr auto VelmoraEnumTable(Name*) {                   \
    constexpr std::string_view text = #__VA_ARGS__;                           \
    return ::enums::detail::Parse<::enums::detail::CountMembers(text)>(text); \
  }

#define VELMORA_ENUM(Name, ...)                   \
  enum class Name : std::int32_t { __VA_ARGS__ }; \
  VELMORA_ENUM_REFLECT(Name, __VA_ARGS__)
