#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/AccountPorts.h"
#include "account/BackendStatus.h"
#include "account/CoinLedger.h"
#include "account/GameEvents.h"
#include "account/PlayfabFriendData.h"
#include "account/WriteQueue.h"
#include "core/PlayerPreference.h"
#include "platform/Event.h"
#include "platform/Result.h"
#include "platform/backend/BackendClient.h"
#include "platform/gfx/Sprite.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

// The one client of the backend account service: the guest login with the device's identity,
// the login reply taken apart (coins, user data, account info, remote configuration), and the
// backend operations the rest of the game needs. Every answer arrives on the main thread.
// Writes are kept until the service has them (latest value per key, coin changes in order
// with idempotency keys), so a server that is down loses nothing the game has written.
class PlayFabManager : public platform::Component {
 public:
  using LoginComplete = platform::Event<bool, LoginType, bool, std::optional<platform::Error>>;
  using PlayfabSetupComplete = platform::Event<bool>;
  using SpriteCallback = std::function<void(const platform::Sprite*)>;

  static inline platform::Handle<PlayFabManager> instance;
  // (success, login type, newly created, error); the manager and the intro screen listen.
  static inline LoginComplete onLoginEvent;
  // True once a login reply is processed; false when a returning player's login fails.
  static inline PlayfabSetupComplete onPlayfabSetupCompleteEvent;

  // Build data, set before the object wakes.
  std::string serverAddress;  // empty: VELMORA_SERVER, else the server on this machine
  double callSeconds = 10;    // the longest any backend call may take
  // Authorities an https server must chain to (PEM); empty: VELMORA_CA_FILE, else the system's.
  std::string caBundleFile;
  // The installation's identity; the device id file when not set.
  std::function<std::string()> deviceIdentity;
  // Where writes that wait for the backend are kept between runs; empty: the data folder.
  std::string journalFile;

  platform::UserDataMap completeUserData;
  platform::AccountInfo userAccountInfo;
  std::map<std::string, std::string> completeTitleData;
  int guestAvatarIndex = -1;
  std::string profileURL;
  AchievementsPort* achievements = nullptr;
  bool isNewAccount = false;

  bool loggedInToCurrentSession() const { return _loggedInToCurrentSession; }
  const std::string& gameRedirectConfig() const { return _gameRedirectConfig; }
  const std::string& androidShareURL() const { return _androidShareURL; }
  const std::string& iosShareURL() const { return _iosShareURL; }
  const std::string& appShareCurPlatformURL() const { return _androidShareURL; }
  const std::string& shareUrlAvailablePlatformsMessage();
  const std::vector<PlayfabFriendData>& playfabFriends() const { return _playfabFriends; }

  // What the room and push connections need: the server and this run's session ticket
  // (empty before a login). The ticket is never logged.
  const std::string& backendAddress() const;
  const std::string& sessionTicket() const;
  // The client itself, for the push relay's connection (null on a copy that gave way).
  platform::BackendClient* backendClient() { return _client.get(); }
  // Whether the last backend call got an answer.
  bool backendReachable() const { return _status && _status->reachable(); }

  void Login(LoginType type);

  void UpdateUserData(const std::string& key, const std::string& value, bool isPrivateUserData);
  void GetLocalPlayerTitleData(const std::string& key,
                               const std::function<void(bool, std::string)>& callback) const;
  void GetPlayerTitleData(const std::string& playfabId, const std::string& key,
                          std::function<void(bool, std::string)> callback);
  void GetPlayerAccountInfo(const std::string& playfabId,
                            std::function<void(bool, platform::AccountInfo)> callback);

  void SubmitStatistic(const std::string& statisticName, int value);
  void GetPlayerStatistic(const std::string& statisticName,
                          std::function<void(bool, int)> callback);
  using LeaderboardCallback = std::function<void(bool, std::vector<platform::LeaderboardEntry>)>;
  void GetTopPlayersLeaderboard(const std::string& name, int maxResultsCount,
                                LeaderboardCallback callback);
  void GetLeaderboardAroundCurrentUser(const std::string& name, int maxResultsCount,
                                       LeaderboardCallback callback);
  void GetFriendsLeaderboardAroundCurrentUser(const std::string& name, int maxResultsCount,
                                              LeaderboardCallback callback);

