// Room events as peers send them: the first byte is the code, the second the sender's actor
// number, the third picks whether the rest is the content as it travels or JSON text to be
// wrapped first (so mutations reach the record readers past gzip's checksum). Every event is
// decoded and put to the gate against a dealt match; any may be refused, none may crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "MatchBuilder.h"
#include "online/EventGate.h"
#include "online/PunPayload.h"
#include "platform/Runtime.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace Velmora;
  static platform::ScopedRuntime runtime(1);
  static std::shared_ptr<VelmoraGame> match = Testing::DealtOnlineMatch({true, true, false, true});
  if (size < 3) return 0;
  const std::uint8_t code = data[0];
  const int sender = data[1] % 8;
  std::string rest(reinterpret_cast<const char*>(data + 3), size - 3);
  std::optional<std::string> content;
  if (data[2] & 1) {
    content = EncodeJson(rest);
  } else if (data[2] & 2) {
    content = std::move(rest);
  }
  auto event = DecodeEvent(code, content, sender);
  if (!event) return 0;
  (void)AdmitEvent(*event, RoomFacts{1}, match.get());
  return 0;
}
