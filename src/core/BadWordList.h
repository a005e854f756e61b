#pragma once

#include <string_view>

// The text of assets/badwords.txt, built into the program so every device has the same list.
extern const std::string_view kBadWordListText;
