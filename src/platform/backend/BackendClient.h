#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Inbox.h"
#include "platform/backend/BackendTypes.h"
#include "platform/backend/HttpClient.h"

namespace platform {

// The game's client of the backend service of velmora-server. Every callback runs on the main
// thread; answers that arrive after the client is gone are dropped. Login keeps the session ticket,
// which every later call sends; calls made before a login answer with NotAuthenticated from the
// server.
class BackendClient {
 public:
  // Calls that answer nothing but success take a Callback<void>.
  template <class T>
  using Callback = std::function<void(BackendResult<T>)>;

  // The base address ("http://127.0.0.1:7350"); DefaultAddress() when empty.
  explicit BackendClient(std::string baseUrl = "", double timeoutSeconds = 10);

  // VELMORA_SERVER, else the server on this machine.
  static std::string DefaultAddress();
  // The authorities an https server must chain to: a PEM file (VELMORA_CA_FILE when not set),
  // else the system's bundle. Certificates are always verified.
  void SetCaBundle(std::string pemFile) { _caBundleFile = std::move(pemFile); }
  const std::string& caBundle() const { return _caBundleFile; }

  void LoginWithCustomId(const std::string& customId, bool createAccount,
                         const std::string& titleId, Callback<LoginReply> done);
  bool HasSession() const { return !_ticket.empty(); }

  void UpdateUserData(const std::string& key, const std::string& value, bool isPublic,
                      Callback<void> done);
  // Own data with an empty playerId; another player's shows only its public keys.
  void GetUserData(const std::string& playerId, const std::vector<std::string>& keys,
                   Callback<UserDataMap> done);
  void GetAccountInfo(const std::string& playerId, Callback<AccountInfo> done);
  void UpdateDisplayName(const std::string& name, Callback<std::string> done);
  void UpdateAvatarUrl(const std::string& url, Callback<void> done);

  void UpdateStatistics(const std::vector<std::pair<std::string, std::int64_t>>& values,
                        Callback<void> done);
  void GetStatistics(const std::vector<std::string>& names,
                     Callback<std::vector<StatisticValue>> done);
  void GetLeaderboard(LeaderboardKind kind, const std::string& statistic, int maxResults,
                      int startPosition, Callback<std::vector<LeaderboardEntry>> done);

  void GetFriends(Callback<std::vector<FriendInfo>> done);
  void AddFriend(const std::string& playerId, Callback<void> done);
  void RemoveFriend(const std::string& playerId, Callback<void> done);

  // amount >= 0; a non-empty requestKey makes a retried change apply once.
  void AddCurrency(const std::string& code, std::int64_t amount, const std::string& requestKey,
                   Callback<CurrencyBalance> done);
  void SubtractCurrency(const std::string& code, std::int64_t amount, const std::string& requestKey,
                        Callback<CurrencyBalance> done);

  void GetTitleData(Callback<std::map<std::string, std::string>> done);
  void GetTitleNews(int count, Callback<std::vector<TitleNewsItem>> done);
  // A server function by name with a JSON object argument; the answer is the result's JSON.
  void RunFunction(const std::string& name, const std::string& argumentJson,
                   Callback<std::string> done);

  // Push relay calls (the push client uses them).
  void RegisterPush(Callback<std::string> done);
  // contents/data are JSON objects; pushIds the receivers. The answer's JSON.
  void PostNotification(const std::string& contentsJson, const std::string& dataJson,
                        const std::vector<std::string>& pushIds, Callback<std::string> done);

  const std::string& baseUrl() const { return _baseUrl; }
  // The session ticket, for the room and push connections. Never logged.
  const std::string& ticket() const { return _ticket; }

 private:
  // Sends a JSON body; parse turns a 200 answer's JSON text into the callback's value.
  void Call(const std::string& method, const std::string& path, const std::string& body,
            std::function<void(HttpResult)> onAnswer);
  template <class T, class Parse>
  void Request(const std::string& method, const std::string& path, const std::string& body,
               Parse parse, Callback<T> done);

  std::string _baseUrl;
  double _timeoutSeconds;
  std::string _caBundleFile;
  std::string _ticket;
  Inbox _inbox;  // answers refused before sending
  std::unique_ptr<HttpClient> _http;
};

}  // namespace platform
