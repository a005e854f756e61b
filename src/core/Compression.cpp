/*
 * Packs and unpacks payload bytes and text on top of the codec functions, in two separate formats.
 * ZipText and UnzipText use gzip bytes, while Compress and Decompress use raw deflate in Base64,
 * so output of one pair cannot be read by the other.
 */
#include "core/Compression.h"

#include "platform/Log.h"

namespace Compression {

Bytes Gunzip(const Bytes& bytes) {
  try {
    return codec::GzipDecompress(bytes.data(), bytes.size());
  } catch (const codec::CodecError& e) {
    // Rethrown as FormatError so that Unzip reports bad gzip and a bad object alike.
    throw FormatError(std::string("payload is not readable gzip: ") + e.what());
  }
}

void LogDropped(const std::string& why) {
  platform::Log::Warning("payload dropped: " + why);
}

void CopyTo(std::istream& source, std::ostream& destination) {
  char block[4096];
  // The last, short read sets the fail state but still delivers bytes, which gcount reveals:
  // 10,000 bytes are copied as 4096, 4096 and 1808.
  while (source.read(block, sizeof block) || source.gcount() > 0) {
    destination.write(block, source.gcount());
  }
}

Bytes ZipText(std::string_view text) {
  return codec::GzipCompress(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

std::string UnzipText(const Bytes& bytes) {
  Bytes raw = Gunzip(bytes);
  return std::string(raw.begin(), raw.end());
}

std::string Compress(std::string_view text) {
  Bytes raw = codec::DeflateRaw(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  return codec::Base64Encode(raw.data(), raw.size());
}

std::string Decompress(std::string_view base64) {
  // Codec errors from either step pass to the caller unchanged, unlike those in Gunzip.
  Bytes packed = codec::Base64Decode(base64);
  Bytes raw = codec::InflateRaw(packed.data(), packed.size());
  return std::string(raw.begin(), raw.end());
}

std::string ByteArrayToString(const Bytes& bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    // The high half comes first, so 0x2F becomes "2F".
    out += kHex[b >> 4];
    out += kHex[b & 0xF];
  }
  return out;
}

}  // namespace Compression
