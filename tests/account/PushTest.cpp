/*
 * Drives invitations from one player to another through the test backend: a second device logs in
 * with its own client and push connection, posts or receives a notification, and the push manager
 * under test opens it, asks in a dialog and joins. On the menu the answer leads to the intro's
 * join. From a match it leads to a disconnection or a reload of the game scenes. What was accepted
 * is kept in Game's static fields, which outlive a test, so the fixture resets them. Backend
 * answers are waited for with PumpUntil, in the order login, registration, post.
 */
#include <gtest/gtest.h>

#include "SocialFixture.h"
#include "account/PushNotificationManager.h"
#include "account/UIInvitationAlert.h"
#include "match/RoomPort.h"
#include "platform/scene/SceneManager.h"

namespace account::testing {
namespace {

// The room manager as the invitations see it.
struct Room : Velmora::RoomPort {
  bool inRoom = false;
  // Calls are only counted and nothing reports the disconnection back, so the scene reload that
  // would follow one does not happen in these tests.
  int disconnects = 0;
  bool InRoom() const override { return inRoom; }
  void DisconnectFromPhoton(bool) override { ++disconnects; }
};

// A player on another device: a backend session and a push connection of its own.
struct Device {
  // push is built from client, so client must stay declared above it: members are constructed in
  // the order of their declaration.
  explicit Device(const std::string& address) : client(address), push(client) {}
  platform::BackendClient client;
  platform::PushClient push;
  std::string playerId;
  std::vector<platform::PushNotification> received;
  // The handler captures this, so a Device must not move once it exists; Connect therefore hands
  // it out in a unique_ptr. Declared last, the subscription is also the first member to go, before
  // the vector it fills.
  platform::Subscription s = push.onReceived.Subscribe(
      [this](const platform::PushNotification& n) { received.push_back(n); });
};

class PushTest : public SocialFixture {
 public:
  // What accepting an invitation does depends on the UI state, so each test starts on the menu,
  // and the match test switches to GameplayScreen itself.
  PushTest() { Game::SetUIState(UIScreens::MainMenuScreen); }
  ~PushTest() override {
    Game::acceptingInvite = false;
    Game::roomCodeForInvitedGame.clear();
    Game::joiningPrivatePushNotificationGameFromGameScene = false;
    Game::SetGameMode(PlayModes::Offline);
    Game::roomName.clear();
  }

  // The push manager beside the backend manager, as the boot scene makes them.
  PushNotificationManager* MakePush() {
    auto* o = platform::SceneObject::Create("PushNotificationManager");
    // The object stays inactive until desktopNotifier is set, so the component becomes active with
    // the test's notifier already in place.
    o->SetActive(false);
    auto* p = o->AddComponent<PushNotificationManager>();
    p->desktopNotifier = [this](const std::string& title, const std::string& body,
                                std::function<void()> opened) {
      // Title and body are joined for comparing, and the callback is kept so that a test can play
      // the click on the desktop notification when it wants to.
      desktop.push_back(title + " / " + body);
      openOnDesktop = std::move(opened);
    };
    o->SetActive(true);
    return p;
  }
  std::unique_ptr<Device> Connect(const std::string& device, const std::string& name) {
    auto d = std::make_unique<Device>(backend->address());
    // Player makes the account with a client of its own that ends with that call, so this device
    // still has to log in below to get a session for its push connection.
    d->playerId = Player(device, name);
    bool done = false;
    d->client.LoginWithCustomId(device, false, "velmora", [&](auto) { done = true; });
    PumpUntil([&] { return done; });
    std::string id;
    // Subscribed before Start, so the registration cannot be missed. The wait below ends when the
    // relay has given this device its push id.
    auto s = d->push.onRegistered.Subscribe([&](const std::string& i) { id = i; });
    d->push.Start();
    PumpUntil([&] { return !id.empty(); });
    return d;
  }
  void Follow(Device& d, const std::string& playerId) {
    bool done = false;
    d.client.AddFriend(playerId, [&](auto r) {
      EXPECT_TRUE(r.ok()) << (r ? "" : r.error().message);
      done = true;
    });
    PumpUntil([&] { return done; });
  }
  // What the receiver's user data says its push id is.
  std::string PushIdOf(const std::string& playerId) {
    return ServerUserData(playerId, Game::PLAYERDATA_PUSHID);
  }
  // `from` posts an invitation with `data` to the player whose push id is `to`.
  bool Post(Device& from, const std::string& to, const std::string& data) {
    // Empty means no answer yet, which a refusal (false) must not be confused with. If no answer
    // comes before the wait ends, the post counts as failed. lastReply changes only on success.
    std::optional<bool> ok;
    from.push.Post({to}, "Bob inviting you to a private game", {{"data", data}}, [&](auto r) {
      ok = r.ok();
      if (r) lastReply = *r;
    });
    PumpUntil([&] { return ok.has_value(); });
    return ok.value_or(false);
  }
  std::string Invitation(const std::string& room, const std::string& sender,
                         const std::string& name = "Bob") {
    return PushInvitation::Build(PlayModes::OnlinePrivate, room, name, sender);
  }

