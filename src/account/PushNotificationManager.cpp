/*
 * Carries private-game invitations between devices through the push relay. When the backend's
 * set-up ends, Init builds a push client on the manager's backend client, and the id it registers
 * is published by UserId; Invite posts an invitation to a friend's id. An incoming message passes
 * HandleNotificationReceived, and once opened HandleNotificationOpened checks its text and asks
 * the player. Join or Decline then writes the answer into Game's static fields, and Join goes on
 * to the room by the menu or by a scene reload. The client borrows from the backend manager, so it
 * has to be dropped once that manager is gone.
 */
#include "account/PushNotificationManager.h"

#include <cctype>

#include <nlohmann/json.hpp>

#include "account/PlayFabManager.h"
#include "core/Game.h"
#include "match/Port.h"
#include "match/RoomPort.h"
#include "match/VelmoraGameManager.h"
#include "platform/Log.h"
#include "platform/RelaxedJson.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Singleton.h"
#include "platform/ui/RichText.h"
#include "ui/DialogBox.h"

namespace {

constexpr float kRoomToastSeconds = 3;
constexpr double kReloadDelay = 1;
// These limits apply to text from another device: a longer room code is refused, while a longer
// sender name is cut.
constexpr std::size_t kMaxRoomCode = 32;
constexpr std::size_t kMaxSenderName = 40;

std::string Text(LKeys key) {
  return Game::GetLocTxt(key);
}

// Accepts 1 to 32 letters or digits: "AB12" passes, while "AB-12" and an empty code don't.
bool UsableRoomCode(const std::string& code) {
  if (code.empty() || code.size() > kMaxRoomCode) return false;
  for (char c : code) {
    // The cast is needed because isalnum is undefined for a negative char, which bytes above 127
    // can be.
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// The relay's answer: how many devices got it now or will when they connect.
bool Accepted(const std::string& reply) {
  // With exceptions off, unreadable text gives a discarded value, which is no object and so counts
  // as not accepted.
  auto j = nlohmann::json::parse(reply, nullptr, false);
  if (!j.is_object()) return false;
  auto count = [&](const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_number_integer() ? it->get<long long>() : 0;
  };
  // One device is enough: delivered 0 and kept 1 add up to 1. A missing or non-integer member
  // counts as 0.
  return count("delivered") + count("kept") > 0;
}

void Analytics(bool accepted) {
  if (PlayFabManager* m = PlayFabManager::instance.get()) {
    m->LogEvent(GameEvents::AcceptedPrivateGameThroughPushNotification,
                {"accepted", accepted ? "true" : "false"});
  }
}

}  // namespace

std::string PushInvitation::Build(PlayModes mode, const std::string& roomName,
                                  const std::string& senderName, const std::string& senderID) {
  // Quoted JSON, which every lenient reader takes too, so a name can't break the record.
  nlohmann::json j = nlohmann::json::object();
  j["gameMode"] = std::string(enums::Name(mode));
  j["roomName"] = roomName;
  j["senderName"] = senderName;
  j["senderID"] = senderID;
  // The replace handler turns invalid UTF-8 in a name into the replacement character; the default
  // handler would throw.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<PushInvitation> PushInvitation::Read(const std::string& text,
                                                   const std::string& stampedSender) {
  auto members = platform::ParseRelaxedObject(text, 4096);
  if (!members) return std::nullopt;
  // A missing member reads as empty text, so an absent room name and an empty one are handled
  // alike.
  auto get = [&](const char* key) {
    auto it = members->find(key);
    return it == members->end() ? std::string() : it->second;
  };
  PushInvitation inv{get("gameMode"), get("roomName"), get("senderName"), get("senderID")};
  // The comparison is made when the relay stamped a sender. An invitation that leaves out senderID
  // then fails too, since an empty id differs from the stamp.
  if (!stampedSender.empty() && inv.senderID != stampedSender) {
    platform::Log::Warning("push: an invitation names a sender other than the one who sent it");
    return std::nullopt;
  }
  // An empty room name passes here on purpose of the caller's check: HandleNotificationOpened
  // turns it into a decline.
  if (!inv.roomName.empty() && !UsableRoomCode(inv.roomName)) {
    platform::Log::Warning("push: an invitation names no usable room code; dropped");
    return std::nullopt;
  }
  if (inv.senderName.size() > kMaxSenderName) inv.senderName.resize(kMaxSenderName);
  return inv;
}

void PushNotificationManager::Awake() {
  // A second copy returns here with _owner still false, so OnEnable never subscribes it and no
  // set-up event makes it open a connection.
  if (!platform::ClaimSingleton(instance, this)) return;
  _owner = true;
  // A notifier assigned before Awake is kept.
  if (!desktopNotifier) {
    desktopNotifier = [this](const std::string& title, const std::string& body,
                             std::function<void()> opened) {
      _desktop.Show(title, body, std::move(opened));
    };
  }
  DefineMethod("ReloadGameSceneAndJoinTheGame", [this] { ReloadGameSceneAndJoinTheGame(); });
}

void PushNotificationManager::OnEnable() {
  if (!_owner) return;
  _setup = PlayFabManager::onPlayfabSetupCompleteEvent.Subscribe(
      [this](bool success) { onPlayfabSetupComplete(success); });
}

// Disabling stops the reaction to new set-ups; a client that already exists stays until OnDestroy
// or until its lender is gone.
void PushNotificationManager::OnDisable() {
  _setup.Reset();
}

void PushNotificationManager::Update() {
  // Checked on each update because the client holds the manager's backend client by reference.
  // Init and Invite check again, since they can run before the next update.
  DropClientIfLenderGone();
}

void PushNotificationManager::OnDestroy() {
  // The subscriptions belong to the client's events, so they are released before the client is
  // destroyed.
  _registered.Reset();
  _received.Reset();
  _opened.Reset();
  _client.reset();
}

void PushNotificationManager::DropClientIfLenderGone() {
  // The push client borrows the backend manager's client; it goes first.
  if (_client && !_lender) {
    _registered.Reset();
    _received.Reset();
    _opened.Reset();
    _client.reset();
  }
}

// The outcome isn't consulted: Init looks for a backend client itself, and a failed login may
// still have one.
void PushNotificationManager::onPlayfabSetupComplete(bool success) {
  (void)success;
  Init();
}

void PushNotificationManager::Init() {
  DropClientIfLenderGone();
  PlayFabManager* m = PlayFabManager::instance.get();
  if (!m || !m->backendClient()) return;
  // A repeated set-up with the same manager keeps the client and its subscriptions and just starts
  // it again; a different manager needs a new client, because the old one refers to the former
  // manager's backend client.
  if (!_client || _lender.get() != m) {
    _client = std::make_unique<platform::PushClient>(*m->backendClient());
    _lender = m;
    _registered = _client->onRegistered.Subscribe(
        [this](const std::string& id) { UserId(id, std::string()); });
    _received = _client->onReceived.Subscribe(
        [this](const platform::PushNotification& n) { HandleNotificationReceived(n); });
    _opened = _client->onOpened.Subscribe(
        [this](const platform::PushNotification& n) { HandleNotificationOpened(n); });
  }
  // Without a session (a failed login) the client stays off until the next set-up.
  _client->Start();
}

void PushNotificationManager::UserId(const std::string& playerID, const std::string& pushToken) {
  (void)pushToken;
  localUserID = playerID;
  // An id is sent once. _publishedID changes only after the update is handed to a logged-in
  // manager, so an id that came without a session is tried again at the next registration.
  if (playerID.empty() || playerID == _publishedID) return;
  if (PlayFabManager* m = PlayFabManager::instance.get(); m && m->loggedInToCurrentSession()) {
    m->UpdateUserData(Game::PLAYERDATA_PUSHID, playerID, false);
    _publishedID = playerID;
  }
}

void PushNotificationManager::Invite(const std::string& toUseID, const std::string& message,
                                     const std::string& data, std::function<void(bool)> done) {
  DropClientIfLenderGone();
  // A refused invitation still answers through done, at once and with false, so the caller isn't
  // left waiting.
  if (!_client || toUseID.empty()) {
    platform::Log::Warning("push: an invitation has no device to go to");
    if (done) done(false);
    return;
  }
  // The text travels under "data", the member the receiving side looks for. The reply handler
  // captures done but not this object, so it doesn't depend on the component still existing.
  _client->Post({toUseID}, message, {{"data", data}},
                [done](platform::BackendResult<std::string> r) {
                  // Success needs both a completed request and at least one device in the relay's
                  // answer; the two failures are logged apart.
                  const bool sent = r.ok() && Accepted(*r);
                  if (!r.ok()) {
                    platform::Log::Warning("push: an invitation failed: " + r.error().message);
                  } else if (!sent) {
                    platform::Log::Warning("push: the relay reached no device with an invitation");
                  }
                  if (done) done(sent);
                });
}

void PushNotificationManager::HandleNotificationReceived(
    const platform::PushNotification& notification) {
  // The English entry is the one used; without it the text is empty, but the invitation is still
  // handled.
  auto title = notification.contents.find("en");
  const std::string text = title == notification.contents.end() ? "" : title->second;
  platform::Log::Info("push: received \"" + text + "\"");
  // A message without "data" is no invitation: it is logged and goes no further.
  if (!notification.data.count("data")) return;
  onInvitationReceivedEvent.Invoke(notification);
  // The player may open the desktop notification long after this call, so the callback holds a
  // handle, which tests false once the component is gone, and its own copy of the notification.
  platform::Handle<PushNotificationManager> self(this);
  if (desktopNotifier) {
    desktopNotifier(Text(LKeys::PRIVATEGAME), text, [self, notification] {
      if (self) self->HandleNotificationOpened(notification);
    });
  }
}

void PushNotificationManager::HandleNotificationOpened(
    const platform::PushNotification& notification) {
  // Looked up again because the client's opened event leads here directly, without passing the
  // check on receipt.
  auto data = notification.data.find("data");
  if (data == notification.data.end()) return;
  auto invitation = PushInvitation::Read(data->second, notification.from);
  if (!invitation) return;
  senderID = invitation->senderID;
  senderName = invitation->senderName;
  // An invitation without a room has nothing to join, so it is recorded as declined without
  // asking.
  if (invitation->roomName.empty()) {
    Decline();
    return;
  }
  const PushInvitation accepted = *invitation;
  // The answer comes later, so the callback carries its own copy of the invitation. The sender's
  // name is escaped so that markup in it shows as plain characters in the dialog.
  DialogBox::Show(Text(LKeys::PRIVATEGAME),
                  platform::EscapeRichText(senderName) + " " + Text(LKeys::SENTUAREQUEST),
                  Text(LKeys::JOIN), Text(LKeys::CANCEL), [this, accepted](bool response, bool) {
                    if (response) {
                      Join(accepted);
                    } else {
                      Decline();
                    }
                  });
}

// Clears what an earlier accepted invitation may have left, so its room code can't be taken for a
// current one.
void PushNotificationManager::Decline() {
  Game::acceptingInvite = false;
  Game::roomCodeForInvitedGame.clear();
  Analytics(false);
}

void PushNotificationManager::Join(const PushInvitation& invitation) {
  DialogBox::ShowToastMessage(Text(LKeys::ROOMID) + " " + invitation.roomName, kRoomToastSeconds);
  // The mode, the flag and the room code are set before either route starts, because the routes
  // may replace the scene and these static values survive that.
  Game::SetGameMode(PlayModes::OnlinePrivate);
  Game::acceptingInvite = true;
  Game::roomCodeForInvitedGame = invitation.roomName;
  Analytics(true);
  // From the pause, gameplay or game-over screen the scene has to be reloaded; from any other
  // screen the intro screen joins directly. A paused match outside a room, for example, goes
  // straight to the reload, while one in a room disconnects first.
  const UIScreens screen = Game::uiScreen();
  if (screen == UIScreens::PauseScreen || screen == UIScreens::GameplayScreen ||
      screen == UIScreens::GameOverScreen) {
    Game::joiningPrivatePushNotificationGameFromGameScene = true;
    Velmora::RoomPort& room = Velmora::Port<Velmora::RoomPort>::Get();
    // Leaving the room first: the room manager's disconnection handler reloads the scene.
    if (room.InRoom()) {
      room.DisconnectFromPhoton(false);
    } else {
      ReloadGameSceneAndJoinTheGame();
    }
    return;
  }
  Velmora::Port<IntroScreenPort>::Get().JoinPrivateGameThroughNotification();
}

void PushNotificationManager::ReloadGameSceneAndJoinTheGame() {
  StartRoutine("ReloadGameSceneAndJoinTheGameNow",
               [](platform::CancellationToken token) -> platform::Task<> {
                 // The running game is torn down before the loading screen and the one-second
                 // wait, so the new scene starts without it. With no game manager this step is
                 // skipped.
                 if (Velmora::VelmoraGameManager* manager = Velmora::VelmoraGameManager::instance)
                   manager->DestroyGameInstance();
                 DialogBox::ShowLoadingScreen(Text(LKeys::PLEASEWAIT));
                 co_await platform::WaitForSeconds(kReloadDelay, token);
                 Game::GCCollect();
                 auto& scenes = platform::SceneManager::Current();
                 // The game scene comes first because Single mode replaces the loaded scenes; the
                 // HUD is then added to it. In the other order the HUD would be unloaded again.
                 scenes.LoadSceneAsync(Game::GAMESCENENAME, platform::LoadSceneMode::Single);
                 scenes.LoadSceneAsync(Game::GAMESCENEHUDNAME, platform::LoadSceneMode::Additive);
               });
}
