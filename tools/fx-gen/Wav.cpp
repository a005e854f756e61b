/*
 * Converts between a Sound and 16-bit PCM WAV bytes, with the whole file held in one string in
 * both directions. WriteWav emits a fixed 44-byte header and then the samples, while ReadWav walks
 * the chunks after the RIFF header until it has met a format and then data. The small Put and Get
 * helpers fix the byte order as little-endian, whatever the machine.
 */
#include "Wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace fxgen {
namespace {

void Put16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}
void Put32(std::string& out, std::uint32_t v) {
  Put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
  Put16(out, static_cast<std::uint16_t>(v >> 16));
}
std::uint32_t Get32(const std::string& s, std::size_t at) {
  std::uint32_t v = 0;
  // Without the unsigned char cast, bytes from 0x80 up would be sign-extended where char is signed
  // and spoil the higher bits.
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
  return v;
}
std::uint16_t Get16(const std::string& s, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(s[at]) |
                                    (static_cast<unsigned char>(s[at + 1]) << 8));
}

}  // namespace

bool WriteWav(const std::string& path, const Sound& sound) {
  const auto dataBytes = static_cast<std::uint32_t>(sound.samples.size() * 2);
  std::string out = "RIFF";
  // The RIFF size leaves out the first 8 bytes of the file: 44 header bytes less 8 is 36.
  Put32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, static_cast<std::uint32_t>(sound.rate));
  Put32(out, static_cast<std::uint32_t>(sound.rate * 2));
  Put16(out, 2);
  Put16(out, 16);
  out += "data";
  Put32(out, dataBytes);
  for (float s : sound.samples) {
    const float c = std::clamp(s, -1.0f, 1.0f);
    Put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(c * 32767.0f))));
  }
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(out.data(), static_cast<std::streamsize>(out.size()));
  return static_cast<bool>(f);
}

std::optional<Sound> ReadWav(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  const std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (s.size() < 12 || s.compare(0, 4, "RIFF") != 0 || s.compare(8, 4, "WAVE") != 0) return {};
  Sound sound;
  int channels = 0;
  int bits = 0;
  for (std::size_t at = 12; at + 8 <= s.size();) {
    const std::string id = s.substr(at, 4);
    // Streaming writers leave a placeholder size: take what the file holds.
    const std::size_t size = std::min<std::size_t>(Get32(s, at + 4), s.size() - at - 8);
    const std::size_t body = at + 8;
    if (id == "fmt " && size >= 16) {
      if (Get16(s, body) != 1) return {};
      channels = Get16(s, body + 2);
      sound.rate = static_cast<int>(Get32(s, body + 4));
      bits = Get16(s, body + 14);
    } else if (id == "data") {
      // The format has to come first: a data chunk ahead of it finds channels still 0 and is
      // refused.
      if (channels < 1 || bits != 16) return {};
      const std::size_t frame = static_cast<std::size_t>(channels) * 2;
      for (std::size_t i = body; i + frame <= body + size; i += frame) {
        sound.samples.push_back(static_cast<std::int16_t>(Get16(s, i)) / 32768.0f);
      }
      return sound;
    }
    // Chunks are padded to an even length: a size of 5 moves on by 6.
    at = body + size + (size & 1);
  }
  return {};
}

}  // namespace fxgen
