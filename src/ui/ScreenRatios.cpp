#include "ui/ScreenRatios.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <span>

namespace OvraUiFramework {
namespace {

struct Row {
  std::initializer_list<int> hundredths;
  AspectClass cls;
};

// 1.5 is the landscape 3:2 screen; 0.81 never occurs in landscape but is kept as it was.
const Row kLandscape[] = {
    {{133}, AspectClass::Four_X_Three},
    {{81, 150}, AspectClass::Three_X_Two},
};
const Row kPortrait[] = {
    {{42, 43, 44, 45, 46, 47, 48, 49, 50, 52}, AspectClass::Eighteen_X_Nine},
    {{60, 61, 62, 63}, AspectClass::Sixteen_X_Ten},
    {{66}, AspectClass::Three_X_Two},
    {{74, 75}, AspectClass::Four_X_Three},
};

}  // namespace

AspectClass ClassifyAspect(Orientation orientation, double aspect) {
  // A tiny nudge so that 0.56 stored as 0.55999... still reads 0.56.
  const int k = static_cast<int>(std::trunc(aspect * 100 + 1e-6));
  const auto rows = orientation == Orientation::Landscape ? std::span<const Row>(kLandscape)
                                                          : std::span<const Row>(kPortrait);
  for (const auto& row : rows) {
    if (std::find(row.hundredths.begin(), row.hundredths.end(), k) != row.hundredths.end()) {
      return row.cls;
    }
  }
  return AspectClass::Sixteen_X_Nine;
}

}  // namespace OvraUiFramework
