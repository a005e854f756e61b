#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

// The sound effects by name; the clip of a member is the resource "FX/<name>".
enum class AudioClips {
  ButtonTap,
  ClickOne,
  ClickSharp,
  ClickSoft,
  ClickSoftLong,
  ClickTwo,
  CoinJingle,
  CoinSlide,
  CoinTick,
  Ding,
  LevelLose,
  LevelWin,
  MessagePing,
  Slide,
  SlideFour,
  SlideOne,
  SlideSoft,
  SlideThree,
  SlideTwo,
  StockPileComplete,
  VioceTutTurnEnd,
  VoiceItsYourTurn,
  VoiceLetsPlay,
  VoiceYouLostTheGame,
  VoiceYouWon,
};

inline constexpr std::array<std::string_view, 25> kAudioClipNames = {
    "ButtonTap",  "ClickOne",  "ClickSharp", "ClickSoft",         "ClickSoftLong",
    "ClickTwo",   "CoinJingle", "CoinSlide", "CoinTick",          "Ding",
    "LevelLose",  "LevelWin",  "MessagePing", "Slide",            "SlideFour",
    "SlideOne",   "SlideSoft", "SlideThree", "SlideTwo",          "StockPileComplete",
    "VioceTutTurnEnd", "VoiceItsYourTurn", "VoiceLetsPlay", "VoiceYouLostTheGame", "VoiceYouWon",
};

// An unknown value (a cast from a bad number) has no name.
constexpr std::optional<std::string_view> AudioClipName(AudioClips clip) {
  const auto i = static_cast<std::size_t>(clip);
  if (i >= kAudioClipNames.size()) return std::nullopt;
  return kAudioClipNames[i];
}

// The resource path of a clip: "FX/" followed by its name.
inline std::optional<std::string> AudioClipResourcePath(AudioClips clip) {
  const auto name = AudioClipName(clip);
  if (!name) return std::nullopt;
  return "FX/" + std::string(*name);
}
