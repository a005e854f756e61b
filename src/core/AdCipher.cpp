/*
 * Turns an encrypted advert id into UTF-8 text. Settings come first: Load picks the file and reads
 * it, and Parse checks the password and salt sizes before a decryption can use them.
 * DecryptUtf16Base64 then undoes the Base64, derives the key and IV from those settings, decrypts,
 * and hands the bytes to Utf16LeToUtf8. Failures along the way are raised as AdCipherError, so a
 * caller has one type to catch.
 */
#include "core/AdCipher.h"

#include <openssl/evp.h>

#include <cstdlib>
#include <memory>

#include <nlohmann/json.hpp>

#include "core/AssetPaths.h"
#include "core/Gzip.h"
#include "platform/Utf8Encode.h"
#include "platform/storage/AtomicFile.h"

namespace {

std::string Utf16LeToUtf8(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() % 2) throw AdCipherError("plain text of odd length is not UTF-16");
  std::string out;
  auto unit = [&](std::size_t i) {
    return static_cast<std::uint32_t>(bytes[i] | (bytes[i + 1] << 8));
  };
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    std::uint32_t cp = unit(i);
    // The i + 3 test makes sure both bytes of a second unit exist before unit(i + 2) reads them.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 &&
        unit(i + 2) <= 0xDFFF) {
      // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
      // extra step below skips the low half, which is already used.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
      i += 2;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      // A surrogate without its partner has no UTF-8 form, so the replacement character takes its
      // place.
      cp = 0xFFFD;
    }
    platform::AppendUtf8(out, cp);
  }
  return out;
}

}  // namespace

AdCipherSettings AdCipherSettings::Parse(const std::string& json, const std::string& source) {
  AdCipherSettings s;
  try {
    auto doc = nlohmann::json::parse(json);
    s.password = doc.at("password").get<std::string>();
    s.salt = codec::Base64Decode(doc.at("salt").get<std::string>());
  } catch (const std::exception& e) {
    throw AdCipherError(source + ": " + e.what());
  }
  if (s.password.size() != 8) throw AdCipherError(source + ": the password must have 8 characters");
  if (s.salt.size() != 12) throw AdCipherError(source + ": the salt must be 12 bytes");
  return s;
}

AdCipherSettings AdCipherSettings::Load() {
  const char* overridden = std::getenv("VELMORA_ADCIPHER_SETTINGS");
  // A variable that is set but empty counts as unset.
  std::string path = overridden && *overridden ? overridden : AssetPath("settings/adcipher.json");
  std::string text;
  if (!platform::storage::ReadFile(path, text)) throw AdCipherError(path + " cannot be read");
  return Parse(text, path);
}

std::string DecryptUtf16Base64(const std::string& base64, const AdCipherSettings& settings) {
  std::vector<std::uint8_t> cipher;
  try {
    cipher = codec::Base64Decode(base64);
  } catch (const codec::CodecError& e) {
    throw AdCipherError(e.what());
  }
  // One derivation fills both: bytes 0 to 31 are the AES-256 key, bytes 32 to 47 the IV.
  unsigned char material[48];
  if (PKCS5_PBKDF2_HMAC(settings.password.data(), static_cast<int>(settings.password.size()),
                        settings.salt.data(), static_cast<int>(settings.salt.size()), 1000,
                        EVP_sha1(), sizeof material, material) != 1)
    throw AdCipherError("key derivation failed");
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                      EVP_CIPHER_CTX_free);
  // EVP_DecryptUpdate may write up to one block more than its input, hence the 16 spare bytes.
  std::vector<std::uint8_t> plain(cipher.size() + 16);
  int n1 = 0, n2 = 0;
  // The chain stops at the first failure, so a null context never reaches OpenSSL. The final call
  // checks the padding, and empty input fails there too.
  bool ok =
      ctx &&
      EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, material, material + 32) == 1 &&
      EVP_DecryptUpdate(ctx.get(), plain.data(), &n1, cipher.data(),
                        static_cast<int>(cipher.size())) == 1 &&
      EVP_DecryptFinal_ex(ctx.get(), plain.data() + n1, &n2) == 1;
  if (!ok) throw AdCipherError("the advert id cannot be deciphered (bad key or padding)");
  // Drops the padding and spare room: 32 cipher bytes with 10 of padding give n1 = 16 and n2 = 6,
  // so 22 bytes remain.
  plain.resize(static_cast<std::size_t>(n1 + n2));
  return Utf16LeToUtf8(plain);
}
