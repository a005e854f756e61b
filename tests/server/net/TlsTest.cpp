// The listener over TLS: the same routes and WebSocket endpoints, every byte encrypted.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "server/net/Listener.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using server::HttpRequest;
using server::HttpResponse;
using namespace server::net;

// Sends a message back with its binary flag unchanged. It shares ownership of the connection, so
// _c stays valid for as long as the handler lives.
class Echo : public WebSocketHandler {
 public:
  explicit Echo(std::shared_ptr<WebSocketConnection> c) : _c(std::move(c)) {}
  void OnMessage(std::string_view payload, bool binary) override { _c->Send(payload, binary); }
  void OnClose() override {}

 private:
  std::shared_ptr<WebSocketConnection> _c;
};

class TlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fixture's address is part of the name, so two fixtures alive in one process never share
    // a directory.
    dir = std::filesystem::temp_directory_path() /
          ("velmora-tls-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           "-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::create_directories(dir);
    // Makes a self-signed certificate, with "-nodes" leaving the key unencrypted so that it loads
    // without a passphrase. The openssl program must be on the path; its output is discarded, so
    // the exit code is the only sign of trouble.
    const std::string make =
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 "
        "-nodes -days 1 -subj /CN=localhost -keyout " +
        (dir / "key.pem").string() + " -out " + (dir / "cert.pem").string() + " >/dev/null 2>&1";
    // A failure here leaves SetUp at once and GoogleTest skips the test body, but TearDown still
    // runs.
    ASSERT_EQ(std::system(make.c_str()), 0);
    router.Get("/hello", [](const HttpRequest&) {
      HttpResponse r;
      r.body = "hello";
      return r;
    });
    WebSocketEndpoint echo;
    echo.open = [](std::shared_ptr<WebSocketConnection> c, const HttpRequest&) {
      return std::make_shared<Echo>(std::move(c));
    };
    router.AddWebSocket("/echo", echo);
    ListenerConfig config;
    config.threads = 2;
    config.tlsCertificateFile = (dir / "cert.pem").string();
    config.tlsPrivateKeyFile = (dir / "key.pem").string();
    listener = std::make_unique<Listener>(config, router);
    listener->Start();
  }
  void TearDown() override {
    // The listener is null when SetUp stopped before creating it.
    if (listener) listener->Stop();
    std::filesystem::remove_all(dir);
  }

  // A client that trusts the test's own certificate.
  beast::ssl_stream<beast::tcp_stream> Connect() {
    beast::ssl_stream<beast::tcp_stream> stream(io, ssl);
    beast::get_lowest_layer(stream).expires_after(std::chrono::seconds(5));
    beast::get_lowest_layer(stream).connect(
        tcp::endpoint(asio::ip::make_address("127.0.0.1"), listener->port()));
    // The TCP connection must stand before the TLS handshake, and the handshake must finish before
    // any HTTP bytes are written.
    stream.handshake(asio::ssl::stream_base::client);
    // The returned stream still refers to the fixture's io and ssl members, so it must not outlive
    // the fixture.
    return stream;
  }

  std::filesystem::path dir;
  // Declared before the listener and therefore destroyed after it.
  Router router;
  std::unique_ptr<Listener> listener;
  asio::io_context io;
  asio::ssl::context ssl{asio::ssl::context::tls_client};
};

TEST_F(TlsTest, ServesRoutesAndWebSocketsOverTls) {
  {
    auto stream = Connect();
    http::request<http::empty_body> req{http::verb::get, "/hello", 11};
    req.set(http::field::host, "localhost");
    http::write(stream, req);
    beast::flat_buffer buffer;
    http::response<http::string_body> res;
    http::read(stream, buffer, res);
    EXPECT_EQ(res.body(), "hello");
  }
  // Connect has already finished the TLS handshake, so the handshake below is only the WebSocket
  // upgrade, sent through the encrypted stream.
  websocket::stream<beast::ssl_stream<beast::tcp_stream>> ws(Connect());
  ws.handshake("localhost", "/echo");
  beast::get_lowest_layer(ws).expires_after(std::chrono::seconds(5));
  // A TLS record carries at most 16,384 bytes of plain text, so the 20,000 byte message needs at
  // least two records each way and must still come back as one message.
  for (const std::string& message : {std::string("small"), std::string(20'000, 'x')}) {
    ws.write(asio::buffer(message));
    beast::flat_buffer buffer;
    ws.read(buffer);
    EXPECT_EQ(beast::buffers_to_string(buffer.data()), message);
  }
  // Sends a close frame and waits for the server's own; an error throws and fails the test.
  ws.close(websocket::close_code::normal);
}

}  // namespace
