/*
 * Turns the command line and a config file of name = value lines into a filled ServerOptions plus
 * a list of problems. One table holds each option's name, help and setter. Flags and file lines
 * both go through Apply, which looks the name up there and runs the setter, and the usage text is
 * printed from the same table. Problems are collected rather than thrown, so one run can report
 * several mistakes. Store and log level are stored as plain text first and checked once everything
 * has been read.
 */
#include "server/app/ServerOptions.h"

#include <charconv>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace server::app {

namespace {

using Setter = std::function<bool(ServerOptions&, const std::string&)>;

// Far above what one database serves well; a typo's thousands would exhaust its slots.
constexpr int kMaxDbConnections = 512;

// One row of the option table. The name is written without its dashes, since the config file uses
// it bare. The setter returns false to refuse a value, and Apply turns that into a problem.
struct Option {
  const char* name;
  const char* valueName;  // null for a switch
  const char* help;
  Setter set;
};

// Parses the whole text or fails: "10s" is refused because characters are left over. A refused
// value may already have been written to out, as with "10s" for an integer, so callers must not
// use out after false.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
  if constexpr (std::is_floating_point_v<T>) {
    try {
      std::size_t used = 0;
      double v = std::stod(text, &used);
      // Written as !(v >= 0) so that NaN, which compares false with everything, is refused along
      // with negative numbers.
      if (used != text.size() || !(v >= 0)) return false;
      out = static_cast<T>(v);
      return true;
    } catch (...) {
      // std::stod throws on text that is no number and on one out of range; both count as a bad
      // value.
      return false;
    }
  } else {
    // from_chars skips no spaces, takes no plus sign and reports overflow: "70000" for an unsigned
    // short fails instead of wrapping.
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size();
  }
}

// Builds a setter for one field of the listener's limits. The field's type picks the branch of
// ParseNumber, so a fractional rate is accepted only where the field is floating point.
template <class T>
Setter Limit(T net::Limits::*field) {
  return [field](ServerOptions& o, const std::string& v) {
    return ParseNumber(v, o.listener.limits.*field);
  };
}
template <class T>
Setter RoomLimit(T rooms::RoomConfig::*field) {
  return [field](ServerOptions& o, const std::string& v) { return ParseNumber(v, o.rooms.*field); };
}
// Accepts every text, the empty one included; a field that needs checking is checked after
// parsing, as ParseOptions does for the store and log level.
Setter Text(std::string ServerOptions::*field) {
  return [field](ServerOptions& o, const std::string& v) { return (o.*field = v), true; };
}

