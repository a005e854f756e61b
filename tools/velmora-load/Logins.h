#pragma once

#include <string>
#include <vector>

// Session tickets for the simulated players: backend logins by custom id, or the server's
// test-only ticket route when the server runs with --dev-tickets.
std::vector<std::string> LogIn(const std::string& host, const std::string& port,
                               const std::string& prefix, int count, const std::string& mode,
                               int threads);
