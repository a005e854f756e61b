#include "core/Gzip.h"

#include <openssl/evp.h>
#include <zlib.h>

namespace codec {

namespace {
// Copies through a 4 KiB block, as every stream copy of the wrapper does.
constexpr std::size_t kBlock = 4096;

enum class Format { Gzip, Raw };

int WindowBits(Format f) {
  return f == Format::Gzip ? 15 + 16 : -15;
}

Bytes Deflate(const std::uint8_t* data, std::size_t size, Format format, int level) {
  z_stream zs{};
  if (deflateInit2(&zs, level, Z_DEFLATED, WindowBits(format), 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw CodecError("deflate cannot start");
  zs.next_in = const_cast<Bytef*>(data);
  zs.avail_in = static_cast<uInt>(size);
  Bytes out;
  std::uint8_t block[kBlock];
  int rc;
  do {
    zs.next_out = block;
    zs.avail_out = kBlock;
    rc = deflate(&zs, Z_FINISH);
    out.insert(out.end(), block, block + (kBlock - zs.avail_out));
  } while (rc == Z_OK);
  deflateEnd(&zs);
  if (rc != Z_STREAM_END) throw CodecError("deflate failed");
  return out;
}

Bytes Inflate(const std::uint8_t* data, std::size_t size, Format format, std::size_t maxSize) {
  z_stream zs{};
  if (inflateInit2(&zs, WindowBits(format)) != Z_OK) throw CodecError("inflate cannot start");
  zs.next_in = const_cast<Bytef*>(data);
  zs.avail_in = static_cast<uInt>(size);
  Bytes out;
  std::uint8_t block[kBlock];
  int rc;
  do {
    zs.next_out = block;
    zs.avail_out = kBlock;
    rc = inflate(&zs, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) break;
    std::size_t produced = kBlock - zs.avail_out;
    if (out.size() + produced > maxSize) {
      inflateEnd(&zs);
      throw CodecError("payload inflates beyond " + std::to_string(maxSize) + " bytes");
    }
    out.insert(out.end(), block, block + produced);
    if (rc == Z_OK && produced == 0 && zs.avail_in == 0) break;  // truncated input
  } while (rc == Z_OK);
  bool trailing = zs.avail_in != 0;
  inflateEnd(&zs);
  if (rc != Z_STREAM_END)
    throw CodecError(format == Format::Gzip ? "not a whole gzip stream"
                                            : "not a whole deflate stream");
  if (trailing) throw CodecError("bytes after the end of the compressed stream");
  return out;
}
}  // namespace

Bytes GzipCompress(const std::uint8_t* data, std::size_t size) {
  return Deflate(data, size, Format::Gzip, Z_BEST_COMPRESSION);
}

Bytes GzipDecompress(const std::uint8_t* data, std::size_t size, std::size_t maxSize) {
  return Inflate(data, size, Format::Gzip, maxSize);
}

Bytes DeflateRaw(const std::uint8_t* data, std::size_t size) {
  return Deflate(data, size, Format::Raw, Z_DEFAULT_COMPRESSION);
}

Bytes InflateRaw(const std::uint8_t* data, std::size_t size, std::size_t maxSize) {
  return Inflate(data, size, Format::Raw, maxSize);
}

std::string Base64Encode(const std::uint8_t* data, std::size_t size) {
  std::string out(4 * ((size + 2) / 3), '\0');
  int n =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(size));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

Bytes Base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) throw CodecError("Base64 text of a length that is not a multiple of 4");
  std::size_t body = text.size();
  while (body > 0 && text.size() - body < 2 && text[body - 1] == '=') --body;
  for (std::size_t i = 0; i < body; ++i) {
    char c = text[i];
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == '+' || c == '/';
    if (!ok) throw CodecError("not Base64 text");
  }
  Bytes out(text.size() / 4 * 3);
  int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                          static_cast<int>(text.size()));
  if (n < 0) throw CodecError("not Base64 text");
  std::size_t padding = 0;
  if (!text.empty() && text.back() == '=') ++padding;
  if (text.size() > 1 && text[text.size() - 2] == '=') ++padding;
  out.resize(static_cast<std::size_t>(n) - padding);
  return out;
}

}  // namespace codec
