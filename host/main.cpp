// norvix-qa: the stand-in QA host program (see host/HostCommand.h).
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "host/HostCommand.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return QAHost::RunHostCommand(args, QAHost::THostStreams{std::cout, std::cerr, isatty(STDERR_FILENO) == 1});
}
