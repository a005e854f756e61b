/*
 * Runs the account's link to the backend: the client, the reachability status, three write queues,
 * the coin ledger and a journal file that carries unconfirmed writes into the next run. Awake
 * builds these and restores the journal. Note feeds call outcomes into the status, whose hooks
 * flush the queues when the service returns or a retry is due. Queue changes only mark the journal
 * dirty; Update then saves it, as do pause, quit and destroy. Only the instance that claimed the
 * singleton sets any of this up.
 */
#include "account/PlayFabManager.h"

#include <chrono>

#include "account/PlayFabManagerCalls.h"
#include "account/PlayerProfile.h"
#include "account/WriteJournal.h"
#include "core/Game.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/backend/DeviceId.h"
#include "platform/scene/Singleton.h"
#include "platform/storage/DataFolder.h"
#include "ui/DialogBox.h"

using platform::BackendResult;

namespace {

// Plain http is for this machine and development; anything else should be https.
void WarnOfPlainHttp(const std::string& address) {
  const std::string scheme = "http://";
  if (address.rfind(scheme, 0) != 0) return;
  // Cuts the address down to its bare host: from user@[::1]:8080/x go the path, then everything up
  // to the last @, then the brackets and port, which leaves ::1.
  std::string host = address.substr(scheme.size());
  host = host.substr(0, host.find_first_of("/?#"));
  if (host.rfind('@') != std::string::npos) host = host.substr(host.rfind('@') + 1);
  if (!host.empty() && host.front() == '[') {
    host = host.substr(1, host.find(']') - 1);
  } else {
    // Without a port, find gives npos and substr keeps the whole host.
    host = host.substr(0, host.find(':'));
  }
  if (host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0) return;
  platform::Log::Warning("the backend at " + address +
                         " is spoken to in plain http: use https outside development");
}

}  // namespace

void PlayFabManager::Awake() {
  // A second instance stops here without becoming the owner, and the methods that subscribe, save
  // or tear down test _owner first.
  if (!platform::ClaimSingleton(instance, this)) return;
  _owner = true;
  if (!deviceIdentity) deviceIdentity = [] { return platform::DeviceId(); };
  account::BackendStatus::Hooks hooks;
  hooks.announceLost = [] { DialogBox::ShowToastMessage(Game::GetLocTxt(LKeys::CONNECTFAILED)); };
  hooks.back = [this] { FlushPendingWrites(); };
  hooks.retry = [this] { FlushPendingWrites(); };
  _status = std::make_unique<account::BackendStatus>(std::move(hooks));
  MakeQueues();
  // Must follow MakeQueues, because the journal's writes are restored into those queues.
  LoadJournal();
  _client = std::make_unique<platform::BackendClient>(serverAddress, callSeconds);
  if (!caBundleFile.empty()) _client->SetCaBundle(caBundleFile);
  WarnOfPlainHttp(_client->baseUrl());
  PlayerProfile::InstallHooks();
}

void PlayFabManager::OnEnable() {
  if (!_owner) return;
  _ownLoginListener = onLoginEvent.Subscribe(
      [this](bool success, LoginType type, bool newAccount, const std::optional<platform::Error>&) {
        OnLoginEvent(success, type, newAccount);
      });
}

void PlayFabManager::OnDisable() {
  _ownLoginListener.Reset();
}

void PlayFabManager::Start() {
  if (_client) platform::Log::Info("backend: " + _client->baseUrl());
}

void PlayFabManager::Update() {
  // However many writes change in one frame, they share this one save.
  if (_journalDirty) SaveJournal();
  // Writes parked while the internet was gone go once it is back; an unreachable service has
  // its own retry.
  double now = platform::CurrentClock().unscaledTime();
  // Unscaled time keeps these checks running while the game's time is slowed or stopped.
  if (now < _nextParkedCheck || !_status || !_status->reachable()) return;
  _nextParkedCheck = now + kParkedCheckSeconds;
  if (parkedWriteCount() > 0 && CanSendWrites()) FlushPendingWrites();
}

