/*
 * Reads and writes the account's data. Writes of user data, statistics and profile fields need a
 * login but no connection, because they go into queues. Reads of player data, account info and
 * statistics go straight to the client and need Online(); when it is false they return without
 * calling back. The client's answers pass through Answer, which notes reachability before the
 * caller's callback runs.
 */
#include "account/PlayFabManagerCalls.h"
#include "account/PlayerProfile.h"

using platform::BackendResult;

void PlayFabManager::UpdateUserData(const std::string& key, const std::string& value,
                                    bool isPrivateUserData) {
  // Without a login there is no account to write to. Without internet the write waits: the
  // next connection sends it.
  if (!_loggedInToCurrentSession || !_userData) return;
  _userData->Put(account::UpdateUserData{key, value, isPrivateUserData});
}

void PlayFabManager::GetLocalPlayerTitleData(
    const std::string& key, const std::function<void(bool, std::string)>& callback) const {
  if (!callback) return;
  // Answers at once from the map the login fills. UpdateUserData does not itself change that map,
  // so a value just queued need not show here.
  auto it = completeUserData.find(key);
  if (it == completeUserData.end()) {
    callback(false, "");
  } else {
    callback(true, it->second.value);
  }
}

void PlayFabManager::GetPlayerTitleData(const std::string& playfabId, const std::string& key,
                                        std::function<void(bool, std::string)> callback) {
  if (!Online()) return;
  _client->GetUserData(
      playfabId, {key},
      Answer<platform::UserDataMap>("GetPlayerTitleData",
                                    [key, callback](BackendResult<platform::UserDataMap> r) {
                                      if (!callback) return;
                                      if (r) {
                                        if (auto it = r->find(key); it != r->end()) {
                                          return callback(true, it->second.value);
                                        }
                                      }
                                      // A failed call and a key the player does not have look the
                                      // same to the caller: false and an empty string.
                                      callback(false, "");
                                    }));
}

void PlayFabManager::GetPlayerAccountInfo(
    const std::string& playfabId, std::function<void(bool, platform::AccountInfo)> callback) {
  if (!Online()) return;
  _client->GetAccountInfo(
      playfabId, Answer<platform::AccountInfo>("GetPlayerAccountInfo",
                                               [callback](BackendResult<platform::AccountInfo> r) {
                                                 // On failure the caller gets false with a
                                                 // default-constructed AccountInfo, so the flag must
                                                 // be checked before the fields are used.
                                                 if (callback) callback(r.ok(), r.value_or({}));
                                               }));
}

void PlayFabManager::SubmitStatistic(const std::string& statisticName, int value) {
  if (!_loggedInToCurrentSession || !_statistics) return;
  // Statistics travel in the same record as user data: the name is the key and 250 becomes the
  // text "250".
  _statistics->Put(account::UpdateUserData{statisticName, std::to_string(value), true});
}

void PlayFabManager::GetPlayerStatistic(const std::string& statisticName,
                                        std::function<void(bool, int)> callback) {
  if (!Online()) return;
  _client->GetStatistics(
      {statisticName},
      Answer<std::vector<platform::StatisticValue>>(
          "GetPlayerStatistic", [callback](BackendResult<std::vector<platform::StatisticValue>> r) {
            if (!callback) return;
            // Only one name was asked for, so the first entry is the answer. No entry counts as
            // failure and gives -1.
            if (r && !r->empty()) {
              callback(true, static_cast<int>(r->front().value));
            } else {
              callback(false, -1);
            }
          }));
}

void PlayFabManager::UpdateUserTitleDisplayName(const std::string& name) {
  if (!_loggedInToCurrentSession || !_profile) return;
  // The name and the avatar share the profile queue under different keys, so a newer name replaces
  // a waiting name and leaves a waiting avatar alone.
  _profile->Put(account::UpdateUserData{"displayName", name, false});
}

void PlayFabManager::UpdateUserAvatarURL(const std::string& url) {
  if (!_loggedInToCurrentSession || !_profile) return;
  _profile->Put(account::UpdateUserData{"avatarUrl", url, false});
}

std::string PlayFabManager::GetLocalUserAvatarURL() const {
  return userAccountInfo.avatarUrl;
}

void PlayFabManager::FetchTitleNews(std::function<void(bool, std::string, std::string)> callback) {
  if (!_client) return;
  // One item is asked for, hence front() below. The null operation name keeps a failure from being
  // logged as a game error.
  _client->GetTitleNews(
      1, Answer<std::vector<platform::TitleNewsItem>>(
             nullptr, [callback](BackendResult<std::vector<platform::TitleNewsItem>> r) {
               if (!callback) return;
               if (r && !r->empty()) {
                 callback(true, r->front().title, r->front().body);
               } else {
                 callback(false, "", "");
               }
             }));
}

void PlayFabManager::ExecCC_OnSetOnlineStatus(bool isOnline) {
  // Needs the session of a login; results and errors are of no use to anyone.
  if (!_client || !_client->HasSession()) return;
  // With no operation name and no callback, the answer still reaches Note, so this call counts
  // towards reachability.
  _client->RunFunction("setIsOnline", isOnline ? R"({"isonline":true})" : R"({"isonline":false})",
                       Answer<std::string>(nullptr, {}));
}
