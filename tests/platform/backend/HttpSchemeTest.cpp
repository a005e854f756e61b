#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/backend/HttpClient.h"
#include "server/net/Listener.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// A self-signed certificate for 127.0.0.1, written as PEM next to its key.
void WriteSelfSigned(const fs::path& certFile, const fs::path& keyFile) {
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
  std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), X509_free);
  ASSERT_TRUE(key && cert);
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -60);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3600);
  X509_set_pubkey(cert.get(), key.get());
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  X509_set_issuer_name(cert.get(), name);
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert.get(), cert.get(), nullptr, nullptr, 0);
  for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                            std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    ASSERT_NE(ext, nullptr);
    X509_add_ext(cert.get(), ext, -1);
    X509_EXTENSION_free(ext);
  }
  ASSERT_GT(X509_sign(cert.get(), key.get(), EVP_sha256()), 0);
  FILE* c = std::fopen(certFile.c_str(), "w");
  FILE* k = std::fopen(keyFile.c_str(), "w");
  ASSERT_TRUE(c && k);
  PEM_write_X509(c, cert.get());
  PEM_write_PrivateKey(k, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
  std::fclose(c);
  std::fclose(k);
}

// The same small route served over plain HTTP and over TLS on loopback.
class HttpSchemeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("velmora_tls_" + std::to_string(getpid()));
    fs::create_directories(dir);
    WriteSelfSigned(dir / "cert.pem", dir / "key.pem");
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
    tls.reset();
    plain.reset();
    fs::remove_all(dir);
  }

  HttpResult Get(const std::string& url, const std::string& trusted = "") {
    HttpCall call;
    call.url = url;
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
  EXPECT_NE(untrusted.error.find("certificate"), std::string::npos) << untrusted.error;

  HttpResult trusted = Get(At(*tls, "https"), (dir / "cert.pem").string());
  ASSERT_TRUE(trusted.Answered()) << trusted.error;
  EXPECT_EQ(trusted.status, 200);
  EXPECT_EQ(trusted.body, "pong");

  // The right authority but another name than the certificate's.
  HttpResult wrongName = Get("https://localhost:" + std::to_string(tls->port()) + "/ping",
                             (dir / "cert.pem").string());
  EXPECT_FALSE(wrongName.Answered());

  EXPECT_FALSE(Get(At(*tls, "http")).Answered()) << "a TLS port does not speak plain HTTP";
}

}  // namespace
}  // namespace platform
