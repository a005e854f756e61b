/*
 * Tests the deciphering of ad ids by enciphering known text with OpenSSL and reading it back. It
 * also checks that the current skin decides whether an id is deciphered at all, and that malformed
 * settings are rejected. The skin is global state, so the test that sets it clears it before and
 * after.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdlib>

#include "core/AdCipher.h"
#include "core/Game.h"
#include "core/GameSkins.h"
#include "core/Gzip.h"

namespace {

const AdCipherSettings kSettings{"pass1234", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}};

// Enciphers the way the build data is made: PBKDF2-SHA1 key and IV, AES-256-CBC, UTF-16LE.
std::string Encipher(const std::u16string& plain, const AdCipherSettings& s) {
  // 48 bytes are derived in one go: the first 32 are the AES-256 key, the last 16 the IV.
  unsigned char material[48];
  PKCS5_PBKDF2_HMAC(s.password.data(), static_cast<int>(s.password.size()), s.salt.data(),
                    static_cast<int>(s.salt.size()), 1000, EVP_sha1(), 48, material);
  std::vector<unsigned char> in;
  // Low byte first, as UTF-16LE needs. A character beyond the 16-bit range is already two units
  // here, so it needs no special step.
  for (char16_t c : plain) {
    in.push_back(static_cast<unsigned char>(c & 0xff));
    in.push_back(static_cast<unsigned char>(c >> 8));
  }
  // CBC padding adds at most one block of 16 bytes, so 32 spare bytes are enough.
  std::vector<unsigned char> out(in.size() + 32);
  int n1 = 0, n2 = 0;
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, material, material + 32);
  EVP_EncryptUpdate(ctx, out.data(), &n1, in.data(), static_cast<int>(in.size()));
  EVP_EncryptFinal_ex(ctx, out.data() + n1, &n2);
  EVP_CIPHER_CTX_free(ctx);
  return codec::Base64Encode(out.data(), static_cast<std::size_t>(n1 + n2));
}

TEST(AdCipher, DecipheresAVectorMadeWithOpenSsl) {
  EXPECT_EQ(DecryptUtf16Base64(Encipher(u"ca-app-pub-1234/5678", kSettings), kSettings),
            "ca-app-pub-1234/5678");
  EXPECT_EQ(DecryptUtf16Base64(Encipher(u"caf\u00e9 \U0001F600", kSettings), kSettings), "café 😀");
  AdCipherSettings other = kSettings;
  other.password = "pass1235";
  // Password, salt and text are fixed, so the wrong key yields the same garbled result on every
  // run.
  EXPECT_THROW(DecryptUtf16Base64(Encipher(u"abcdefgh", kSettings), other), AdCipherError);
  EXPECT_THROW(DecryptUtf16Base64("not base64!", kSettings), AdCipherError);
}

TEST(AdCipher, DecryptAdIDFollowsTheSkinSwitch) {
  GameSkinData::SetGameSkin(nullptr);
  // VELMORA_SOURCE_DIR must be set, since a string cannot be built from a null pointer.
  std::string assets = std::string(std::getenv("VELMORA_SOURCE_DIR")) + "/assets";
  auto skins = OvraUiFramework::GameSkins::Load(assets);
  GameSkinData::SetGameSkin(skins);
  ASSERT_TRUE(skins->currentGameData().didEncryptAdIDs());
  EXPECT_EQ(Game::DecryptAdID(skins->currentGameData().androidRewardID()),
            "velmora-rewarded-video");
  EXPECT_EQ(Game::ADSDECRYPTKEY().size(), 8u);
  EXPECT_EQ(Game::DecryptAdID(""), "");

  auto plain = std::make_shared<OvraUiFramework::GameSkins>();
  plain->skins.push_back({std::make_shared<GameData>(), std::make_shared<UIData>()});
  GameSkinData::SetGameSkin(plain);
  // A default GameData does not mark its ids as enciphered, so even text that is no base64 comes
  // back unchanged.
  EXPECT_EQ(Game::DecryptAdID("not base64 at all"), "not base64 at all");
  GameSkinData::SetGameSkin(nullptr);
}

TEST(AdCipher, SettingsMustHaveTheirForm) {
  EXPECT_NO_THROW(
      AdCipherSettings::Parse(R"({"password":"abcdefgh","salt":"AQIDBAUGBwgJCgsM"})", "t"));
  // In order: a password of 5 characters, a salt of 3 bytes instead of 12, no password, and JSON
  // that breaks off.
  for (const char* bad :
       {R"({"password":"short","salt":"AQIDBAUGBwgJCgsM"})",
        R"({"password":"abcdefgh","salt":"AQID"})", R"({"salt":"AQIDBAUGBwgJCgsM"})", "{"}) {
    EXPECT_THROW(AdCipherSettings::Parse(bad, "t"), AdCipherError) << bad;
  }
}

}  // namespace
