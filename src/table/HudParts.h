#pragma once

#include "platform/math/Vector.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "ui/UiParts.h"

namespace Velmora::Hud {

// The game scene's panels use the framework's parts.
using UiLook::ButtonKind;
using UiLook::Card;
using UiLook::Coin;
using UiLook::kCardFace;
using UiLook::kMuted;
using UiLook::kRowHighlight;
using UiLook::kRowTint;
using UiLook::RoundButton;
using UiLook::Shade;
using UiLook::TextButton;
using UiLook::TickBox;

// One colour per seat, in seat order.
platform::Color SeatColor(int seat);
// An avatar in a ring of the seat's colour; returns the image that shows the picture.
platform::Image* AvatarBadge(platform::RectTransform* parent, float diameter, int seat);

}  // namespace Velmora::Hud
