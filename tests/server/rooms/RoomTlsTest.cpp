// The room client over TLS: it plays through a server whose certificate chains to an authority
// it trusts and names the host it dialled, and refuses any other.

#include <gtest/gtest.h>

#include <filesystem>

#include "RoomFixture.h"
#include "platform/backend/SelfSigned.h"

namespace roomtest {
namespace {

class RoomTlsTest : public RoomFixture {
 protected:
  void ConfigureListener(server::net::ListenerConfig& listen) override {
    dir = std::filesystem::path(::testing::TempDir()) /
          ("velmora-room-tls-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::create_directories(dir);
    cert = (dir / "cert.pem").string();
    platform::testing::WriteSelfSigned(cert, dir / "key.pem");
    listen.tlsCertificateFile = cert;
    listen.tlsPrivateKeyFile = (dir / "key.pem").string();
    clientSettings.caBundleFile = cert;
  }
  void TearDown() override {
    RoomFixture::TearDown();
    std::filesystem::remove_all(dir);
  }

  std::filesystem::path dir;
  std::string cert;
};

TEST_F(RoomTlsTest, PlaysOnlyThroughAServerItCanVerify) {
  struct Case {
    const char* name;
    std::string trusted;  // empty: the system's authorities only
    std::string host;
    bool connects;
  };
  const Case cases[] = {
      {"trusted", cert, "127.0.0.1", true},
      {"not trusted", "", "127.0.0.1", false},
      {"another name than the certificate's", cert, "localhost", false},
      {"authorities that can't be read", (dir / "missing.pem").string(), "127.0.0.1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    proto::RoomClientSettings settings;
    settings.caBundleFile = c.trusted;
    Player p("tls-user", settings);
    ASSERT_TRUE(p.client.Connect(Url(c.host), tickets->Issue(p.userId), "1"));
    ASSERT_TRUE(WaitFor([&] { return !p.log.empty(); }));
    EXPECT_EQ(p.log.front(),
              c.connects
                  ? "connected"
                  : "disconnected " + std::to_string(int(proto::DisconnectCause::ConnectFailed)));
  }

  // Over the encrypted link a room works as it does in the clear.
  auto host = Connect("host");
  ASSERT_TRUE(host->client.CreateRoom("secure", Options(2)));
  ASSERT_TRUE(WaitFor([&] { return host->client.InRoom(); }));
  auto guest = Join("guest", "secure");
  ASSERT_TRUE(guest->client.RaiseEvent(7, std::string(2'000, 'x')));
  ASSERT_TRUE(WaitFor([&] { return !host->events.empty(); }));
  EXPECT_EQ(host->events.front(),
            "7:" + std::string(2'000, 'x') + "@" + std::to_string(guest->actor()));
}

}  // namespace
}  // namespace roomtest
