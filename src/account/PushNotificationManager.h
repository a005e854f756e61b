#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "account/DesktopInvitations.h"
#include "core/GameTypes.h"
#include "platform/Event.h"
#include "platform/backend/PushClient.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

class PlayFabManager;

// A private-game invitation as a friend's device sent it (the additional data's "data" text).
struct PushInvitation {
  std::string gameMode;
  std::string roomName;
  std::string senderName;
  std::string senderID;

  // The invitation text for the current room, sent by this player.
  static std::string Build(PlayModes mode, const std::string& roomName,
                           const std::string& senderName, const std::string& senderID);
  // Reads the text leniently (quoted or bare keys and values); nothing when it is unreadable,
  // names no usable room code, or claims a sender other than the one the relay stamped.
  static std::optional<PushInvitation> Read(const std::string& text,
                                            const std::string& stampedSender);
};

// The game's side of the push relay: after every backend set-up it starts the push connection
// and publishes this device's push id (public user data "pushNotificationID"); it posts
// private-game invitations to friends' devices; a received invitation shows in the game (and on
// the desktop where the session offers notifications), and opening it asks whether to join the
// private room, from the menu or from inside a running match. Persistent: the first copy is
// kept as `instance`.
class PushNotificationManager : public platform::Component {
 public:
  using Answer = std::function<void(bool response, bool didCancel)>;

  static inline platform::Handle<PushNotificationManager> instance;
  // A received invitation, for the in-game alert that opens it.
  static inline platform::Event<const platform::PushNotification&> onInvitationReceivedEvent;

  // The relay is the game's own server: no account id per skin is needed on this desktop.
  std::string _appID;
  std::string localUserID;
  std::string senderID;
  std::string senderName;

  // How a received invitation reaches the desktop; `opened` runs (on the main thread) when the
  // player opens it there. Tests replace it.
  std::function<void(const std::string& title, const std::string& body,
                     std::function<void()> opened)>
      desktopNotifier;

  void onPlayfabSetupComplete(bool success);
  void Init();
  void UserId(const std::string& playerID, const std::string& pushToken);
  // Posts the invitation text `data` with the visible text `message` to the friend's push id;
  // done(true) only when the relay took it for that device.
  void Invite(const std::string& toUseID, const std::string& message, const std::string& data,
              std::function<void(bool sent)> done = {});
  void HandleNotificationReceived(const platform::PushNotification& notification);
  void HandleNotificationOpened(const platform::PushNotification& notification);
  void ReloadGameSceneAndJoinTheGame();

  bool connected() const { return _client && _client->IsConnected(); }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Join(const PushInvitation& invitation);
  void Decline();
  void DropClientIfLenderGone();

  account::DesktopInvitations _desktop;
  std::unique_ptr<platform::PushClient> _client;
  platform::Handle<PlayFabManager> _lender;  // owns the backend client the push client uses
  std::string _publishedID;
  platform::Subscription _setup, _registered, _received, _opened;
  bool _owner = false;
};