// Built on the first call and never changed, so the pointers Find returns stay good. The defaults
// in brackets are only help text: the real ones are set where the fields are declared, and both
// must be changed together.
const std::vector<Option>& Options() {
  static const std::vector<Option> options = {
      {"listen", "HOST:PORT", "address and port of HTTP and WebSocket (127.0.0.1:7350)",
       [](ServerOptions& o, const std::string& v) {
         return ParseListen(v, o.listener.address, o.listener.port);
       }},
      {"store", "URL", "sqlite:PATH or postgresql://... (sqlite:velmora-server.db)",
       Text(&ServerOptions::storeText)},
      {"backend-config", "FILE",
       "the backend's JSON file: title data, news, keys (built-in defaults)",
       Text(&ServerOptions::backendConfig)},
      {"public-address", "URL",
       "ws://host:port as clients reach this node, for nodes that send clients on (from --listen)",
       Text(&ServerOptions::publicAddress)},
      {"db-connections", "N", "PostgreSQL connections of the backend's pool (8)",
       [](ServerOptions& o, const std::string& v) {
         // The number is stored before its range is tested, so 513 ends up in the options but is
         // still reported as a bad value.
         return ParseNumber(v, o.store.connections) && o.store.connections >= 1 &&
                o.store.connections <= kMaxDbConnections;
       }},
      {"threads", "N", "worker threads (0: one per core, at most 8)",
       [](ServerOptions& o, const std::string& v) { return ParseNumber(v, o.listener.threads); }},
      {"tls-cert", "FILE", "PEM certificate chain; with --tls-key every connection is TLS",
       [](ServerOptions& o, const std::string& v) {
         return (o.listener.tlsCertificateFile = v), true;
       }},
      {"tls-key", "FILE", "PEM private key",
       [](ServerOptions& o, const std::string& v) {
         return (o.listener.tlsPrivateKeyFile = v), true;
       }},
      {"max-connections", "N", "open connections at once (20000)",
       Limit(&net::Limits::maxConnections)},
      {"max-connections-per-address", "N", "open connections from one address (256)",
       Limit(&net::Limits::maxConnectionsPerAddress)},
      {"max-body-bytes", "N", "largest HTTP request body (65536)",
       Limit(&net::Limits::maxHttpBodyBytes)},
      {"header-timeout", "SECONDS", "time for a request's header to arrive (10)",
       Limit(&net::Limits::headerTimeoutSeconds)},
      {"body-timeout", "SECONDS", "time for a request's body once its header is in (30)",
       Limit(&net::Limits::bodyTimeoutSeconds)},
      {"max-message-bytes", "N", "largest WebSocket message (65536)",
       Limit(&net::Limits::maxMessageBytes)},
      {"messages-per-second", "R", "sustained messages per connection (100)",
       Limit(&net::Limits::messagesPerSecond)},
      {"message-burst", "N", "messages allowed above the rate (200)",
       Limit(&net::Limits::messageBurst)},
      {"max-queued-bytes", "N",
       "outgoing bytes queued per connection before it is dropped (1048576)",
       Limit(&net::Limits::maxQueuedBytes)},
      {"idle-timeout", "SECONDS", "drop a connection silent this long (15)",
       Limit(&net::Limits::idleTimeoutSeconds)},
      {"max-rooms", "N", "rooms on this node (10000)", RoomLimit(&rooms::RoomConfig::maxRooms)},
      {"join-rate-per-address", "R", "joins by name a second from one address (20)",
       RoomLimit(&rooms::RoomConfig::joinAttemptsPerAddressPerSecond)},
      {"join-burst-per-address", "N", "joins by name from one address above the rate (200)",
       RoomLimit(&rooms::RoomConfig::joinAttemptBurstPerAddress)},
      {"dev-tickets", nullptr, "TEST ONLY: issue tickets without login at POST /dev/ticket",
       [](ServerOptions& o, const std::string&) { return (o.devTickets = true), true; }},
      {"log-level", "LEVEL", "debug, info, warning or error (info)",
       Text(&ServerOptions::logLevel)},
      {"help", nullptr, "this text",
       [](ServerOptions& o, const std::string&) { return (o.help = true), true; }},
  };
  return options;
}

const Option* Find(const std::string& name) {
  for (const auto& o : Options())
    if (name == o.name) return &o;
  return nullptr;
}

// Value is null when none was given, which differs from an empty one: an option that takes a value
// refuses null but passes "" to its setter. Where is put before each message, "file:3: " for a
// config line and empty for a flag.
void Apply(const std::string& name, const std::string* value, const std::string& where,
           ServerOptions& out, std::vector<std::string>& problems) {
  const Option* o = Find(name);
  if (!o) return problems.push_back(where + "unknown option " + name);
  if (o->valueName && !value) return problems.push_back(where + name + " needs a value");
  if (!o->set(out, value ? *value : std::string())) {
    problems.push_back(where + "bad value for " + name + ": " + (value ? *value : ""));
  }
}

// Drops spaces, tabs and the carriage return that getline leaves on files with Windows line ends.
// For " a b\r" the first kept index is 1 and the last 3, so 3 characters remain: "a b".
std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

// Applies the lines in order, so a later line overrides an earlier one. A bad line is reported and
// reading goes on with the next.
void ReadFile(const std::string& path, ServerOptions& out, std::vector<std::string>& problems) {
  std::ifstream in(path);
  if (!in) return problems.push_back("can't read config file " + path);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // Everything from the first # is a comment, even inside a value, so a value in the file cannot
    // contain one.
    line = Trim(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    const std::string where = path + ":" + std::to_string(number) + ": ";
    const auto eq = line.find('=');
    // Without an equals sign eq is npos and the whole line is the name. Only the first sign
    // splits, so a value may contain more of them.
    const std::string name = Trim(line.substr(0, eq));
    if (name == "config") {
      problems.push_back(where + "config files don't nest");
      continue;
    }
    if (eq == std::string::npos) {
      Apply(name, nullptr, where, out, problems);
    } else {
      const std::string value = Trim(line.substr(eq + 1));
      // An unknown name gives null here and falls through to Apply, which reports it.
      const Option* o = Find(name);
      if (o && !o->valueName) {  // a switch: "dev-tickets = true"
        // "false" leaves the switch as it is; it does not turn off one that an earlier line turned
        // on.
        if (value == "true")
          Apply(name, nullptr, where, out, problems);
        else if (value != "false")
          problems.push_back(where + name + " is true or false");
      } else {
        Apply(name, &value, where, out, problems);
      }
    }
  }
}

}  // namespace

