#pragma once

#include "platform/app/App.h"

// The engine's sample: draggable cards that snap onto slots, a button that fades a panel in,
// rich text, a scroll list and an input field. With `demo`, it plays itself: one card is
// dragged onto a slot and the panel is opened, so a headless screenshot shows all of it.
void BuildSampleScene(platform::App& app, bool demo);