  using FriendsCallback = std::function<void(bool, std::vector<platform::FriendInfo>)>;
  void GetFriendsList(FriendsCallback callback);
  void GetAndUpdateFriendsData();
  void AddFriend(const std::string& friendPlayfabID,
                 std::function<void(bool, std::string)> callback = {});
  void RemoveFriend(const std::string& friendPlayfabID,
                    std::function<void(bool, std::string)> callback = {});
  bool isFriend(const std::string& playfabID) const;

  void UpdateUserTitleDisplayName(const std::string& name);
  void UpdateUserAvatarURL(const std::string& url);
  std::string GetLocalUserAvatarURL() const;
  void GetLocalPlayerProfileImage(SpriteCallback callback);
  void GetProfileImage(const std::string& playfabID, const std::string& avatarUrl,
                       SpriteCallback callback);
  // The same rule as GetProfileImage, answering the guest avatar's index: nothing for a web
  // address, nullopt where GetProfileImage calls back with no picture.
  void GetProfileAvatarIndex(const std::string& playfabID, const std::string& avatarUrl,
                             std::function<void(std::optional<int>)> callback);

  void FetchTitleNews(std::function<void(bool, std::string, std::string)> callback);
  void ExecCC_OnSetOnlineStatus(bool isOnline);
  void LogEvent(GameEvents event, const EventBody& body);

  // The wallet's side of a coin change (Currency calls it): sent in order, applied once. An
  // empty request key gets a fresh one.
  void ChangeVirtualCurrency(int amount, const std::string& requestKey = {});

  // Sends every write that waits for the service now (also done by itself when the service
  // answers again and after a login).
  void FlushPendingWrites();
  std::size_t pendingWriteCount() const;
  std::size_t parkedWriteCount() const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void OnApplicationFocus(bool focused) override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

 private:
  // Login (PlayFabManagerLogin.cpp)
  void LoginAsGuest();
  void OnLoginEvent(bool success, LoginType type, bool isNewAccount);
  void OnLoginSucceeded(const platform::LoginReply& reply);
  void OnLoginFailed(const platform::Error& error);
  void ProcessPlayerDataPayLoad(const platform::LoginReply& reply);
  void ProcessTitleData();
  void ReadShareUrls(const std::string& text);

  // Calls
  bool Online() const;  // internet and a login in this run
  bool CanSendWrites() const;
  // A client callback that reports reachability, logs failures of `operation` and hands the
  // answer on as a Result.
  template <class T>
  platform::BackendClient::Callback<T> Answer(const char* operation,
                                              std::function<void(platform::BackendResult<T>)> done);
  void Note(const platform::Error* error);
  void MakeQueues();
  void LoadJournal();
  void SaveJournal();
  // Forgets every waiting write (they belong to another account).
  void DropPendingWrites();
  void RefreshFriendCache(const std::vector<platform::FriendInfo>& friends);
  void GetLeaderboard(platform::LeaderboardKind kind, const std::string& name, int maxResults,
                      LeaderboardCallback callback);
  const platform::Sprite* GuestAvatar(int index) const;

  // How often writes that wait for the internet look for it.
  static constexpr double kParkedCheckSeconds = 2;
  // Coin changes kept between runs are sent only while the wallet still knows their key.
  static constexpr std::int64_t kCoinChangeKeptSeconds = 6 * 86400;

  bool _loggedInToCurrentSession = false;
  bool _loginInFlight = false;
  double _nextParkedCheck = 0;
  bool _journalDirty = false;
  std::string _pendingPlayer;  // the account the waiting writes belong to
  std::string _gameRedirectConfig;
  std::string _androidShareURL;
  std::string _iosShareURL;
  std::string _shareUrlAvailablePlatformsMessage;
  std::vector<PlayfabFriendData> _playfabFriends;

  // Declared before the client so that they outlive its last answers.
  std::unique_ptr<account::BackendStatus> _status;
  std::unique_ptr<account::WriteQueue> _userData;
  std::unique_ptr<account::WriteQueue> _statistics;
  std::unique_ptr<account::WriteQueue> _profile;
  std::unique_ptr<account::CoinLedger> _coins;
  std::unique_ptr<platform::BackendClient> _client;
  platform::Subscription _ownLoginListener;
  bool _owner = false;  // this copy holds the instance slot
};
