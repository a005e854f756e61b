#pragma once

#include <string>
#include <vector>

// Runs the backend load with the given options (without the program name) and returns the
// exit status: 0 when every balance came out exact.
int RunBackendLoad(const std::vector<std::string>& args);
