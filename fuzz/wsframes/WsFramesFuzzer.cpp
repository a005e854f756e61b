// The frame reader the server runs on every byte a WebSocket client sends. Whatever it hands on
// lies inside the input, and fed in pieces it reads what it reads in one go.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "server/net/WsReader.h"

namespace {
std::vector<std::string> ReadInPieces(const std::string& input, std::size_t piece) {
  server::net::WsReader reader(4096);
  std::vector<std::string> items;
  auto sink = [&](const server::net::WsReader::Item& item) {
    items.push_back(std::to_string(static_cast<int>(item.kind)) + ":" +
                    std::to_string(static_cast<int>(item.code)) + ":" + std::string(item.payload));
    return item.kind != server::net::WsReader::Item::Kind::Close;
  };
  std::string pending;
  for (std::size_t at = 0; at < input.size() && !reader.failed(); at += piece) {
    pending.append(input, at, piece);
    const std::size_t used = reader.Read(pending.data(), pending.size(), sink);
    if (used > pending.size()) std::abort();
    pending.erase(0, used);
    if (!items.empty() && items.back()[0] == '3') break;  // a close ends the reading
  }
  return items;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const auto whole = ReadInPieces(input, input.size() + 1);
  const auto pieces = ReadInPieces(input, 7);
  if (whole != pieces) std::abort();
  return 0;
}