void PlayFabManager::OnApplicationFocus(bool focused) {
  if (_loggedInToCurrentSession) ExecCC_OnSetOnlineStatus(focused);
}

void PlayFabManager::OnApplicationPause(bool paused) {
  if (paused && _owner) SaveJournal();
}

void PlayFabManager::OnApplicationQuit() {
  if (_owner) SaveJournal();
}

void PlayFabManager::OnDestroy() {
  if (!_owner) return;
  SaveJournal();
  PlayerProfile::RemoveHooks();
  // The client goes first, so that no answer reaches the queues it leaves behind.
  _client.reset();
}

const std::string& PlayFabManager::backendAddress() const {
  static const std::string none;
  return _client ? _client->baseUrl() : none;
}

const std::string& PlayFabManager::sessionTicket() const {
  static const std::string none;
  return _client ? _client->ticket() : none;
}

bool PlayFabManager::Online() const {
  return Game::isConnectedToInternet() && _loggedInToCurrentSession && _client;
}

// _status needs no test of its own: Online requires _client, which Awake makes after _status.
bool PlayFabManager::CanSendWrites() const {
  return Online() && _status->reachable();
}

// A refusal counts as reached, since the service did answer: error 1006 goes to Reached,
// kConnectionError to Lost.
void PlayFabManager::Note(const platform::Error* error) {
  if (!_status) return;
  if (error && account::Unreachable(*error)) {
    _status->Lost();
  } else {
    _status->Reached();
  }
}

void PlayFabManager::LogEvent(GameEvents event, const EventBody& body) {
  // The analytics hook sends nothing.
  (void)event;
  (void)body;
}

// Gives each queue a send function that makes the client call and passes the answer to done as a
// plain Result, from which the queue learns whether the write landed. All four share the same
// canSend test.
void PlayFabManager::MakeQueues() {
  auto canSend = [this] { return CanSendWrites(); };
  using Write = account::UpdateUserData;
  using Done = account::WriteQueue::Done;
  _userData = std::make_unique<account::WriteQueue>(
      [this](const Write& w, Done done) {
        _client->UpdateUserData(
            w.key, w.value, !w.isPrivate,
            Answer<void>("UpdateUserData", [done](auto r) { done(account::Plain(r)); }));
      },
      canSend);
  _statistics = std::make_unique<account::WriteQueue>(
      [this](const Write& w, Done done) {
        // Statistics wait in the queue as text and become numbers only here. std::stoll throws on
        // text that does not start with a number, so whoever queues a value must write it as one.
        _client->UpdateStatistics(
            {{w.key, std::stoll(w.value)}},
            Answer<void>(nullptr, [done](auto r) { done(account::Plain(r)); }));
      },
      canSend);
  _profile = std::make_unique<account::WriteQueue>(
      [this](const Write& w, Done done) {
        // This queue carries two kinds of write: displayName goes to the name call, and any other
        // key is sent as the avatar address.
        if (w.key == "displayName") {
          std::string name = w.value;
          _client->UpdateDisplayName(
              name,
              Answer<std::string>(
                  "UpdateUserTitleDisplayName", [done, name](BackendResult<std::string> r) {
                    // The local name changes only once the server has accepted it, so a refused
                    // name leaves the old one showing.
                    if (r) PlayerProfile::playerName(name);
                    done(r ? platform::Ok() : platform::Result<void>(platform::Error(r.error())));
                  }));
        } else {
          _client->UpdateAvatarUrl(
              w.value, Answer<void>(nullptr, [done](auto r) { done(account::Plain(r)); }));
        }
      },
      canSend);
  _coins = std::make_unique<account::CoinLedger>(
      [this](const account::CoinChange& c, account::CoinLedger::Done done) {
        auto answer = Answer<platform::CurrencyBalance>(
            nullptr, [done](auto r) { done(account::Plain(std::move(r))); });
        // The sign picks the call and the wallet gets a positive number: -30 is sent as a
        // subtraction of 30. The request key goes along in both cases, so a repeat is applied
        // once.
        if (c.amount > 0) {
          _client->AddCurrency(Game::CURRENCY_COINS, c.amount, c.requestKey, std::move(answer));
        } else {
          _client->SubtractCurrency(Game::CURRENCY_COINS, -c.amount, c.requestKey,
                                    std::move(answer));
        }
      },
      canSend);
  auto dirty = [this] { _journalDirty = true; };
  for (auto* queue : {_userData.get(), _statistics.get(), _profile.get()}) queue->onChange = dirty;
  _coins->onChange = dirty;
  _coins->onCarriedLanded = [](std::int64_t amount) {
    // The balance on screen was read before the wallet applied this change, so it is added now.
    // With no balance object there is nothing to bring up to date.
    if (PlayerProfile::currency) PlayerProfile::currency->Credit(static_cast<int>(amount));
  };
}