  std::vector<std::string> desktop;
  std::function<void()> openOnDesktop;
  std::string lastReply;
  Room room;
  // Refers to room, so it is declared after it and is gone before it.
  Velmora::ScopedPort<Velmora::RoomPort> roomPort{room};
};

TEST_F(PushTest, AfterTheSetUpThePushIdIsPublishedAndInvitationsArrive) {
  PushNotificationManager* push = MakePush();
  PlayFabManager* m = Me({});
  const std::string me = PlayerProfile::playFabID();
  ASSERT_TRUE(PumpUntil([&] { return !push->localUserID.empty(); }));
  // The push id is known on the device before it is on the server; the write has to land before
  // the server's copy can be compared.
  ASSERT_TRUE(Settle(*m));
  EXPECT_EQ(PushIdOf(me), push->localUserID);
  EXPECT_EQ(backend->service().Store().GetUserData(me, true).count(Game::PLAYERDATA_PUSHID), 1u)
      << "public, so friends can address it";

  const std::string myPushId = push->localUserID;
  // The count is taken just before the call, so a write queued for the empty id would show as a
  // difference.
  const int writes = static_cast<int>(m->pendingWriteCount());
  push->UserId("", "");
  EXPECT_EQ(static_cast<int>(m->pendingWriteCount()), writes) << "an empty id writes nothing";

  auto bob = Connect("device-bob", "Bob");
  Follow(*bob, me);
  std::vector<std::string> alerts;
  auto s = PushNotificationManager::onInvitationReceivedEvent.Subscribe(
      [&](const platform::PushNotification& n) { alerts.push_back(n.contents.at("en")); });
  ASSERT_TRUE(Post(*bob, myPushId, Invitation("K7Q3", bob->playerId)));
  ASSERT_TRUE(PumpUntil([&] { return !alerts.empty(); }, 3)) << lastReply;
  EXPECT_EQ(alerts, std::vector<std::string>{"Bob inviting you to a private game"});
  EXPECT_EQ(desktop, std::vector<std::string>{"Private Game / Bob inviting you to a private game"});
  // Opened on the desktop, it asks in the game.
  ASSERT_TRUE(openOnDesktop);
  openOnDesktop();
  ASSERT_TRUE(DialogBox::showingDialog());
  EXPECT_EQ(dialog().body->text, "Bob sent you a request");
}

// What opening an invitation does on the menu, by what it holds and the answer.
TEST_F(PushTest, OpeningAnInvitationAsksAndJoinsOnlyWithARoomAndItsTrueSender) {
  PushNotificationManager* push = MakePush();
  Me({});
  BuildWindows();
  const std::string bob = "0123456789abcdef";
  struct Case {
    std::map<std::string, std::string> data;
    // The sender the notification itself carries, as opposed to the senderID written inside the
    // invitation text. The two must agree before the player is asked.
    std::string stampedSender;
    bool asks;
    bool join;  // the answer
    std::string roomAfter;
  };
  // The first five rows must not ask: no data, an empty room name, text that is no invitation, a
  // text naming bob on a notification from someone else, and a room name with a space, a quote and
  // a brace. The sixth asks and is declined. The last is written with unquoted keys and stray
  // spaces, and must still be read and joined with room K7Q3.
  const Case cases[] = {
      {{}, bob, false, false, ""},
      {{{"data", Invitation("", bob)}}, bob, false, false, ""},
      {{{"data", "not an invitation"}}, bob, false, false, ""},
      {{{"data", Invitation("K7Q3", bob)}}, "fedcba9876543210", false, false, ""},
      {{{"data", Invitation("K7 Q3\"}", bob)}}, bob, false, false, ""},
      {{{"data", Invitation("K7Q3", bob)}}, bob, true, false, ""},
      {{{"data", "{ gameMode :OnlinePrivate,roomName :\"K7Q3\",senderName :\"Bob\",senderID :\"" +
                     bob + "\"}"}},
       bob,
       true,
       true,
       "K7Q3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data.empty() ? "no data" : c.data.begin()->second);
    // The rows share these values, so what one row accepted must not be taken for the result of
    // the next.
    Game::acceptingInvite = false;
    Game::roomCodeForInvitedGame.clear();
    intro.invitationsJoined = 0;
    platform::PushNotification n;
    n.from = c.stampedSender;
    n.data = c.data;
    push->HandleNotificationOpened(n);
    ASSERT_EQ(DialogBox::showingDialog(), c.asks);
    if (!c.asks) continue;
    EXPECT_EQ(dialog().body->text, "Bob sent you a request");
    (c.join ? dialog().yesButton : dialog().noButton)->TriggerClick();
    RunFor(0.5);
    EXPECT_EQ(Game::acceptingInvite, c.join);
    EXPECT_EQ(Game::roomCodeForInvitedGame, c.roomAfter);
    EXPECT_EQ(intro.invitationsJoined, c.join ? 1 : 0);
    // The loop does not reset the play mode, so the joining row has to stay last: a declined row
    // after it would still find OnlinePrivate.
    EXPECT_EQ(Game::playMode() == PlayModes::OnlinePrivate, c.join);
    RunFor(3.5);  // the room's toast
  }
}

TEST_F(PushTest, JoiningFromAMatchLeavesTheRoomFirstOrReloadsTheGameScene) {
  PushNotificationManager* push = MakePush();
  Me({});
  std::vector<std::string> loaded;
  auto& scenes = platform::SceneManager::Current();
  for (const char* name : {Game::GAMESCENENAME, Game::GAMESCENEHUDNAME}) {
    // The scenes are replaced by ones that only note their name, which shows both that they were
    // loaded and in which order.
    scenes.RegisterScene(name, [&loaded, name](platform::Scene&) { loaded.push_back(name); });
  }
  const std::string bob = "0123456789abcdef";
  for (bool inRoom : {true, false}) {
    SCOPED_TRACE(inRoom ? "in a room" : "offline match");
    Game::SetUIState(UIScreens::GameplayScreen);
    room.inRoom = inRoom;
    platform::PushNotification n;
    n.from = bob;
    n.data = {{"data", Invitation("Z9X1", bob)}};
    push->HandleNotificationOpened(n);
    ASSERT_TRUE(DialogBox::showingDialog());
    dialog().yesButton->TriggerClick();
    RunFor(0.5);
    EXPECT_TRUE(Game::joiningPrivatePushNotificationGameFromGameScene);
    // The count runs over both passes: the first, in a room, raises it from 0 to 1, and the
    // second, outside one, must leave it at 1.
    EXPECT_EQ(room.disconnects, 1) << "the room manager's disconnection reloads the scene";
    if (inRoom) continue;
    // The list is shared by the passes too, so this also shows that the pass in a room loaded
    // nothing by itself. After the 0.5 already run, the 1.2 below brings the time since the answer
    // to 1.7, past the delay.
    EXPECT_TRUE(loaded.empty()) << "one second first";
    RunFor(1.2);
    EXPECT_EQ(loaded, (std::vector<std::string>{Game::GAMESCENENAME, Game::GAMESCENEHUDNAME}));
  }
  EXPECT_EQ(intro.invitationsJoined, 0);
}

TEST_F(PushTest, AnInvitationCountsAsSentOnlyWhenTheRelayTookItAndGoesOncePerRow) {
  MakePush();
  auto bob = Connect("device-bob", "Bob");
  auto cyd = Connect("device-cyd", "Cyd");  // never publishes a push id
  PlayFabManager* m = Me({bob->playerId, cyd->playerId});
  // Bob's own game would publish his push id; here the test does.
  bool done = false;
  bob->client.UpdateUserData(Game::PLAYERDATA_PUSHID, bob->push.pushId(), true,
                             [&](auto) { done = true; });
  PumpUntil([&] { return done; });
  // Room and mode are set before inviting, because the invitation read back at the end must name
  // them.
  Game::roomName = "K7Q3";
  Game::SetGameMode(PlayModes::OnlinePrivate);
  BuildWindows();
  invitePanel->sceneObject()->SetActive(true);
  RunFor(0.2);
  PumpUntil([&] { return !DialogBox::showingLoadingScreen() && !invitePanel->friends.empty(); });
  Frame();
  UIFriendItem* bobRow = Row(invitePanel, "Bob");
  UIFriendItem* cydRow = Row(invitePanel, "Cyd");
  ASSERT_TRUE(bobRow && cydRow);
  EXPECT_EQ(bobRow->challengeButtonText->text, "Invite");

  bobRow->ChallengeFriend();
  // A second press while the first is still under way; a third follows once it is sent. None of
  // them may post another notification.
  bobRow->ChallengeFriend();
  EXPECT_EQ(bobRow->challengeButton->state(), OvraUiFramework::UIButton::ButtonState::Disabled);
  EXPECT_EQ(bobRow->challengeButtonText->text, "Invite") << "not sent yet";
  ASSERT_TRUE(PumpUntil([&] { return bobRow->item->invited; }));
  EXPECT_EQ(bobRow->challengeButtonText->text, "Invitation sent");
  bobRow->ChallengeFriend();
  ASSERT_TRUE(PumpUntil([&] { return !bob->received.empty(); }));
  RunFor(0.5);
  // The condition is never met, so this simply keeps pumping for a while, giving a duplicate
  // notification the chance to arrive before the count.
  PumpUntil([] { return false; }, 0.3);
  ASSERT_EQ(bob->received.size(), 1u) << "one notification however often it is pressed";
  (void)m;
  // Read takes the id the sender must have; here the manager's own player sent the invitation.
  auto invitation =
      PushInvitation::Read(bob->received[0].data.at("data"), PlayerProfile::playFabID());
  ASSERT_TRUE(invitation.has_value());
  EXPECT_EQ(invitation->roomName, "K7Q3");
  EXPECT_EQ(invitation->gameMode, "OnlinePrivate");

  cydRow->ChallengeFriend();
  // A failed invitation goes back to None instead of staying under way, which enables the button
  // for another try.
  ASSERT_TRUE(
      PumpUntil([&] { return cydRow->item->invitation() == FriendItem::Invitation::None; }));
  EXPECT_FALSE(cydRow->item->invited);
  EXPECT_EQ(cydRow->challengeButtonText->text, "Invite");
  EXPECT_EQ(cydRow->challengeButton->state(), OvraUiFramework::UIButton::ButtonState::Enabled);
  EXPECT_EQ(dialog().toastText->text, "The invitation could not be sent.");
}

TEST_F(PushTest, TheInvitationTextIsJsonWhateverTheNamesHold) {
  // The name holds a quote, a backslash, a brace and a comma, which would end the string or the
  // object early if they were written unescaped.
  const std::string name = R"(Ann "the \ <b>" },)";
  const std::string text = PushInvitation::Build(PlayModes::OnlinePrivate, "K7Q3", name, "abc");
  auto read = PushInvitation::Read(text, "abc");
  ASSERT_TRUE(read.has_value()) << text;
  EXPECT_EQ(read->senderName, name);
  EXPECT_EQ(read->roomName, "K7Q3");
  EXPECT_EQ(read->gameMode, "OnlinePrivate");
  EXPECT_FALSE(PushInvitation::Read(text, "someone else"));
}

}  // namespace
}  // namespace account::testing