// Writes address and port only when both parts are good, so a refused text leaves the caller's
// values alone.
bool ParseListen(const std::string& text, std::string& address, unsigned short& port) {
  std::string host, portText;
  if (!text.empty() && text[0] == '[') {
    // For "[::1]:7350" the "]:" is at 4, so the host is the 3 characters from 1, "::1", and the
    // port starts at 6. The brackets are not kept.
    const auto close = text.find("]:");
    if (close == std::string::npos) return false;
    host = text.substr(1, close - 1);
    portText = text.substr(close + 2);
  } else {
    const auto colon = text.rfind(':');
    // Exactly one colon is allowed outside brackets: in "::1:7350" nothing tells where the address
    // ends and the port begins.
    if (colon == std::string::npos || text.find(':') != colon) return false;
    host = text.substr(0, colon);
    portText = text.substr(colon + 1);
  }
  unsigned short p = 0;
  if (host.empty() || !ParseNumber(portText, p)) return false;
  address = host;
  port = p;
  return true;
}

// Tells the kinds apart by prefix alone. SQLite keeps only the path after the 7 characters of
// "sqlite:", while PostgreSQL keeps the whole URL.
std::optional<StoreAddress> ParseStore(const std::string& text) {
  if (text.rfind("sqlite:", 0) == 0) {
    std::string path = text.substr(7);
    if (path.empty()) return std::nullopt;
    return StoreAddress{StoreAddress::Kind::Sqlite, path};
  }
  if (text.rfind("postgresql://", 0) == 0 || text.rfind("postgres://", 0) == 0) {
    return StoreAddress{StoreAddress::Kind::Postgres, text};
  }
  return std::nullopt;
}

std::vector<std::string> ParseOptions(const std::vector<std::string>& args, ServerOptions& out) {
  std::vector<std::string> problems;
  // The file first, so that flags override it.
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] == "--config") ReadFile(args[i + 1], out, problems);
  }
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    if (arg.rfind("--", 0) != 0) {
      problems.push_back("unexpected argument " + arg);
      continue;
    }
    // Splits "--name=value" at the first equals sign, so a store URL with another one in its query
    // stays whole.
    std::string name = arg.substr(2), inlineValue;
    const auto eq = name.find('=');
    const bool hasInline = eq != std::string::npos;
    if (hasInline) {
      inlineValue = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    if (name == "config") {
      // The first loop has already read this file; stepping over its name keeps it from being
      // reported as an unexpected argument.
      if (!hasInline) ++i;
      if (hasInline) ReadFile(inlineValue, out, problems);
      continue;
    }
    const Option* o = Find(name);
    const std::string* value = nullptr;
    // The next argument is taken only for a known option that needs a value, and not if it starts
    // with two dashes: "--listen --help" reports a missing value and still sees --help. A value
    // that does start with dashes has to be given after an equals sign.
    if (hasInline) {
      value = &inlineValue;
    } else if (o && o->valueName && i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
      value = &args[++i];
    }
    Apply(name, value, "", out, problems);
  }
  // Runs even when no store was given, since it is this step that turns the default text into the
  // kind and location the server uses.
  if (auto store = ParseStore(out.storeText)) {
    out.store.kind = store->kind;
    out.store.location = store->location;
  } else {
    problems.push_back("bad --store " + out.storeText + " (sqlite:PATH or postgresql://...)");
  }
  // Only the keys matter here. They must match the level names in main, which looks the level up
  // with at() and would throw on any other.
  if (!std::map<std::string, int>{{"debug", 0}, {"info", 1}, {"warning", 2}, {"error", 3}}.count(
          out.logLevel)) {
    problems.push_back("bad --log-level " + out.logLevel);
  }
  return problems;
}

// Adds --config by hand because it is not in the table.
std::string UsageText() {
  std::ostringstream s;
  s << "usage: velmora-server [options]\n  --config FILE         options as \"name = value\" "
       "lines\n";
  for (const auto& o : Options()) {
    std::string left =
        std::string("--") + o.name + (o.valueName ? std::string(" ") + o.valueName : "");
    // Pads the left column to 22: "--listen HOST:PORT" has 18 characters and gets 4 spaces, while
    // one of 22 or more gets a single space.
    s << "  " << left << std::string(left.size() < 22 ? 22 - left.size() : 1, ' ') << o.help
      << "\n";
  }
  return s.str();
}

}  // namespace server::app
