#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// The password and salt from which the advert-id key is derived. They are settings, read from
// $VELMORA_ADCIPHER_SETTINGS when set, otherwise from assets/settings/adcipher.json:
//   {"password": "<8 characters>", "salt": "<12 bytes in Base64>"}
struct AdCipherSettings {
  std::string password;
  std::vector<std::uint8_t> salt;

  // Throws AdCipherError for a missing or malformed settings file.
  static AdCipherSettings Load();
  static AdCipherSettings Parse(const std::string& json, const std::string& source);
};

class AdCipherError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// AES-256-CBC with PKCS #7 padding under a PBKDF2-HMAC-SHA1 (1,000 rounds) key and IV; the
// plain text is UTF-16LE. Throws AdCipherError for bad Base64, a bad key or bad padding.
std::string DecryptUtf16Base64(const std::string& base64, const AdCipherSettings& settings);
