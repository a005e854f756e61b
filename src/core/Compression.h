#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/Gzip.h"
#include "core/Nrbf.h"

// The wrapper of every payload between devices in a room: the object in the binary object
// format, gzip-compressed at level 6. Unzip fails with FormatError for anything malformed,
// truncated, oversized or unexpected, and with InvalidCastError for a payload of another type;
// a caller drops such a payload.
namespace Compression {

using Bytes = std::vector<std::uint8_t>;
using FormatError = nrbf::FormatError;
using InvalidCastError = nrbf::InvalidCastError;

template <class T>
Bytes ObjectToByteArray(const T& obj) {
  return nrbf::Write(obj);
}

template <class T>
T ByteArrayToObject(const Bytes& bytes) {
  return nrbf::Read<T>(bytes.data(), bytes.size());
}

template <class T>
Bytes Zip(const T& obj) {
  Bytes raw = ObjectToByteArray(obj);
  return codec::GzipCompress(raw.data(), raw.size());
}

Bytes Gunzip(const Bytes& bytes);

template <class T>
T Unzip(const Bytes& bytes) {
  return ByteArrayToObject<T>(Gunzip(bytes));
}

// Unzip for a receiver that drops what it cannot read: logs why and yields nothing.
void LogDropped(const std::string& why);
template <class T>
std::optional<T> TryUnzip(const Bytes& bytes) {
  try {
    return Unzip<T>(bytes);
  } catch (const std::exception& e) {
    LogDropped(e.what());
    return std::nullopt;
  }
}

template <class T>
std::size_t GetObjectSize(const T& obj) {
  return ObjectToByteArray(obj).size();
}

// Copies source to destination in 4 KiB blocks until the source ends.
void CopyTo(std::istream& source, std::ostream& destination);

// UTF-8 text through gzip level 6, and back (named apart from Zip<T>, which writes an object).
Bytes ZipText(std::string_view text);
std::string UnzipText(const Bytes& bytes);

// UTF-8 text as a raw deflate stream in Base64, and back.
std::string Compress(std::string_view text);
std::string Decompress(std::string_view base64);

// Two upper-case hexadecimal digits per byte.
std::string ByteArrayToString(const Bytes& bytes);

}  // namespace Compression
