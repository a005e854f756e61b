/*
 * Drives the client side of the backend against a real server in the same process: logins, player
 * data, currency, server functions, push messages and the stored device id. Requests are answered
 * through callbacks that are posted to the runtime's scheduler, so a test sees an answer only
 * while it runs that scheduler, which PumpUntil and Wait do. The fixture stacks store, backend,
 * relay, router and listener, and takes them down from the listener inwards. Other tests cut the
 * connection or destroy the client in mid-call to check that nothing arrives afterwards.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/Runtime.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/DeviceId.h"
#include "platform/backend/PushClient.h"
#include "server/backend/BackendService.h"
#include "server/net/Listener.h"
#include "server/push/PushEndpoint.h"
#include "server/store/Store.h"

namespace platform {
namespace {

// A real velmora backend on a loopback port over a throwaway SQLite file.
class ClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep tests that run side by side from sharing a database
    // file.
    path = std::filesystem::temp_directory_path() /
           ("velmora_client_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db");
    store = server::store::OpenStore("sqlite:" + path.string());
    auto config = server::backend::BackendConfig::Defaults();
    // Comes back in the login reply, where the first test looks for it.
    config.titleData["photongameversion"] = "7";
    backend = std::make_unique<server::backend::BackendService>(*store, config);
    relay = std::make_unique<server::push::PushRelay>(*backend);
    // The routes are in place before the listener starts, so no request can meet a half-filled
    // router.
    server::push::RegisterAll(router, *backend, *relay);
    listener = std::make_unique<server::net::Listener>(server::net::ListenerConfig{}, router);
    listener->Start();
    base = "http://127.0.0.1:" + std::to_string(listener->port());
  }
  void TearDown() override {
    // The order matters: requests stop first, then the relay goes before the backend it refers to,
    // and the backend before its store. The pointer is null when a test has already destroyed the
    // listener.
    if (listener) listener->Stop();
    relay.reset();
    backend.reset();
    store.reset();
    // SQLite may leave a write-ahead log and a shared-memory file beside the database, named with
    // these suffixes.
    for (const char* s : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + s);
  }

  // Runs the main thread's posted calls until pred holds (or 5 s pass).
  template <class Pred>
  bool PumpUntil(Pred pred) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // pred is tried before the scheduler runs, so a condition that already holds returns at once.
    // The call after the loop decides the result, also when the deadline has passed.
    while (!pred() && std::chrono::steady_clock::now() < end) {
      rt->scheduler.RunDue();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return pred();
  }

  // Turns a callback call into a plain return value: start receives the callback, the scheduler is
  // pumped until it has stored a result, and that result is moved out. A timeout fails the test
  // and gives a failed result, so the caller still has something to inspect.
  template <class T>
  BackendResult<T> Wait(std::function<void(BackendClient::Callback<T>)> start) {
    std::optional<BackendResult<T>> got;
    auto mainThread = std::this_thread::get_id();
    start([&](BackendResult<T> r) {
      EXPECT_EQ(std::this_thread::get_id(), mainThread) << "answers arrive on the main thread";
      got = std::move(r);
    });
    EXPECT_TRUE(PumpUntil([&] { return got.has_value(); }));
    if (!got) return BackendResult<T>::Fail("no answer");
    return std::move(*got);
  }

  BackendResult<LoginReply> Login(BackendClient& c, const std::string& device) {
    return Wait<LoginReply>([&](auto cb) { c.LoginWithCustomId(device, true, "", cb); });
  }

  // Declared first and therefore destroyed last, after the server objects below.
  ScopedRuntime rt;
  std::filesystem::path path;
  std::unique_ptr<server::store::Store> store;
  std::unique_ptr<server::backend::BackendService> backend;
  std::unique_ptr<server::push::PushRelay> relay;
  server::net::Router router;
  std::unique_ptr<server::net::Listener> listener;
  std::string base;
};

TEST_F(ClientTest, LoginThenCallsCarryTheTicket) {
  BackendClient client(base);
  // The same update is sent again after the login and succeeds, so the missing session is the only
  // difference.
  auto before = Wait<void>([&](auto cb) { client.UpdateUserData("playerXP", "1", false, cb); });
  EXPECT_EQ(before.error().name, "NotAuthenticated");

  auto login = Login(client, "device-1");
  ASSERT_TRUE(login.ok()) << login.error().message;
  EXPECT_TRUE(login->newlyCreated);
  EXPECT_EQ(login->titleData.at("photongameversion"), "7");
  EXPECT_EQ(login->currency.at("CN"), 0);
  EXPECT_TRUE(client.HasSession());

  EXPECT_TRUE(
      Wait<void>([&](auto cb) { client.UpdateUserData("playerXP", "300", false, cb); }).ok());
  auto coins = Wait<CurrencyBalance>([&](auto cb) { client.AddCurrency("CN", 40, "", cb); });
  EXPECT_EQ(coins->balance, 40);
  // One more than the balance of 40. The login at the end still finds 40, so a refused subtraction
  // takes nothing.
  auto over = Wait<CurrencyBalance>([&](auto cb) { client.SubtractCurrency("CN", 41, "", cb); });
  EXPECT_FALSE(over.ok());
  EXPECT_EQ(over.error().name, "InsufficientFunds");
  EXPECT_EQ(over.error().httpStatus, 409);

  // The same device id leads back to the same account: not newly created, with the data and coins
  // stored above.
  auto again = Login(client, "device-1");
  EXPECT_FALSE(again->newlyCreated);
  EXPECT_EQ(again->userData.at("playerXP").value, "300");
  EXPECT_EQ(again->currency.at("CN"), 40);
}

TEST_F(ClientTest, ServerFunctionsAndRefusedArgumentsAnswerLater) {
  BackendClient client(base);
  ASSERT_TRUE(Login(client, "device-f").ok());
  auto online = Wait<std::string>(
      [&](auto cb) { client.RunFunction("setIsOnline", R"({"isonline": true})", cb); });
  ASSERT_TRUE(online.ok()) << online.error().message;
  EXPECT_EQ(nlohmann::json::parse(*online)["isOnline"], true);

  bool answered = false;
  // Valid JSON, but an array instead of an object. Even this refusal has to go through the
  // scheduler, so a caller never has its callback run while it is still inside RunFunction.
  client.RunFunction("setIsOnline", "[1]", [&](BackendResult<std::string> r) {
    answered = true;
    EXPECT_EQ(r.error().name, "InvalidRequest");
  });
  EXPECT_FALSE(answered) << "never from inside the call";
  EXPECT_TRUE(PumpUntil([&] { return answered; }));
}

TEST_F(ClientTest, AnUnreachableServiceIsAConnectionError) {
  // Read while the listener still exists; once it is destroyed nothing answers on that port.
  auto port = listener->port();
  listener.reset();
  BackendClient client("http://127.0.0.1:" + std::to_string(port), 2);
  auto r = Login(client, "device-x");
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.error().code, BackendError::kConnectionError);
}

TEST_F(ClientTest, HttpClientSpeaksOnlyHttpAndBoundsAnswers) {
  HttpCall file;
  file.url = "file:///etc/passwd";
  EXPECT_FALSE(HttpClient::Perform(file).Answered());
  HttpCall small;
  small.method = "POST";
  small.url = base + "/backend/login";
  small.body = R"({"customId": "d", "createAccount": true})";
  // A login reply does not fit in 64 bytes. Going over the cap makes the whole call count as
  // unanswered, and no partial body is handed out.
  small.maxReplyBytes = 64;
  auto r = HttpClient::Perform(small);
  EXPECT_FALSE(r.Answered());
  EXPECT_TRUE(r.body.empty());
}

TEST_F(ClientTest, GoingAwayEndsACallToASilentServer) {
  // A socket that takes connections and never answers.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // Zeroed, so the port is 0 and bind picks a free one. getsockname then writes the chosen port
  // back into addr for the URL below.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(fd, 4), 0);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  bool called = false;
  auto start = std::chrono::steady_clock::now();
  {
    HttpClient http(1);
    HttpCall call;
    call.url = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/";
    call.timeoutSeconds = 120;
    http.Send(call, [&](HttpResult) { called = true; });
    // Gives the call time to get under way, so the end of the scope destroys the client with a
    // request in flight.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // Not a speed check: without the cancel the client would wait out the 120 s timeout.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  // Would run a callback that had been posted despite the cancel, so the check below cannot pass
  // just because nothing was pumped.
  rt->scheduler.RunDue();
  EXPECT_FALSE(called);
  ::close(fd);
}

TEST_F(ClientTest, AnswersAfterTheClientIsGoneAreDropped) {
  bool called = false;
  {
    BackendClient client(base);
    client.LoginWithCustomId("device-gone", true, "",
                             [&](BackendResult<LoginReply>) { called = true; });
    // Time for the local server to answer while nobody runs the scheduler. An answer that arrives
    // is then still waiting when the client is destroyed.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  rt->scheduler.RunDue();
  EXPECT_FALSE(called);
}

TEST_F(ClientTest, PushReachesAFriendOverTheSocket) {
  BackendClient ann(base), bob(base);
  auto annLogin = Login(ann, "ann");
  auto bobLogin = Login(bob, "bob");
  ASSERT_TRUE(annLogin.ok() && bobLogin.ok());
  ASSERT_TRUE(Wait<void>([&](auto cb) { ann.AddFriend(bobLogin->playerId, cb); }).ok());

  PushClient bobPush(bob);
  std::string registered;
  std::vector<PushNotification> received, opened;
  // Subscribed before Start, so the first events cannot be missed.
  auto s1 = bobPush.onRegistered.Subscribe([&](const std::string& id) { registered = id; });
  auto s2 = bobPush.onReceived.Subscribe([&](const PushNotification& n) { received.push_back(n); });
  auto s3 = bobPush.onOpened.Subscribe([&](const PushNotification& n) { opened.push_back(n); });
  bobPush.Start();
  // The id announced here is the address that ann posts to below.
  ASSERT_TRUE(PumpUntil([&] { return !registered.empty(); }));
  EXPECT_TRUE(bobPush.IsConnected());
  EXPECT_TRUE(relay->IsConnected(bobLogin->playerId));

  PushClient annPush(ann);
  std::optional<BackendResult<std::string>> posted;
  annPush.Post({registered}, "ann inviting you to a private game",
               {{"data", "{ gameMode :OnlinePrivate}"}},
               [&](BackendResult<std::string> r) { posted = r; });
  ASSERT_TRUE(PumpUntil([&] { return !received.empty(); }));
  EXPECT_EQ(received[0].contents.at("en"), "ann inviting you to a private game");
  EXPECT_EQ(received[0].data.at("data"), "{ gameMode :OnlinePrivate}");
  EXPECT_EQ(received[0].from, annLogin->playerId);
  // Opening is reported straight from this call, which is why the next check needs no pumping.
  bobPush.Open(received[0]);
  EXPECT_EQ(opened.size(), 1u);

  bobPush.Stop();
  // The relay learns of the closed socket in its own time, so this has to wait and cannot be
  // checked directly.
  EXPECT_TRUE(PumpUntil([&] { return !relay->IsConnected(bobLogin->playerId); }));
}

TEST_F(ClientTest, PushReconnectsWhenTheServerComesBack) {
  BackendClient bob(base);
  ASSERT_TRUE(Login(bob, "bob").ok());
  PushClient push(bob);
  // Counts registrations: 1 after the first connection and 2 once the client has come back by
  // itself.
  int hellos = 0;
  std::vector<bool> states;
  auto s1 = push.onRegistered.Subscribe([&](const std::string&) { ++hellos; });
  auto s2 = push.onConnectionChanged.Subscribe([&](bool up) { states.push_back(up); });
  push.Start();
  ASSERT_TRUE(PumpUntil([&] { return hellos == 1; }));

  // The client keeps the address it was built with, so the new listener must take over this very
  // port.
  auto port = listener->port();
  listener->Stop();
  // The drop has to be noticed before a new listener starts, otherwise the expected false might be
  // missing from states.
  ASSERT_TRUE(PumpUntil([&] { return !push.IsConnected(); }));
  server::net::ListenerConfig again;
  again.port = port;
  listener = std::make_unique<server::net::Listener>(again, router);
  listener->Start();
  // The first retry comes a second after the drop.
  EXPECT_TRUE(PumpUntil([&] { return hellos == 2; }));
  // One entry for each change: up, down, up. A retry that fails in between must not report another
  // false.
  EXPECT_EQ(states, (std::vector<bool>{true, false, true}));
}

TEST_F(ClientTest, PushRefusesAConnectionWithoutATicket) {
  BackendClient nobody(base);
  PushClient push(nobody);
  push.Start();  // no session: stays off
  EXPECT_FALSE(push.IsConnected());
  // Well-formed JSON of another type and text that is no JSON both give an empty optional, not an
  // exception.
  EXPECT_TRUE(PushClient::ParseNotification(R"({"type":"hello"})") == std::nullopt);
  EXPECT_TRUE(PushClient::ParseNotification("not json") == std::nullopt);
}

class DeviceIdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("velmora_device_" + std::to_string(getpid()));
    // The folder is left missing, so DeviceId has to create it, and no id from an earlier run can
    // be picked up.
    std::filesystem::remove_all(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
};

TEST_F(DeviceIdTest, MadeOnceAndReadableByItsUserOnly) {
  std::string id = DeviceId(dir.string());
  ASSERT_EQ(id.size(), 32u);
  EXPECT_EQ(DeviceId(dir.string()), id);
  struct stat st {};
  ASSERT_EQ(::stat((dir / "device-id").c_str(), &st), 0);
  // The mask drops the file type bits, leaving the permissions: read and write for the owner,
  // nothing for others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  ::chmod((dir / "device-id").c_str(), 0644);
  EXPECT_EQ(DeviceId(dir.string()), id);
  ::stat((dir / "device-id").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "a loose copy is tightened";

  // The temporary stream closes at the end of this statement, so the text is on file before
  // DeviceId reads it.
  std::ofstream(dir / "device-id") << "garbage";
  std::string fresh = DeviceId(dir.string());
  EXPECT_EQ(fresh.size(), 32u);
  // Content that is not a valid id is replaced by a new one instead of being returned.
  EXPECT_NE(fresh, id);
}

}  // namespace
}  // namespace platform
