/*
 * Finds --backend anywhere among the arguments and passes the others, in order and without the
 * program name, to the backend load.
 */
#include "BackendMode.h"

#include <string>
#include <vector>

#include "BackendLoad.h"

bool IsBackendMode(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--backend") return true;
  }
  return false;
}

int RunBackendMode(int argc, char** argv) {
  std::vector<std::string> rest;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) != "--backend") rest.emplace_back(argv[i]);
  }
  return RunBackendLoad(rest);
}
