#pragma once

#include <cstddef>
#include <string>

namespace server::net {

// Random bytes from the system's generator, as lower-case hex (2 characters per byte). Throws
// when the generator fails: nothing that names or guards anything is made from less.
std::string RandomHex(std::size_t bytes);

}  // namespace server::net
