#pragma once
// Command-line options of the runtime: the mode it runs in and its test seams.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zelvano::runtime {

/// How this process runs.
enum class LaunchMode { Window, Serve, Invoke, Help, HelpTest, Version };

/// Fixed so that the page's origin, and with it its stored data, stays the same across runs.
constexpr int kDefaultServePort = 17439;

struct LaunchOptions {
  LaunchMode mode = LaunchMode::Window;
  int port = kDefaultServePort;  // serve mode; 0 picks a free port
  bool dev_server = false;       // load the page from the Vite dev server
  bool host_object = true;       // --no-host-object serves the page as a plain browser sees it
  std::optional<std::filesystem::path> dialog_answers;  // dialogs answer from this queue
  std::optional<std::filesystem::path> record_effects;  // effects are written here, not performed
  bool fail_context = false;                            // the context thread fails (exit 101)
  bool webdriver = false;      // the window's web view may be driven by a WebDriver session
  bool midi_loopback = false;  // MIDI ports are one loopback pair: what is sent comes back
  std::string invoke_name;     // --invoke NAME [JSON]
  std::string invoke_args = "{}";
  std::vector<std::string> argv;  // as started, for a restart
};

/// Parses the command line; an unknown option gives an error text.
struct ParsedOptions {
  LaunchOptions options;
  std::string error;
};
ParsedOptions parse_launch_options(int argc, char** argv);

/// Usage text printed by --help and after an option error: the options a user needs.
std::string usage_text();

/// The test seams, printed by --help-test.
std::string test_usage_text();

}  // namespace zelvano::runtime
