/*
 * Drives push notifications through the HTTP endpoints and checks what the relay passes on.
 * Players log in and add friends through Call, Invite posts a notification to a list of push ids,
 * and an Inbox attached to the relay under a player's id records what arrives. The counts in the
 * answer (delivered, kept, dropped, limited) are compared with the inbox. Limits and expiry depend
 * on the fixture's clock, which the tests move by hand through now.
 */
#include <mutex>

#include "server/backend/BackendFixture.h"

namespace server::testing {
namespace {

using nlohmann::json;

// Collects what a push connection was sent.
struct Inbox {
  std::mutex mutex;
  std::vector<json> messages;
  // The callback keeps a pointer to this inbox, so the inbox must outlive the attachment; the
  // tests detach before it goes out of scope.
  push::PushRelay::Send Sink() {
    return [this](const std::string& text) {
      std::lock_guard lock(mutex);
      messages.push_back(json::parse(text));
    };
  }
  // Leaves out other messages such as the "hello" sent on attaching, and returns copies that can
  // be read without the lock.
  std::vector<json> Notifications() {
    std::lock_guard lock(mutex);
    std::vector<json> out;
    for (const auto& m : messages)
      if (m["type"] == "notification") out.push_back(m);
    return out;
  }
};

class PushTest : public BackendFixture {
 protected:
  // Registering again must give the same id, as the tests call this repeatedly for one player and
  // compare the result with the "hello" message.
  std::string PushIdOf(const Player& p) {
    return Call("/push/register", json::object(), p.ticket).body["pushId"].get<std::string>();
  }
  // The body doesn't name the sender: the receiver's "from" has to come from the ticket. The inner
  // "data" is a plain string that isn't valid JSON, and it must arrive unchanged.
  Reply Invite(const Player& from, const std::vector<std::string>& pushIds) {
    return Call("/push/notifications",
                {{"contents", {{"en", "Ann inviting you to a private game"}}},
                 {"data", {{"data", "{ gameMode :OnlinePrivate,roomName :\"AB12\"}"}}},
                 {"include_player_ids", pushIds}},
                from.ticket);
  }
};

TEST_P(PushTest, ReachesAFriendAndNotAStranger) {
  VELMORA_REQUIRE_STORE(*ts);
  auto ann = Login("ann"), bob = Login("bob"), eve = Login("eve");
  // Adding in one direction is enough: bob never adds ann, yet she can reach him.
  Call("/backend/friends/add", {{"playerId", bob.id}}, ann.ticket);
  Inbox bobInbox, eveInbox;
  auto bc = relay->Attach(bob.id, bobInbox.Sink());
  auto ec = relay->Attach(eve.id, eveInbox.Sink());
  EXPECT_EQ(bobInbox.messages.at(0)["type"], "hello");
  EXPECT_EQ(bobInbox.messages.at(0)["pushId"], PushIdOf(bob));

  // Bob's id is delivered. Eve, whom ann hasn't added, and the unknown id both count as dropped,
  // which makes 2.
  auto r = Invite(ann, {PushIdOf(bob), PushIdOf(eve), "unknown-id"});
  ASSERT_EQ(r.status, 200) << r.body.dump();
  EXPECT_EQ(r.body["delivered"], 1);
  EXPECT_EQ(r.body["dropped"], 2);
  auto got = bobInbox.Notifications();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0]["from"], ann.id);
  EXPECT_EQ(got[0]["contents"]["en"], "Ann inviting you to a private game");
  EXPECT_EQ(got[0]["data"]["data"], "{ gameMode :OnlinePrivate,roomName :\"AB12\"}");
  EXPECT_TRUE(eveInbox.Notifications().empty());
  relay->Detach(bc);
  relay->Detach(ec);
}

TEST_P(PushTest, KeptForAnOfflineFriendForAShortTime) {
  VELMORA_REQUIRE_STORE(*ts);
  auto ann = Login("ann"), bob = Login("bob");
  Call("/backend/friends/add", {{"playerId", bob.id}}, ann.ticket);
  auto bobPush = PushIdOf(bob);
  EXPECT_EQ(Invite(ann, {bobPush}).body["kept"], 1);
  Inbox early;
  auto c = relay->Attach(bob.id, early.Sink());
  EXPECT_EQ(early.Notifications().size(), 1u);
  // Bob must be detached again, or the next invitation would be delivered at once instead of kept.
  relay->Detach(c);

  Invite(ann, {bobPush});
  // Moves the clock by exactly the keeping time, so a notification of that very age must already
  // be gone.
  now += backend->Config().pushKeepSeconds;
  Inbox late;
  c = relay->Attach(bob.id, late.Sink());
  EXPECT_TRUE(late.Notifications().empty()) << "expired while bob was away";
  relay->Detach(c);
}

