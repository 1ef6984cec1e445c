// The process entry of `tracker`.
#include <iostream>
#include <string>
#include <vector>

#include "shell/tracker_main.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return tracker::shell::trackerMain(args, std::cout, std::cerr);
}
