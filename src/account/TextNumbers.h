#pragma once

#include <string_view>

namespace account {

// A whole number written as decimal text (white space around it and a leading sign allowed);
// anything else, or a number outside int, reads as 0. This is how every number the backend
// keeps as text is read.
int ParseIntOrZero(std::string_view text);

}  // namespace account
