#pragma once

#include "platform/ui/RectTransform.h"

namespace Velmora {

class GameAssetsReference;

// Builds one card object under `parent`: the face with its plate, window and rank symbols, the
// back, the outline and the debug marker, carrying a UICard. The card pool's factory.
platform::RectTransform* BuildCardObject(platform::RectTransform* parent,
                                         const GameAssetsReference& assets);

}  // namespace Velmora
