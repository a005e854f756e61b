#pragma once

namespace OvraUiFramework {

enum class Orientation { Landscape = 0, portrait = 1 };

// The reference-height classes a canvas is scaled for.
enum class AspectClass {
  Eighteen_X_Nine,
  Sixteen_X_Nine,
  Sixteen_X_Ten,
  Four_X_Three,
  Three_X_Two
};

// The class of a screen of `aspect` (width over height), read to two decimals cut toward zero.
AspectClass ClassifyAspect(Orientation orientation, double aspect);

}  // namespace OvraUiFramework
