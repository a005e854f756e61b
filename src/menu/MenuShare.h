#pragma once

#include <string>

namespace Velmora {

// Shares a text the way this desktop can: it goes to the clipboard, and a toast tells the
// player to paste it. False (with a toast that says so) when the clipboard refused it.
bool ShareText(const std::string& text);

}  // namespace Velmora
