/*
 * Turns the command line into app options, builds the sample scene and lets the app's run loop
 * decide the exit code; a headless run is also the one in which the scene plays itself.
 */
#include <iostream>

#include "SampleScene.h"

int main(int argc, char** argv) {
  std::string error;
  auto options = platform::ParseAppOptions(argc, argv, error);
  if (!options) {
    std::cerr << error << "\n" << platform::AppUsage(argv[0]);
    return 2;
  }
  if (options->help) {
    std::cout << platform::AppUsage(argv[0]);
    return 0;
  }
  platform::App app(*options);
  BuildSampleScene(app, options->headless);
  return app.Run();
}
