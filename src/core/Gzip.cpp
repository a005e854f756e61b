/*
 * Compresses and inflates whole buffers with libdeflate, as gzip or raw deflate, and converts
 * Base64 with OpenSSL. The public compress and inflate calls only pick a Format and pass on to
 * Deflate or Inflate, which borrow the calling thread's own compressor or decompressor. Output
 * space must exist before libdeflate runs, so Deflate asks for an upper bound while Inflate starts
 * from a guess and grows it up to the caller's limit. Input that cannot be decoded ends in a
 * CodecError.
 */
#include "core/Gzip.h"

#include <libdeflate.h>
#include <openssl/evp.h>

#include <algorithm>
#include <memory>

namespace codec {

namespace {
// Level 6 of this library writes a whole match in a quarter of level 9's time, for about a
// tenth more bytes; above 7 the time grows far faster than the stream shrinks.
constexpr int kLevel = 6;

// Lets unique_ptr release the library's object with its own free function when the thread ends.
struct CompressorFree {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};
struct DecompressorFree {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// One of each per thread: making one costs more than compressing a match.
libdeflate_compressor& Compressor() {
  thread_local std::unique_ptr<libdeflate_compressor, CompressorFree> c;
  if (!c) c.reset(libdeflate_alloc_compressor(kLevel));
  if (!c) throw CodecError("deflate cannot start");
  return *c;
}

libdeflate_decompressor& Decompressor() {
  thread_local std::unique_ptr<libdeflate_decompressor, DecompressorFree> d;
  if (!d) d.reset(libdeflate_alloc_decompressor());
  if (!d) throw CodecError("inflate cannot start");
  return *d;
}

enum class Format { Gzip, Raw };

Bytes Deflate(const std::uint8_t* data, std::size_t size, Format format) {
  libdeflate_compressor& c = Compressor();
  const std::size_t bound = format == Format::Gzip ? libdeflate_gzip_compress_bound(&c, size)
                                                   : libdeflate_deflate_compress_bound(&c, size);
  // The bound covers the worst case for this size, so the output fits in one pass and is then cut
  // to its real length.
  Bytes out(bound);
  const std::size_t n = format == Format::Gzip
                            ? libdeflate_gzip_compress(&c, data, size, out.data(), out.size())
                            : libdeflate_deflate_compress(&c, data, size, out.data(), out.size());
  if (n == 0) throw CodecError("deflate failed");
  out.resize(n);
  return out;
}

// The _ex calls report how much input was used, which Inflate needs to notice trailing bytes.
// Asking for produced also lets the buffer be larger than the result, which libdeflate would
// otherwise report as an error.
libdeflate_result Run(Format format, const std::uint8_t* data, std::size_t size, Bytes& out,
                      std::size_t& used, std::size_t& produced) {
  libdeflate_decompressor& d = Decompressor();
  return format == Format::Gzip ? libdeflate_gzip_decompress_ex(&d, data, size, out.data(),
                                                                out.size(), &used, &produced)
                                : libdeflate_deflate_decompress_ex(&d, data, size, out.data(),
                                                                   out.size(), &used, &produced);
}

// The first guess of the output's size: a gzip stream states it in its last four bytes (a
// sender may lie; the decoder checks it), a raw stream does not.
std::size_t FirstGuess(Format format, const std::uint8_t* data, std::size_t size,
                       std::size_t maxSize) {
  std::size_t guess = size * 4 + 64;
  // A gzip member takes at least 18 bytes, 10 of header and 8 of trailer; anything shorter keeps
  // the general guess.
  if (format == Format::Gzip && size >= 18) {
    const std::uint8_t* t = data + size - 4;
    // The size is stored lowest byte first: 00 10 00 00 reads as 4096.
    guess = std::size_t{t[0]} | std::size_t{t[1]} << 8 | std::size_t{t[2]} << 16 |
            std::size_t{t[3]} << 24;
  }
  // Keeps a large stated size from allocating more than the caller allows.
  return std::min(guess, maxSize);
}

Bytes Inflate(const std::uint8_t* data, std::size_t size, Format format, std::size_t maxSize) {
  Bytes out(FirstGuess(format, data, size, maxSize));
  for (;;) {
    std::size_t used = 0, produced = 0;
    // Each retry decodes from the start of the input again, as nothing carries over from the
    // failed run.
    const libdeflate_result rc = Run(format, data, size, out, used, produced);
    if (rc == LIBDEFLATE_SUCCESS) {
      // A second gzip member after the first counts as trailing bytes too.
      if (used != size) throw CodecError("bytes after the end of the compressed stream");
      out.resize(produced);
      return out;
    }
    // Other results mean damaged or cut-off input, which a larger buffer cannot help.
    if (rc != LIBDEFLATE_INSUFFICIENT_SPACE) break;
    // Checked only after space ran out, so a payload of exactly maxSize still succeeds.
    if (out.size() >= maxSize)
      throw CodecError("payload inflates beyond " + std::to_string(maxSize) + " bytes");
    // A raw stream of 100 bytes starts at 464, then tries 4096, 8192 and so on up to maxSize. The
    // floor also gets a zero guess moving, which doubling alone would not.
    out.resize(std::min(maxSize, std::max<std::size_t>(out.size() * 2, 4096)));
  }
  throw CodecError(format == Format::Gzip ? "not a whole gzip stream"
                                          : "not a whole deflate stream");
}
}  // namespace

Bytes GzipCompress(const std::uint8_t* data, std::size_t size) {
  return Deflate(data, size, Format::Gzip);
}

Bytes GzipDecompress(const std::uint8_t* data, std::size_t size, std::size_t maxSize) {
  return Inflate(data, size, Format::Gzip, maxSize);
}

Bytes DeflateRaw(const std::uint8_t* data, std::size_t size) {
  return Deflate(data, size, Format::Raw);
}

Bytes InflateRaw(const std::uint8_t* data, std::size_t size, std::size_t maxSize) {
  return Inflate(data, size, Format::Raw, maxSize);
}

std::string Base64Encode(const std::uint8_t* data, std::size_t size) {
  // Four characters for each started group of three bytes: 4 bytes need 8. EVP_EncodeBlock also
  // writes a closing zero, which lands on the string's own terminator.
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
  // Checked by hand because EVP_DecodeBlock tolerates white space around the text. An equals sign
  // before the last two places is refused here as well.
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
  // EVP_DecodeBlock counts padding as decoded zero bytes: "TWE=" gives n = 3, and taking off one
  // leaves the 2 real bytes.
  out.resize(static_cast<std::size_t>(n) - padding);
  return out;
}

}  // namespace codec
