#include <gtest/gtest.h>

#include "AccountFixture.h"
#include "platform/backend/SelfSigned.h"

namespace account::testing {
namespace {

// The backend over TLS: the game logs in when the server's certificate chains to an authority
// it trusts, and refuses the server (the login's failure path) when it does not.
TEST_F(AccountTest, TheBackendIsSpokenToOverVerifiedHttps) {
  const std::string cert = dir.File("cert.pem"), key = dir.File("key.pem");
  platform::testing::WriteSelfSigned(cert, key);
  TestBackend tls(server::testing::StoreKind::Sqlite, TestBackend::Config(), cert, key);
  ASSERT_EQ(tls.address().rfind("https://", 0), 0u);
  struct Case {
    const char* name;
    std::string trusted;  // empty: the system's authorities only
    bool loggedIn;
  };
  for (const Case& c : {Case{"trusted", cert, true}, Case{"not trusted", "", false}}) {
    SCOPED_TRACE(c.name);
    PlayerPreference::isLoggedIn(true);  // a returning player: no dialog either way
    PlayFabManager* m = MakeManager("device-tls", tls.address(), c.trusted);
    EXPECT_EQ(LogIn(*m), c.loggedIn);
    EXPECT_EQ(m->loggedInToCurrentSession(), c.loggedIn);
    EXPECT_EQ(tls.Calls("/backend/login"), 1) << "an untrusted server gets no request";
    EndRun(m);
  }
}

}  // namespace
}  // namespace account::testing