TEST_P(PushTest, SendersAreRateLimitedAndBodiesChecked) {
  VELMORA_REQUIRE_STORE(*ts);
  auto ann = Login("ann"), bob = Login("bob");
  Call("/backend/friends/add", {{"playerId", bob.id}}, ann.ticket);
  auto bobPush = PushIdOf(bob);
  // Uses up the sender's whole minute. The limit per receiver can't disturb this loop, since going
  // over it still answers 200.
  for (int i = 0; i < backend->Config().pushPerMinute; ++i)
    ASSERT_EQ(Invite(ann, {bobPush}).status, 200);
  auto limited = Invite(ann, {bobPush});
  EXPECT_EQ(limited.status, 429);
  EXPECT_EQ(limited.body["error"]["name"], "RateLimited");
  now += 60;
  EXPECT_EQ(Invite(ann, {bobPush}).status, 200);

  // An empty list, a list that isn't one, contents that aren't an object, a text that isn't a
  // string and data that is too long.
  for (json bad :
       {json{{"include_player_ids", json::array()}}, json{{"include_player_ids", "x"}},
        json{{"contents", "hi"}, {"include_player_ids", {bobPush}}},
        json{{"contents", {{"en", 5}}}, {"include_player_ids", {bobPush}}},
        json{{"data", {{"data", std::string(5000, 'x')}}}, {"include_player_ids", {bobPush}}}}) {
    EXPECT_EQ(Call("/push/notifications", bad, ann.ticket).status, 400) << bad.dump().substr(0, 80);
  }
}

// Following a player makes them reachable, so what reaches one receiver is bounded: an id
// named twice counts once, and each receiver gets a few a minute from one sender and a few
// more from everyone.
TEST_P(PushTest, EachReceiverGetsABoundedShareWhoeverSends) {
  VELMORA_REQUIRE_STORE(*ts);
  const auto& config = backend->Config();
  auto bob = Login("bob");
  auto bobPush = PushIdOf(bob);
  Inbox inbox;
  auto c = relay->Attach(bob.id, inbox.Sink());
  std::vector<Player> senders;
  for (int i = 0; i < 5; ++i) {
    senders.push_back(Login("fan-" + std::to_string(i)));
    Call("/backend/friends/add", {{"playerId", bob.id}}, senders.back().ticket);
  }

  auto repeated = Invite(senders[0], {bobPush, bobPush, bobPush});
  EXPECT_EQ(repeated.body["delivered"], 1);
  EXPECT_EQ(inbox.Notifications().size(), 1u);
  // Starts at 1 because the repeated id above already used one of this pair's deliveries.
  for (int i = 1; i < config.pushPerReceiverPerSender; ++i)
    EXPECT_EQ(Invite(senders[0], {bobPush}).body["delivered"], 1);
  auto overPair = Invite(senders[0], {bobPush});
  // Going over a receiver's share is not an error for the sender: the answer stays 200 and counts
  // the id as limited, unlike the 429 for sending too often.
  EXPECT_EQ(overPair.status, 200);
  EXPECT_EQ(overPair.body["limited"], 1);
  EXPECT_EQ(overPair.body["delivered"], 0);

  // Starts with what the first sender got through. If the limits were 3 per pair and 10 per
  // receiver, the other four would try 12 times and 7 would pass.
  int delivered = config.pushPerReceiverPerSender;
  for (int round = 0; round < config.pushPerReceiverPerSender; ++round)
    for (std::size_t s = 1; s < senders.size(); ++s)
      delivered += Invite(senders[s], {bobPush}).body["delivered"].get<int>();
  // Holds only while five senders at their pair limit can reach the receiver's limit; keep that in
  // mind when changing the config or the number of senders.
  EXPECT_EQ(delivered, config.pushPerReceiver);
  EXPECT_EQ(static_cast<int>(inbox.Notifications().size()), config.pushPerReceiver);

  // The first sender was at the pair limit and bob at his own, so one delivery now shows that both
  // have reset.
  now += 60;
  EXPECT_EQ(Invite(senders[0], {bobPush}).body["delivered"], 1) << "a minute later";
  relay->Detach(c);
}

INSTANTIATE_TEST_SUITE_P(Stores, PushTest,
                         ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres), StoreKindName);

}  // namespace
}  // namespace server::testing