void PlayFabManager::DropPendingWrites() {
  _userData->Clear();
  _statistics->Clear();
  _profile->Clear();
  _coins->Clear();
}

void PlayFabManager::FlushPendingWrites() {
  // Does not ask whether the service is reachable: the retry comes through here while it counts as
  // lost, and CanSendWrites would then block the very calls that find out.
  if (!_client || !_client->HasSession() || !Game::isConnectedToInternet()) return;
  _userData->Flush();
  _statistics->Flush();
  _profile->Flush();
  _coins->Flush();
}

std::size_t PlayFabManager::pendingWriteCount() const {
  // MakeQueues creates all four together, so testing one covers the rest.
  if (!_userData) return 0;
  return _userData->PendingCount() + _statistics->PendingCount() + _profile->PendingCount() +
         _coins->PendingCount();
}

std::size_t PlayFabManager::parkedWriteCount() const {
  if (!_userData) return 0;
  // The ledger counts as parked entirely or not at all: with three changes waiting it adds 0 while
  // the front one is being sent, and 3 otherwise.
  return _userData->ParkedCount() + _statistics->ParkedCount() + _profile->ParkedCount() +
         (_coins->Busy() ? 0 : _coins->PendingCount());
}

void PlayFabManager::ChangeVirtualCurrency(int amount, const std::string& requestKey) {
  // Without a login in this session the change is not queued for the wallet.
  if (!_loggedInToCurrentSession || !_coins) return;
  _coins->Add(amount, requestKey);
}

void PlayFabManager::LoadJournal() {
  if (journalFile.empty()) journalFile = platform::storage::DataFolder() + "/backend-writes.json";
  auto journal = account::WriteJournal::Load(journalFile);
  if (!journal) return;
  // Remembers whose writes these are; SaveJournal stores the same id with them again.
  _pendingPlayer = journal->playerId;
  for (auto& w : journal->userData) _userData->Restore(std::move(w));
  for (auto& w : journal->statistics) _statistics->Restore(std::move(w));
  for (auto& w : journal->profile) _profile->Restore(std::move(w));
  // The wallet remembers a request key for 7 days; an older change could count twice.
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  for (auto& c : journal->coins) {
    // Both times are seconds since the epoch. A change whose age equals the limit already counts
    // as too old.
    if (now - c.made < kCoinChangeKeptSeconds) {
      _coins->Restore(std::move(c));
    } else {
      platform::Log::Warning("a coin change of " + std::to_string(c.amount) +
                             " kept since an earlier run is too old to send safely");
    }
  }
}

void PlayFabManager::SaveJournal() {
  _journalDirty = false;
  if (!_userData || journalFile.empty()) return;
  account::WriteJournal journal;
  journal.playerId = _pendingPlayer;
  journal.userData = _userData->Pending();
  journal.statistics = _statistics->Pending();
  journal.profile = _profile->Pending();
  // The change being sent is still in this list. If the program ends before its answer, the next
  // run sends it again with the same key, and the wallet does not count it twice.
  journal.coins.assign(_coins->Pending().begin(), _coins->Pending().end());
  journal.Save(journalFile);
}
