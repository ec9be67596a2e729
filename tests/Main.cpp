/*
 * Runs the test suite, sandboxed where configured, with SIGPIPE ignored while tests run.
 */
#include <gmock/gmock.h>

#include <csignal>

#include "support/Sandbox.h"

int main(int argc, char** argv) {
  if (TESSARY_SANDBOXED) tessary::enterSandbox(argv);
  std::signal(SIGPIPE, SIG_IGN);
  testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
