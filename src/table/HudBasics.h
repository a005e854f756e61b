#pragma once

#include <string>

#include "core/LKeys.h"
#include "platform/Runtime.h"
#include "platform/ui/Text.h"
#include "ui/UILocalization.h"

// What the game scene's panels share: their texts and their clock.
namespace Velmora::Hud {

// The text of a key in the current language.
inline std::string Loc(LKeys key) {
  return OvraUiFramework::UILocalization::text(key);
}

// The engine's unscaled time: it only moves forward, whatever the wall clock does, so a time
// away measured on it is never negative.
inline double MonotonicNow() {
  return platform::CurrentClock().unscaledTime();
}

// One second of a countdown: "<key's text> <seconds>...", the label swelling to `pulse` and back
// within the second, and a coin tick.
void CountdownStep(platform::Text* label, LKeys key, int secondsLeft, float pulse);

}  // namespace Velmora::Hud
