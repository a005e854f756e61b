/*
 * Holds the non-template helpers for delayed calls, time texts, address checks and text editing.
 * Both elapsed-time functions run the same field comparison and differ only in where their words
 * come from. The address check cuts the text into scheme, user part, host, port and tail, and
 * tests each with the small character predicates. Nothing here keeps state between calls, though
 * time texts depend on the local time zone and the localized ones on the game's current language.
 */
#include "core/ExtensionUtils.h"

#include <cctype>
#include <cmath>
#include <ctime>

#include "core/Compression.h"
#include "core/Game.h"
#include "core/Utf8.h"

namespace ExtensionUtils {

// Returns a routine body without starting it; the wait begins once a component runs it. The
// callback is moved into the closure, so it outlives this call.
platform::RoutineBody ExecuteAfterTime(Callback callback, float delay) {
  return [callback = std::move(callback),
          delay](platform::CancellationToken token) -> platform::Task<> {
    co_await platform::WaitForSeconds(delay, token);
    if (callback) callback();
  };
}

void InvokeDelayed(platform::Component* instance, Callback callback, float delay) {
  // Without an owner there is nothing to run the routine, so the callback is dropped.
  if (!instance) return;
  instance->StartRoutine(ExecuteAfterTime(std::move(callback), delay));
}

namespace {

std::tm Local(TimePoint t) {
  std::time_t seconds = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  // localtime_r fills the caller's own struct, whereas localtime would share one static buffer
  // between calls.
  localtime_r(&seconds, &tm);
  return tm;
}

std::string Format(TimePoint t, const char* pattern) {
  std::tm tm = Local(t);
  char buf[64];
  // strftime returns 0 when the text does not fit in the buffer, which yields an empty string.
  std::size_t n = std::strftime(buf, sizeof buf, pattern, &tm);
  return std::string(buf, n);
}

// The names of one calendar field, as localization keys and as English words; the text argument of
// Elapsed chooses between them.
struct Unit {
  LKeys one, many;
  const char* oneWord;
  const char* manyWord;
};

// The first calendar field, from years down to seconds, that is later now than at t.
template <class Text>
std::string Elapsed(TimePoint t, TimePoint now, Text text, const std::string& ago) {
  std::tm a = Local(t), b = Local(now);
  const int diffs[] = {b.tm_year - a.tm_year, b.tm_mon - a.tm_mon, b.tm_mday - a.tm_mday,
                       b.tm_hour - a.tm_hour, b.tm_min - a.tm_min, b.tm_sec - a.tm_sec};
  static const Unit units[] = {{LKeys::YEAR, LKeys::YEARS, "year", "years"},
                               {LKeys::MONTH, LKeys::MONTHS, "month", "months"},
                               {LKeys::DAY, LKeys::DAYS, "day", "days"},
                               {LKeys::HOUR, LKeys::HOURS, "hour", "hours"},
                               {LKeys::MINUTE, LKeys::MINUTES, "minute", "minutes"},
                               {LKeys::SECOND, LKeys::SECONDS, "second", "seconds"}};
  // The order of units must match that of diffs. From 10:58 to 12:03 on one day the first positive
  // field is the hour, giving "2 hours ago", because fields are compared and not the time between.
  for (int i = 0; i < 6; ++i) {
    if (diffs[i] > 0)
      return std::to_string(diffs[i]) + " " + text(units[i], diffs[i] == 1) + " " + ago;
  }
  // Reached when no field is later now than at t, for example within the same second.
  return Format(t, "%m/%d/%Y") + " " + Format(t, "%I:%M %p") + " " + ago;
}

bool IsUnreserved(char c) {
  // The cast matters: isalnum is undefined for a negative char, which a byte above 127 can be.
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' ||
         c == '~';
}
bool IsSubDelim(char c) {
  return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos;
}

bool IsPctEncoded(std::string_view s, std::size_t i) {
  // The length test comes first so that an escape cut off at the end of the text is not read past.
  return i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
         std::isxdigit(static_cast<unsigned char>(s[i + 2]));
}

// Characters an address may hold after its host; % must start an escape.
bool ValidTail(std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '%') {
      if (!IsPctEncoded(s, i)) return false;
    } else if (!(IsUnreserved(c) || IsSubDelim(c) || c == ':' || c == '@' || c == '/' || c == '?' ||
                 c == '#')) {
      return false;
    }
  }
  return true;
}

bool ValidHost(std::string_view host) {
  if (host.empty()) return false;
  if (host.front() == '[') {
    // The shortest accepted form is "[::]", with four characters. Only the characters inside are
    // checked, not how the address is grouped.
    if (host.back() != ']' || host.size() < 4) return false;
    for (char c : host.substr(1, host.size() - 2)) {
      if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
    }
    return true;
  }
  for (std::size_t i = 0; i < host.size(); ++i) {
    char c = host[i];
    // The two digits after a % are visited again on the next rounds and pass as unreserved
    // characters.
    if (c == '%' ? !IsPctEncoded(host, i) : !(IsUnreserved(c) || IsSubDelim(c))) return false;
  }
  return true;
}

}  // namespace

