#pragma once

#include <string>

namespace server::backend {

// Random bytes from the system's generator, as lower-case hex (2 characters per byte).
std::string RandomHex(std::size_t bytes);
// SHA-256 of text as lower-case hex: tickets are stored only in this form.
std::string Sha256Hex(const std::string& text);

}  // namespace server::backend
