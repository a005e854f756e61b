// Unzip of untrusted room payloads: the first byte picks the expected type and whether the rest
// is read whole (gzip, then the object reader) or straight by the object reader, which gzip's
// checksum would otherwise hide from most mutations. Any input may fail, none may crash.
#include <cstddef>
#include <cstdint>

#include "core/Compression.h"
#include "core/WireFixtures.h"

namespace {

template <class T>
void Read(bool gzipped, const Compression::Bytes& bytes) {
  try {
    if (gzipped) {
      (void)Compression::Unzip<T>(bytes);
    } else {
      (void)Compression::ByteArrayToObject<T>(bytes);
    }
  } catch (const nrbf::FormatError&) {
  } catch (const nrbf::InvalidCastError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool gzipped = data[0] & 0x80;
  const Compression::Bytes bytes(data + 1, data + size);
  switch (data[0] & 0x07) {
    case 0:
      Read<std::string>(gzipped, bytes);
      break;
    case 1:
      Read<int>(gzipped, bytes);
      break;
    case 2:
      Read<bool>(gzipped, bytes);
      break;
    case 3:
      Read<Compression::Bytes>(gzipped, bytes);
      break;
    case 4:
      Read<fixtures::ProfileCard>(gzipped, bytes);
      break;
    case 5:
      Read<std::vector<fixtures::JoinMessage>>(gzipped, bytes);
      break;
    default:
      Read<fixtures::Everything>(gzipped, bytes);
      break;
  }
  return 0;
}