std::string ElapsedTimeLocalized(TimePoint t, TimePoint now) {
  return Elapsed(
      t, now, [](const Unit& u, bool one) { return Game::GetLocTxt(one ? u.one : u.many); },
      Game::GetLocTxt(LKeys::AGO));
}

std::string ElapsedTime(TimePoint t, TimePoint now) {
  return Elapsed(
      t, now, [](const Unit& u, bool one) { return std::string(one ? u.oneWord : u.manyWord); },
      "ago");
}

std::string ToFormat12h(TimePoint t) {
  return Format(t, "%Y/%m/%d, %I:%M:%S %p");
}
std::string ToFormat24h(TimePoint t) {
  return Format(t, "%Y/%m/%d, %H:%M:%S");
}

bool IsValidURL(std::string_view url) {
  // Only addresses the program may fetch: http and https.
  std::size_t colon = url.find("://");
  if (colon == std::string_view::npos) return false;
  std::string scheme;
  for (char c : url.substr(0, colon))
    scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (scheme != "http" && scheme != "https") return false;
  std::string_view rest = url.substr(colon + 3);
  // The authority ends at the first slash, question mark or hash. Without one, end is npos, substr
  // takes the rest and the tail is empty.
  std::size_t end = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, end);
  std::string_view tail = end == std::string_view::npos ? std::string_view() : rest.substr(end);
  // The last @ separates the user part from the host, so an earlier @ belongs to the user part.
  if (std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
    if (!ValidTail(authority.substr(0, at))) return false;
    authority = authority.substr(at + 1);
  }
  std::string_view host = authority;
  std::size_t portColon = authority.rfind(':');
  // A closing bracket after the last colon means the colon is inside an IPv6 address: "[::1]" has
  // no port, "[::1]:80" has port 80.
  if (portColon != std::string_view::npos &&
      authority.find(']', portColon) == std::string_view::npos) {
    std::string_view port = authority.substr(portColon + 1);
    host = authority.substr(0, portColon);
    // Five digits at most keep std::stoi within int; 70000 gets this far and fails the range test
    // below. An empty port, as in "host:", is accepted.
    if (port.size() > 5) return false;
    for (char c : port) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    if (!port.empty() && std::stoi(std::string(port)) > 65535) return false;
  }
  return ValidHost(host) && ValidTail(tail);
}

std::string Truncate(const std::string& value, int maxLength) {
  // A negative limit would turn into a huge unsigned number in the casts below and cut nothing.
  if (maxLength < 0) maxLength = 0;
  if (utf8::Length(value) <= static_cast<std::size_t>(maxLength)) return value;
  return std::string(utf8::Prefix(value, static_cast<std::size_t>(maxLength)));
}

float TruncateDecimal(float value, int places) {
  double p = std::pow(10.0, places);
  // trunc goes toward zero, so with two places 3.789 gives 378 / 100 = 3.78 and -3.789 gives
  // -3.78.
  return static_cast<float>(std::trunc(p * static_cast<double>(value)) / p);
}

std::string Ordinal(int number) {
  std::string text = std::to_string(number);
  if (number < 0) return text + "th";
  // The teens are settled before the last digit is looked at: 111 leaves 11 and reads "111th",
  // while 121 leaves 21 and goes on to "121st".
  switch (number % 100) {
    case 11:
    case 12:
    case 13:
      return text + "th";
  }
  switch (number % 10) {
    case 1:
      return text + "st";
    case 2:
      return text + "nd";
    case 3:
      return text + "rd";
    default:
      return text + "th";
  }
}

std::string AddSpacesForCamelCase(const std::string& text) {
  if (text.empty()) return {};
  std::string out(1, text[0]);
  for (std::size_t i = 1; i < text.size(); ++i) {
    // "LevelWin" becomes "Level Win". Each capital is split off, so "UIWindow" becomes "U I
    // Window", but an existing space is not doubled.
    if (std::isupper(static_cast<unsigned char>(text[i])) && text[i - 1] != ' ') out += ' ';
    out += text[i];
  }
  return out;
}

std::string RemoveWhitespace(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (!std::isspace(static_cast<unsigned char>(c))) out += c;
  }
  return out;
}

std::string Compress(std::string_view text) {
  // The namespace qualifier is needed: a plain Compress would call this function again.
  return Compression::Compress(text);
}
std::string Decompress(std::string_view base64) {
  return Compression::Decompress(base64);
}

}  // namespace ExtensionUtils
