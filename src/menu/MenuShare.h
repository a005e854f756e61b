#pragma once

#include <string>

namespace Velmora {

// Shares a text the way this desktop can: it goes to the clipboard, and a toast tells the
// player to paste it. False (with a toast that says so) when the clipboard refused it.
bool ShareText(const std::string& text);

// The menu's invitation to the game; `platforms` says where the game can be had.
std::string GameShareText(const std::string& gameTitle, const std::string& platforms);

}  // namespace Velmora
