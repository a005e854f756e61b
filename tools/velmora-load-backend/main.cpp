// velmora-load-backend: the backend load on its own (see BackendLoad.cpp for the options).

#include "BackendLoad.h"

int main(int argc, char** argv) {
  return RunBackendLoad(std::vector<std::string>(argv + 1, argv + argc));
}
