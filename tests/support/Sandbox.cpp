/*
 * Replaces the running test program with the sandbox script, which receives the whole original
 * command line, argv[0] included, as its arguments.
 */
#include "support/Sandbox.h"

#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "support/Paths.h"

namespace tessary {

void enterSandbox(char** argv) {
  if (std::getenv("TESSARY_SANDBOX")) return;
  std::string script = sourcePath("scripts/sandbox");
  std::vector<char*> arguments{script.data()};
  for (; *argv; ++argv) arguments.push_back(*argv);
  arguments.push_back(nullptr);
  // execv returns only when it fails, so the throw below needs no check.
  execv(script.c_str(), arguments.data());
  throw std::system_error(errno, std::generic_category(), script);
}

}  // namespace tessary
