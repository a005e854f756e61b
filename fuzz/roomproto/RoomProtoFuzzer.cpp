// The parser the room server runs on every message a client sends. Whatever it accepts must
// survive being written out and read back unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/rooms/Messages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace platform::rooms;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto message = DecodeClientMessage(bytes);
  DecodeServerMessage(bytes);
  if (!message) return 0;
  const std::string again = std::visit([](const auto& m) { return Encode(m); }, *message);
  auto back = DecodeClientMessage(again);
  if (!back || !(*back == *message)) std::abort();
  return 0;
}
