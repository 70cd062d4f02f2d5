// The command line as a user meets it, through the real binary.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host_process.h"

namespace zelvano {
namespace {

using testing::run_program;

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(LaunchOptions, HelpListsTheUsersOptionsAndKeepsTestOptionsApart) {
  const auto help = run_program({}, {"--help"});
  EXPECT_EQ(help.exit_code, 0);
  // These names must appear in the ordinary help. The seams further down are held to the opposite:
  // absent here and present in the output of --help-test.
  for (const char* option : {"--serve", "--port", "--dev", "--invoke", "--version"}) {
    EXPECT_TRUE(contains(help.out, option)) << option;
  }
  const auto tests = run_program({}, {"--help-test"});
  EXPECT_EQ(tests.exit_code, 0);
  for (const char* seam : {"--no-host-object", "--dialog-answers", "--record-effects",
                           "--fail-context", "--midi-loopback"}) {
    EXPECT_FALSE(contains(help.out, seam)) << seam;
    EXPECT_TRUE(contains(tests.out, seam)) << seam;
  }
}

TEST(LaunchOptions, VersionPrintsTheBuildsVersion) {
  const auto run = run_program({}, {"--version"});
  EXPECT_EQ(run.exit_code, 0);
  // The literals are joined at compile time, so ZELVANO_VERSION must be a string literal.
  // Comparing the whole output also rules out extra lines.
  EXPECT_EQ(run.out, "zelvano " ZELVANO_VERSION "\n");
}

TEST(LaunchOptions, RefusesAPortWithoutServeMode) {
  // A port is refused alone, beside --invoke, and with --serve when it is no number. The last row
  // is an unknown option. All end with exit code 2 and the usage text on stderr.
  const std::vector<std::string> refused[] = {
      {"--port", "5000"},
      {"--invoke", "list_midi_ports", "{}", "--port", "5000"},
      {"--port", "x", "--serve"},
      {"--no-such-option"},
  };
  for (const auto& args : refused) {
    const auto run = run_program({}, args);
    EXPECT_EQ(run.exit_code, 2) << args.front();
    EXPECT_TRUE(contains(run.err, "usage: zelvano")) << run.err;
  }
  EXPECT_TRUE(contains(run_program({}, {"--port", "5000"}).err, "--port is for --serve only"));
}

}  // namespace
}  // namespace zelvano
