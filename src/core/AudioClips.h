#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/EnumNames.h"

// The sound effects by name; the clip of a member is the resource "FX/<name>".
// clang-format off
VELMORA_ENUM(AudioClips, ButtonTap, ClickOne, ClickSharp, ClickSoft, ClickSoftLong, ClickTwo,
             CoinJingle, CoinSlide, CoinTick, Ding, LevelLose, LevelWin, MessagePing, Slide,
             SlideFour, SlideOne, SlideSoft, SlideThree, SlideTwo, StockPileComplete,
             VioceTutTurnEnd, VoiceItsYourTurn, VoiceLetsPlay, VoiceYouLostTheGame, VoiceYouWon);
// clang-format on

// The resource path of a clip: "FX/" followed by its name; nothing for a value without a member.
inline std::optional<std::string> AudioClipResourcePath(AudioClips clip) {
  for (const auto& m : enums::kTable<AudioClips>.declared) {
    if (m.value == static_cast<std::int64_t>(clip)) return "FX/" + std::string(m.name);
  }
  return std::nullopt;
}
