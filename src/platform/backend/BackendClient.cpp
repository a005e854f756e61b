/*
 * Speaks to the game's backend service in JSON over HTTP and answers through callbacks. A public
 * method builds the request and calls Request, which goes through Call to the HTTP client; when
 * the result comes, Answer turns it into a value with the method's own parser, or into a
 * BackendError, and the callback gets one or the other. The session ticket is the state the calls
 * share: the login parser stores it and Call adds it to requests made from then on, so calls that
 * need a signed-in player must wait for the login's answer.
 */
#include "platform/backend/BackendClient.h"

#include <cstdlib>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace platform {

using nlohmann::json;

namespace {

BackendError MakeError(int code, std::string name, std::string message, int status) {
  BackendError e;
  e.code = code;
  e.message = std::move(message);
  e.name = std::move(name);
  e.httpStatus = status;
  return e;
}

BackendError ConnectionError(const std::string& message, int status = 0) {
  return MakeError(BackendError::kConnectionError, "ConnectionError", message, status);
}

// A failing service (no answer, 5xx, unreadable text) is a connection error to the game; a 4xx
// carries the server's own code.
BackendError ErrorOf(const HttpResult& r) {
  if (!r.Answered()) return ConnectionError(r.error);
  if (r.status >= 500)
    return ConnectionError("the service failed (HTTP " + std::to_string(r.status) + ")", r.status);
  // With exceptions off, unreadable text parses to a discarded value, which is not an object, so
  // an HTML 404 page ends as code 0, "HttpError", "HTTP 404". A body of {"error": {"code": 12,
  // "name": "Full"}} gives code 12, the name Full and an empty message.
  json body = json::parse(r.body, nullptr, false);
  if (body.is_object() && body.contains("error") && body["error"].is_object()) {
    const auto& e = body["error"];
    auto text = [&](const char* key) {
      auto it = e.find(key);
      return it != e.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    auto code = e.find("code");
    return MakeError(code != e.end() && code->is_number_integer() ? code->get<int>() : 0,
                     text("name"), text("message"), r.status);
  }
  return MakeError(0, "HttpError", "HTTP " + std::to_string(r.status), r.status);
}

// A field of an answer, or the fallback when it is missing or of another type: one unreadable
// value costs only itself, never the rest of the answer.
template <class T>
T Field(const json& j, const char* key, T fallback) {
  // find() on a value that is not an object returns end(), so a malformed entry yields fallbacks
  // too instead of throwing.
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  try {
    return it->template get<T>();
  } catch (const json::exception&) {
    return fallback;
  }
}
std::string Text(const json& j, const char* key) {
  return Field<std::string>(j, key, "");
}
std::int64_t Number(const json& j, const char* key) {
  return Field<std::int64_t>(j, key, 0);
}
// A member that must be an object (or an array); anything else reads as an empty one.
json Object(const json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_object() ? *it : json::object();
}
json Array(const json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_array() ? *it : json::array();
}

// An entry that is not an object still adds a row, with an empty name and zeros, so the count
// matches the answer.
std::vector<StatisticValue> StatsFrom(const json& j) {
  std::vector<StatisticValue> out;
  if (!j.is_array()) return out;
  for (const auto& s : j)
    out.push_back({Text(s, "name"), Number(s, "value"), Number(s, "version")});
  return out;
}

AccountInfo AccountFrom(const json& j) {
  AccountInfo a;
  a.playerId = Text(j, "playerId");
  a.displayName = Text(j, "displayName");
  a.avatarUrl = Text(j, "avatarUrl");
  a.created = Number(j, "created");
  a.lastLogin = Number(j, "lastLogin");
  a.statistics = StatsFrom(Array(j, "statistics"));
  return a;
}

// Stricter than the readers around it: at() throws when the code or balance is missing, and Answer
// turns that into an error, so a missing balance never shows up as 0.
CurrencyBalance BalanceFrom(const json& j) {
  return CurrencyBalance{j.at("code").get<std::string>(), j.at("balance").get<std::int64_t>(),
                         Field(j, "replayed", false)};
}

UserDataMap UserDataFrom(const json& j) {
  UserDataMap out;
  if (!j.is_object()) return out;
  for (auto& [key, v] : j.items()) {
    out[key] =
        UserDataRecord{Text(v, "value"), Text(v, "permission") == "public", Number(v, "updated")};
  }
  return out;
}

// A request refused before it is sent still answers later, as every answer does, never from
// inside the call.
template <class T>
void AnswerLater(const Inbox& inbox, BackendClient::Callback<T> done, const std::string& message) {
  if (!done) return;
  BackendError bad = MakeError(BackendError::kInvalidRequest, "InvalidRequest", message, 0);
  inbox.Post([done = std::move(done), bad = std::move(bad)]() mutable { done(std::move(bad)); });
}

// A 200 answer is parsed into the value; anything else, or a body parse rejects, is an error.
template <class T, class Parse>
BackendResult<T> Answer(const HttpResult& r, const Parse& parse) {
  // Only 200 counts as success; another 2xx status also goes to ErrorOf and comes out as an error.
  if (!r.Answered() || r.status != 200) return ErrorOf(r);
  json j = json::parse(r.body, nullptr, false);
  // The parsers run inside this try: at() on a missing key or get() of the wrong type throws, and
  // control drops to the last line. A body that is valid JSON but not an object ends there too.
  try {
    if (j.is_object()) {
      if constexpr (std::is_void_v<T>) {
        parse(j);
        return {};
      } else {
        return parse(j);
      }
    }
  } catch (const json::exception&) {
  }
  return ConnectionError("the service answered something unreadable", r.status);
}

// Empty text stands for {}, and anything that does not parse to an object gives an empty string.
// That can serve as the mark of a refusal because a dumped object is at least two characters long:
// "" gives "{}", while "[1]" gives "".
std::string JsonOrEmptyObject(const std::string& text) {
  json j = json::parse(text.empty() ? "{}" : text, nullptr, false);
  return j.is_object() ? j.dump() : "";
}

}  // namespace

std::string BackendClient::DefaultAddress() {
  const char* env = std::getenv("VELMORA_SERVER");
  if (env && *env) return env;
  return "http://127.0.0.1:7350";
}

// Trailing slashes are trimmed because the paths given to Call start with one; a base address
// ending in a slash would otherwise produce a double slash in the URL.
BackendClient::BackendClient(std::string baseUrl, double timeoutSeconds)
    : _baseUrl(baseUrl.empty() ? DefaultAddress() : std::move(baseUrl)),
      _timeoutSeconds(timeoutSeconds),
      _http(std::make_unique<HttpClient>(2)) {
  if (const char* ca = std::getenv("VELMORA_CA_FILE"); ca && *ca) _caBundleFile = ca;
  while (!_baseUrl.empty() && _baseUrl.back() == '/') _baseUrl.pop_back();
}

void BackendClient::Call(const std::string& method, const std::string& path,
                         const std::string& body, std::function<void(HttpResult)> onAnswer) {
  HttpCall call;
  call.method = method;
  call.url = _baseUrl + path;
  call.body = body;
  call.timeoutSeconds = _timeoutSeconds;
  call.caBundleFile = _caBundleFile;
  call.headers.emplace_back("Content-Type", "application/json");
  // The ticket is copied into the headers when the call is made, so a request made before the
  // login's answer arrives goes out without one, and a later login does not change requests
  // already handed over.
  if (!_ticket.empty()) call.headers.emplace_back("Authorization", "Bearer " + _ticket);
  _http->Send(std::move(call), std::move(onAnswer));
}

// Ties a parser to a callback. Both are moved into the closure because the answer arrives after
// this call has returned. With an empty callback the answer is dropped without being parsed.
template <class T, class Parse>
void BackendClient::Request(const std::string& method, const std::string& path,
                            const std::string& body, Parse parse, Callback<T> done) {
  Call(method, path, body, [parse = std::move(parse), done = std::move(done)](HttpResult r) {
    if (done) done(Answer<T>(r, parse));
  });
}

void BackendClient::LoginWithCustomId(const std::string& customId, bool createAccount,
                                      const std::string& titleId, Callback<LoginReply> done) {
  json body = {{"customId", customId}, {"createAccount", createAccount}, {"titleId", titleId}};
  // The client is owned by the game for its whole run and outlives its answers (the HTTP
  // client drops answers that arrive after it is gone).
  Request<LoginReply>(
      "POST", "/backend/login", body.dump(),
      [this](const json& j) {
        // playerId and sessionTicket are read with at(), so a reply lacking either fails as a
        // whole; the fields between them fall back one by one.
        LoginReply r;
        r.playerId = j.at("playerId").get<std::string>();
        // Taken apart key by key: a value that can't be read is left out (or takes its
        // default) and the rest of the reply still counts.
        r.newlyCreated = Field(j, "newlyCreated", false);
        // Held in a named local because items() only refers to its json: before C++23, a temporary
        // in the loop header would be gone by the first pass.
        const json currency = Object(j, "currency");
        for (auto& [code, v] : currency.items()) {
          if (v.is_number_integer()) r.currency[code] = v.get<std::int64_t>();
        }
        r.userData = UserDataFrom(Object(j, "userData"));
        // Text values are stored without quotes; others keep their JSON form, so 5 becomes "5" and
        // [1,2] becomes "[1,2]".
        const json titleData = Object(j, "titleData");
        for (auto& [k, v] : titleData.items())
          r.titleData[k] = v.is_string() ? v.get<std::string>() : v.dump();
        r.statistics = StatsFrom(Array(j, "statistics"));
        r.accountInfo = AccountFrom(Object(j, "accountInfo"));
        r.profile = AccountFrom(Object(j, "profile"));
        // Read last, so a reply that fails earlier leaves the ticket of a previous login in place.
        _ticket = j.at("sessionTicket").get<std::string>();
        return r;
      },
      std::move(done));
}

void BackendClient::UpdateUserData(const std::string& key, const std::string& value, bool isPublic,
                                   Callback<void> done) {
  json body = {{"key", key}, {"value", value}, {"permission", isPublic ? "public" : "private"}};
  Request<void>(
      "POST", "/backend/user-data/update", body.dump(), [](const json&) {}, std::move(done));
}

void BackendClient::GetUserData(const std::string& playerId, const std::vector<std::string>& keys,
                                Callback<UserDataMap> done) {
  json body = json::object();
  // Empty arguments are left out of the body rather than sent as empty values, which leaves the
  // choice of player and keys to the service.
  if (!playerId.empty()) body["playerId"] = playerId;
  if (!keys.empty()) body["keys"] = keys;
  Request<UserDataMap>(
      "POST", "/backend/user-data/get", body.dump(),
      [](const json& j) { return UserDataFrom(j.at("data")); }, std::move(done));
}

void BackendClient::GetAccountInfo(const std::string& playerId, Callback<AccountInfo> done) {
  json body = json::object();
  if (!playerId.empty()) body["playerId"] = playerId;
  Request<AccountInfo>(
      "POST", "/backend/account-info", body.dump(),
      [](const json& j) { return AccountFrom(j.at("accountInfo")); }, std::move(done));
}

void BackendClient::UpdateDisplayName(const std::string& name, Callback<std::string> done) {
  // The double braces matter: a list whose entries are pairs starting with a string becomes an
  // object, while json{"displayName", name} would be an array of two. The callback gets the name
  // the service answered with, which need not be the one sent.
  Request<std::string>(
      "POST", "/backend/profile/display-name", json{{"displayName", name}}.dump(),
      [](const json& j) { return j.at("displayName").get<std::string>(); }, std::move(done));
}

void BackendClient::UpdateAvatarUrl(const std::string& url, Callback<void> done) {
  Request<void>(
      "POST", "/backend/profile/avatar-url", json{{"avatarUrl", url}}.dump(), [](const json&) {},
      std::move(done));
}

void BackendClient::UpdateStatistics(
    const std::vector<std::pair<std::string, std::int64_t>>& values, Callback<void> done) {
  // Starting from an array makes an empty list go out as [] and not as null.
  json stats = json::array();
  for (const auto& [name, value] : values) stats.push_back({{"name", name}, {"value", value}});
  Request<void>(
      "POST", "/backend/statistics/update", json{{"statistics", stats}}.dump(), [](const json&) {},
      std::move(done));
}

void BackendClient::GetStatistics(const std::vector<std::string>& names,
                                  Callback<std::vector<StatisticValue>> done) {
  json body = json::object();
  if (!names.empty()) body["names"] = names;
  Request<std::vector<StatisticValue>>(
      "POST", "/backend/statistics/get", body.dump(),
      [](const json& j) { return StatsFrom(j.at("statistics")); }, std::move(done));
}

void BackendClient::GetLeaderboard(LeaderboardKind kind, const std::string& statistic,
                                   int maxResults, int startPosition,
                                   Callback<std::vector<LeaderboardEntry>> done) {
  // Indexed by the numeric value of kind, so the order here has to follow the declaration of
  // LeaderboardKind; a new kind needs its path at the matching place.
  static const char* paths[] = {"/backend/leaderboard/top", "/backend/leaderboard/around",
                                "/backend/leaderboard/friends"};
  json body = {{"statistic", statistic}, {"maxResults", maxResults}};
  // The other two boards do not send startPosition, so it has no effect there.
  if (kind == LeaderboardKind::Top) body["startPosition"] = startPosition;
  Request<std::vector<LeaderboardEntry>>(
      "POST", paths[static_cast<int>(kind)], body.dump(),
      [](const json& j) {
        std::vector<LeaderboardEntry> out;
        for (const auto& e : j.at("entries")) {
          // Filled by position, so the order here has to follow the fields of LeaderboardEntry.
          // Unreadable fields become empty or 0 without dropping the row.
          out.push_back({Text(e, "playerId"), Field(e, "position", 0), Number(e, "value"),
                         Text(e, "displayName"), Text(e, "avatarUrl"), Number(e, "lastLogin")});
        }
        return out;
      },
      std::move(done));
}

void BackendClient::GetFriends(Callback<std::vector<FriendInfo>> done) {
  Request<std::vector<FriendInfo>>(
      "GET", "/backend/friends", "",
      [](const json& j) {
        std::vector<FriendInfo> out;
        for (const auto& f : j.at("friends")) {
          out.push_back({Text(f, "playerId"), Text(f, "displayName"), Text(f, "avatarUrl"),
                         Number(f, "lastLogin"), Field(f, "online", false),
                         StatsFrom(Array(f, "statistics"))});
        }
        return out;
      },
      std::move(done));
}

void BackendClient::AddFriend(const std::string& playerId, Callback<void> done) {
  Request<void>(
      "POST", "/backend/friends/add", json{{"playerId", playerId}}.dump(), [](const json&) {},
      std::move(done));
}

void BackendClient::RemoveFriend(const std::string& playerId, Callback<void> done) {
  Request<void>(
      "POST", "/backend/friends/remove", json{{"playerId", playerId}}.dump(), [](const json&) {},
      std::move(done));
}

// The new balance comes from the service's answer; nothing is added up here. The request key goes
// along only when it is not empty.
void BackendClient::AddCurrency(const std::string& code, std::int64_t amount,
                                const std::string& requestKey, Callback<CurrencyBalance> done) {
  json body = {{"code", code}, {"amount", amount}};
  if (!requestKey.empty()) body["requestKey"] = requestKey;
  Request<CurrencyBalance>("POST", "/backend/currency/add", body.dump(), BalanceFrom,
                           std::move(done));
}

// The amount is sent as given: the path, not a minus sign, makes it a subtraction, so 50 asks for
// 50 to be taken away.
void BackendClient::SubtractCurrency(const std::string& code, std::int64_t amount,
                                     const std::string& requestKey,
                                     Callback<CurrencyBalance> done) {
  json body = {{"code", code}, {"amount", amount}};
  if (!requestKey.empty()) body["requestKey"] = requestKey;
  Request<CurrencyBalance>("POST", "/backend/currency/subtract", body.dump(), BalanceFrom,
                           std::move(done));
}

void BackendClient::GetTitleData(Callback<std::map<std::string, std::string>> done) {
  Request<std::map<std::string, std::string>>(
      "GET", "/backend/title-data", "",
      [](const json& j) {
        std::map<std::string, std::string> out;
        for (auto& [k, v] : j.at("titleData").items())
          out[k] = v.is_string() ? v.get<std::string>() : v.dump();
        return out;
      },
      std::move(done));
}

void BackendClient::GetTitleNews(int count, Callback<std::vector<TitleNewsItem>> done) {
  Request<std::vector<TitleNewsItem>>(
      "GET", "/backend/title-news?count=" + std::to_string(count), "",
      [](const json& j) {
        std::vector<TitleNewsItem> out;
        for (const auto& n : j.at("news"))
          out.push_back({Text(n, "title"), Text(n, "body"), Number(n, "timestamp")});
        return out;
      },
      std::move(done));
}

void BackendClient::RunFunction(const std::string& name, const std::string& argumentJson,
                                Callback<std::string> done) {
  // Checked before sending: "[1]" is refused through AnswerLater, while empty text goes out as {}.
  std::string argument = JsonOrEmptyObject(argumentJson);
  if (argument.empty())
    return AnswerLater(_inbox, std::move(done), "the argument must be a JSON object");
  json body = {{"name", name}, {"argument", json::parse(argument)}};
  // The result comes back as JSON text, so a string keeps its quotes and a missing result reads as
  // {}.
  Request<std::string>(
      "POST", "/backend/functions/run", body.dump(),
      [](const json& j) { return j.value("result", json::object()).dump(); }, std::move(done));
}

void BackendClient::RegisterPush(Callback<std::string> done) {
  Request<std::string>(
      "POST", "/push/register", "{}",
      [](const json& j) { return j.at("pushId").get<std::string>(); }, std::move(done));
}

void BackendClient::PostNotification(const std::string& contentsJson, const std::string& dataJson,
                                     const std::vector<std::string>& pushIds,
                                     Callback<std::string> done) {
  // A refused text comes back as "", which parses to a discarded value, and the check below
  // catches that; empty input has become {} by then and passes.
  json contents = json::parse(JsonOrEmptyObject(contentsJson), nullptr, false);
  json data = json::parse(JsonOrEmptyObject(dataJson), nullptr, false);
  if (contents.is_discarded() || data.is_discarded()) {
    return AnswerLater(_inbox, std::move(done), "contents and data must be JSON objects");
  }
  json body = {{"contents", contents}, {"data", data}, {"include_player_ids", pushIds}};
  // The caller gets the whole answer as JSON text, not one field of it.
  Request<std::string>(
      "POST", "/push/notifications", body.dump(), [](const json& j) { return j.dump(); },
      std::move(done));
}

}  // namespace platform
