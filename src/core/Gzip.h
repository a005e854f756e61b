#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Byte-level codecs shared by the payload wrapper and the text helpers.
namespace codec {

using Bytes = std::vector<std::uint8_t>;

// Input that is not what it claims to be (bad gzip, bad Base64, too large once inflated).
class CodecError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Largest payload an inflate may produce: far above any match record, far below harm.
inline constexpr std::size_t kMaxInflatedBytes = 512 * 1024;

// One gzip member at compression level 6.
Bytes GzipCompress(const std::uint8_t* data, std::size_t size);
// Exactly one gzip member, no trailing bytes, at most maxSize bytes out.
Bytes GzipDecompress(const std::uint8_t* data, std::size_t size,
                     std::size_t maxSize = kMaxInflatedBytes);

// A raw deflate stream (no header), default level, and its reverse.
Bytes DeflateRaw(const std::uint8_t* data, std::size_t size);
Bytes InflateRaw(const std::uint8_t* data, std::size_t size,
                 std::size_t maxSize = kMaxInflatedBytes);

std::string Base64Encode(const std::uint8_t* data, std::size_t size);
// Standard alphabet with padding; white space is not allowed.
Bytes Base64Decode(std::string_view text);

}  // namespace codec
