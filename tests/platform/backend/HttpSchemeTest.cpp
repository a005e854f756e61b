/*
 * Checks which URL schemes HttpClient accepts and how it verifies a TLS server. The fixture writes
 * a fresh certificate, then serves one router through two listeners, one plain and one with TLS.
 * Get performs a blocking call and can name the file of authorities to trust, so the tests can
 * reach the same server with and without trust in its certificate.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/backend/HttpClient.h"
#include "platform/backend/SelfSigned.h"
#include "server/net/Listener.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// The same small route served over plain HTTP and over TLS on loopback.
class HttpSchemeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("velmora_tls_" + std::to_string(getpid()));
    fs::create_directories(dir);
    // Must come before the TLS listener is set up, since its configuration names these two files.
    testing::WriteSelfSigned(dir / "cert.pem", dir / "key.pem");
    router.Get("/ping", [](const server::HttpRequest&) {
      server::HttpResponse r;
      r.body = "pong";
      return r;
    });
    plain = std::make_unique<server::net::Listener>(server::net::ListenerConfig{}, router);
    plain->Start();
    server::net::ListenerConfig tlsConfig;
    tlsConfig.tlsCertificateFile = (dir / "cert.pem").string();
    tlsConfig.tlsPrivateKeyFile = (dir / "key.pem").string();
    tls = std::make_unique<server::net::Listener>(tlsConfig, router);
    tls->Start();
  }
  void TearDown() override {
    // Both listeners go before the folder with the certificate and key is deleted.
    tls.reset();
    plain.reset();
    fs::remove_all(dir);
  }

  HttpResult Get(const std::string& url, const std::string& trusted = "") {
    HttpCall call;
    call.url = url;
    // Left empty, the call relies on the system's authorities; a path names the PEM file to trust.
    call.caBundleFile = trusted;
    call.timeoutSeconds = 5;
    return HttpClient::Perform(call);
  }
  std::string At(const server::net::Listener& l, const std::string& scheme) {
    return scheme + "://127.0.0.1:" + std::to_string(l.port()) + "/ping";
  }

  fs::path dir;
  server::net::Router router;
  std::unique_ptr<server::net::Listener> plain, tls;
};

TEST_F(HttpSchemeTest, SpeaksHttpAndVerifiedHttpsOnly) {
  // The refused cases aim at the port of the running plain server where they can, so a refusal is
  // due to the scheme and not to a missing service.
  const std::string port = std::to_string(plain->port());
  struct Case {
    std::string url;
    bool answered;
  };
  const Case cases[] = {
      {At(*plain, "http"), true},  // loopback and development
      {"ftp://127.0.0.1:" + port + "/ping", false},
      {"file:///etc/hostname", false},
      {"127.0.0.1:" + port + "/ping", false},  // no scheme: not guessed
      {"gopher://127.0.0.1:" + port + "/", false},
  };
  for (const auto& c : cases) {
    HttpResult r = Get(c.url);
    EXPECT_EQ(r.Answered(), c.answered) << c.url << ": " << r.error;
    if (c.answered) {
      EXPECT_EQ(r.body, "pong");
    }
  }
}

TEST_F(HttpSchemeTest, HttpsVerifiesTheServersCertificate) {
  // Not signed by an authority of the system's bundle: refused before anything is sent.
  HttpResult untrusted = Get(At(*tls, "https"));
  EXPECT_FALSE(untrusted.Answered());
  // The error has to name the certificate, which tells this refusal apart from a failed
  // connection.
  EXPECT_NE(untrusted.error.find("certificate"), std::string::npos) << untrusted.error;

  // The certificate is its own issuer, so the file itself can serve as the list of authorities.
  HttpResult trusted = Get(At(*tls, "https"), (dir / "cert.pem").string());
  ASSERT_TRUE(trusted.Answered()) << trusted.error;
  EXPECT_EQ(trusted.status, 200);
  EXPECT_EQ(trusted.body, "pong");

  // The right authority but another name than the certificate's.
  HttpResult wrongName = Get("https://localhost:" + std::to_string(tls->port()) + "/ping",
                             (dir / "cert.pem").string());
  // The certificate covers only the loopback IP, so the host name localhost does not match
  // although the issuer is trusted.
  EXPECT_FALSE(wrongName.Answered());

  EXPECT_FALSE(Get(At(*tls, "http")).Answered()) << "a TLS port does not speak plain HTTP";
}

}  // namespace
}  // namespace platform
