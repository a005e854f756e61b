/*
 * Handles login and the routes for account info, display name, avatar, title data and news. Login
 * makes a ticket, has the store look up or create the account along with the session, caches that
 * session, credits the starting coins to a new account and answers with the snapshot LoginReply
 * gathers. The other routes go through Authed and start from the player the ticket names. Names
 * and avatars are checked before they are written.
 */
#include <atomic>
#include <cctype>

#include "server/backend/ApiError.h"
#include "server/backend/BackendService.h"
#include "server/backend/Tickets.h"

namespace server::backend {

using nlohmann::json;

namespace {

// The same rule as the game's name entry: ASCII letters, digits and single inner spaces.
std::string CleanDisplayName(const std::string& raw) {
  std::string out;
  // A space is only remembered here and written when another letter or digit follows, which drops
  // leading and trailing spaces and joins runs into one. "  Ann--  Lee " becomes "Ann Lee"; the
  // dashes vanish without leaving a space.
  bool pendingSpace = false;
  // Unsigned, because isspace and isalnum are undefined for negative values, which bytes above 127
  // can be in a plain char.
  for (unsigned char c : raw) {
    if (std::isspace(c)) {
      pendingSpace = !out.empty();
    } else if (std::isalnum(c) && c < 128) {
      if (pendingSpace) out += ' ';
      pendingSpace = false;
      out += static_cast<char>(c);
    }
  }
  return out;
}

constexpr std::size_t kMinName = 3, kMaxName = 25;

// The game stores its guest avatar index here as decimal text.
bool IsAvatarIndex(const std::string& s) {
  // Counts what follows an optional minus sign. "-12" gives 2 digits and the loop starts at index
  // 1; the empty text and a lone "-" give 0 and are refused, as are five digits or more.
  std::size_t digits = s.size() - (!s.empty() && s[0] == '-' ? 1 : 0);
  if (digits == 0 || digits > 4) return false;
  for (std::size_t i = s.size() - digits; i < s.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  }
  return true;
}

}  // namespace

json BackendService::ProfileJson(const store::Profile& p) {
  return {{"playerId", p.playerId},
          {"displayName", p.displayName},
          {"avatarUrl", p.avatarUrl},
          {"created", p.created},
          {"lastLogin", p.lastLogin}};
}

json BackendService::StatisticsOf(const std::string& playerId) {
  json stats = json::array();
  for (const auto& [name, rule] : _config.statistics) {
    std::int64_t version = StatisticVersion(name);
    // A statistic without a value at its current version is left out. A weekly one therefore
    // disappears from the list when the week turns, until a new value is stored.
    if (auto v = _store.GetStatistic(playerId, name, version)) {
      stats.push_back({{"name", name}, {"value", *v}, {"version", version}});
    }
  }
  return stats;
}

json BackendService::LoginReply(const std::string& playerId, bool created,
                                const std::string& ticket, std::int64_t expires) {
  auto profile = _store.GetProfile(playerId);
  if (!profile) throw ApiError(404, ErrorCode::AccountNotFound, "the account is gone");
  json userData = json::object();
  // false asks for private values as well, since the reply goes to the player who owns them.
  for (const auto& [key, item] : _store.GetUserData(playerId, false)) {
    userData[key] = {{"value", item.value},
                     {"permission", item.isPublic ? "public" : "private"},
                     {"updated", item.updated}};
  }
  json currency = json::object();
  for (const auto& [code, balance] : _store.Currency(playerId)) currency[code] = balance;
  json titleData = json::object();
  for (const auto& [k, v] : _config.titleData) titleData[k] = v;
  json stats = StatisticsOf(playerId);
  // The profile carries the statistics inside it while accountInfo doesn't, so the two are built
  // as separate objects.
  json profileJson = ProfileJson(*profile);
  profileJson["statistics"] = stats;
  return {{"playerId", playerId},
          {"newlyCreated", created},
          {"sessionTicket", ticket},
          {"sessionExpires", expires},
          {"currency", currency},
          {"userData", userData},
          {"titleData", titleData},
          {"statistics", stats},
          {"accountInfo", ProfileJson(*profile)},
          {"profile", profileJson}};
}

json BackendService::Login(const json& body) {
  std::string customId = RequireString(body, "customId", 100);
  if (customId.empty())
    throw ApiError(400, ErrorCode::InvalidRequest, "customId must not be empty");
  bool create = OptionalBool(body, "createAccount", false);
  std::string titleId = OptionalString(body, "titleId", 100);
  // Compared only when both sides name a title; a request that leaves titleId out is accepted on
  // any server.
  if (!_config.titleId.empty() && !titleId.empty() && titleId != _config.titleId) {
    throw ApiError(400, ErrorCode::TitleMismatch,
                   "this server does not serve title '" + titleId + "'");
  }
  // Read once, so that the stored session, the cached one and the reply agree on the same expiry.
  std::int64_t now = Now();
  // The ticket goes to the player once; only its hash is kept.
  std::string ticket = RandomHex(32);
  std::int64_t expires = now + _config.sessionSeconds;
  // PlayerOf hashes an incoming ticket the same way; the two must change together or issued
  // tickets would no longer be found.
  const std::string hash = Sha256Hex(ticket);
  auto account = _store.Login(customId, create, RandomHex(8), now, hash, expires);
  if (!account)
    throw ApiError(404, ErrorCode::AccountNotFound,
                   "no account for this id; log in with createAccount");
  // Comes after the store has accepted the login, so a refused one leaves nothing in the cache.
  _sessions.Keep(hash, account->playerId, expires, now);
  // Must come before LoginReply, which reads the balances, so that the first reply already shows
  // the starting coins.
  if (account->newlyCreated && _config.initialBalance > 0) {
    // The key makes the starting coins a one-time gift even if this request is replayed.
    _store.ChangeCurrency(account->playerId, _config.currencyCode, _config.initialBalance,
                          _config.maxBalance, "initial-balance", now);
  }

  // Static, so the time is shared by every service in the process. It starts at 0, which makes the
  // first login after a start do the cleanup.
  static std::atomic<std::int64_t> lastSweep{0};
  std::int64_t last = lastSweep.load();
  // Login doubles as the hourly cleanup trigger. When several logins find the hour passed at once,
  // the exchange succeeds for the first; the others see a changed value and skip the work.
  if (now - last >= 3600 && lastSweep.compare_exchange_strong(last, now)) {
    _store.DeleteExpiredSessions(now);
    // Only keys past the retry period go; a younger one must stay, or a repeated currency request
    // could be applied twice.
    _store.DeleteRequestKeys(now - kRequestKeySeconds);
  }

  return LoginReply(account->playerId, account->newlyCreated, ticket, expires);
}

void BackendService::AddAccountRoutes(std::vector<Route>& routes) {
  // Json and not Authed, since the caller has no ticket yet.
  routes.push_back({"POST", "/backend/login",
                    Json([this](const HttpRequest&, const json& body) { return Login(body); })});

  routes.push_back({"POST", "/backend/account-info",
                    Authed([this](const std::string& me, const json& body, const HttpRequest&) {
                      std::string id = OptionalString(body, "playerId", 64);
                      // Without a playerId the caller's own account is meant; another player's id
                      // is also accepted and returns the same fields.
                      auto profile = _store.GetProfile(id.empty() ? me : id);
                      if (!profile)
                        throw ApiError(404, ErrorCode::PlayerNotFound, "no such player");
                      return json{{"accountInfo", ProfileJson(*profile)}};
                    })});

  routes.push_back({"POST", "/backend/profile/display-name",
                    Authed([this](const std::string& me, const json& body, const HttpRequest&) {
                      // The limit of 200 applies to the raw text, the 3 to 25 rule to the cleaned
                      // name. "A!b" cleans to "Ab" and is refused for having 2 characters.
                      std::string name = CleanDisplayName(RequireText(body, "displayName", 200));
                      if (name.size() < kMinName || name.size() > kMaxName) {
                        throw ApiError(400, ErrorCode::InvalidDisplayName,
                                       "a display name has 3 to 25 letters, digits or spaces");
                      }
                      _store.SetDisplayName(me, name);
                      // Returns the cleaned name, which can differ from the one sent, so the
                      // client can show what was stored.
                      return json{{"displayName", name}};
                    })});

  routes.push_back({"POST", "/backend/profile/avatar-url",
                    Authed([this](const std::string& me, const json& body, const HttpRequest&) {
                      std::string url = RequireString(body, "avatarUrl", 16);
                      if (!IsAvatarIndex(url))
                        throw ApiError(400, ErrorCode::InvalidAvatar,
                                       "the avatar is an avatar index as decimal text");
                      _store.SetAvatarUrl(me, url);
                      return json{{"avatarUrl", url}};
                    })});

  routes.push_back({"GET", "/backend/title-data",
                    Authed([this](const std::string&, const json&, const HttpRequest&) {
                      json data = json::object();
                      for (const auto& [k, v] : _config.titleData) data[k] = v;
                      return json{{"titleData", data}};
                    })});

  routes.push_back(
      {"GET", "/backend/title-news",
       Authed([this](const std::string&, const json&, const HttpRequest& request) {
         std::size_t count = 10;
         if (auto it = request.query.find("count"); it != request.query.end()) {
           try {
             long n = std::stol(it->second);
             // Thrown to reach the handler just below, where stol's own exceptions for text
             // without a number and for overflow also land, so that these cases share one 400.
             if (n < 1 || n > 100) throw std::out_of_range("count");
             count = static_cast<std::size_t>(n);
           } catch (const std::exception&) {
             throw ApiError(400, ErrorCode::InvalidRequest, "count must be a number from 1 to 100");
           }
         }
         json news = json::array();
         // Stops at whichever ends first, the list or the count; asking for more news than there
         // is gives a shorter array and no error.
         for (std::size_t i = 0; i < _config.news.size() && i < count; ++i) {
           const auto& n = _config.news[i];
           news.push_back({{"title", n.title}, {"body", n.body}, {"timestamp", n.timestamp}});
         }
         return json{{"news", news}};
       })});
}

}  // namespace server::backend
