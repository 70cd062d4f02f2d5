/*
 * Turns the command line into a LaunchOptions value plus an error text, and holds the two help
 * texts. Arguments are read left to right, and the first error ends the loop, leaving the options
 * only partly filled, so a caller should look at the error first. Each mode option overwrites the
 * mode set before it, so the last one wins.
 */
#include "runtime/launch_options.h"

#include <charconv>

namespace zelvano::runtime {

namespace {

// Writes port only on success, so a refused text such as "80a" or "70000" leaves the earlier value
// in place.
bool parse_port(const std::string& text, int& port) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 0 || value > 65535) {
    return false;
  }
  port = value;
  return true;
}

}  // namespace

std::string usage_text() {
  // The default port is joined in from the constant, so the text follows when the constant
  // changes.
  return "usage: zelvano [--serve [--port N]] [--dev] [--invoke NAME [JSON]]\n"
         "  (no option)        open the window (needs a display)\n"
         "  --serve            serve the page on http://127.0.0.1:PORT/ instead of a window\n"
         "  --port N           port for --serve (default " +
         std::to_string(kDefaultServePort) +
         "; 0 picks a free one)\n"
         "  --dev              load the page from the development server at 127.0.0.1:5173\n"
         "  --invoke NAME JSON run one host command, print its reply, and exit\n"
         "  --version          print the version and exit\n"
         "  --help             print this text; --help-test lists the options for tests\n";
}

std::string test_usage_text() {
  return "test options of zelvano (for automated tests; a user needs none of them):\n"
         "  --no-host-object   serve the page without the host object\n"
         "  --dialog-answers F file dialogs and message boxes answer from the JSON queue in F\n"
         "  --record-effects F links, notifications, restarts and installers are written to F\n"
         "  --fail-context     make building the application context fail\n"
         "  --webdriver        let a WebDriver session (WebKitWebDriver) drive the window's page\n"
         "  --midi-loopback    MIDI offers one port pair; what is sent to it comes back as input\n";
}

ParsedOptions parse_launch_options(int argc, char** argv) {
  ParsedOptions parsed;
  LaunchOptions& options = parsed.options;
  options.argv.assign(argv, argv + argc);
  // Takes the next argument as the value and moves i past it, whatever it looks like: "--port
  // --serve" reports "--serve" as an invalid port. When nothing follows, it sets the error that
  // stops the loop.
  auto value_of = [&](int& i, const std::string& flag) -> std::optional<std::string> {
    if (i + 1 >= argc) {
      parsed.error = flag + " needs a value";
      return std::nullopt;
    }
    return std::string(argv[++i]);
  };
  bool port_given = false;
  for (int i = 1; i < argc && parsed.error.empty(); ++i) {
    const std::string arg = argv[i];
    if (arg == "--serve") {
      options.mode = LaunchMode::Serve;
    } else if (arg == "--port") {
      port_given = true;
      if (auto value = value_of(i, arg); value && !parse_port(*value, options.port)) {
        parsed.error = "invalid port: " + *value;
      }
    } else if (arg == "--dev") {
      options.dev_server = true;
    } else if (arg == "--no-host-object") {
      options.host_object = false;
    } else if (arg == "--dialog-answers") {
      if (auto value = value_of(i, arg)) options.dialog_answers = *value;
    } else if (arg == "--record-effects") {
      if (auto value = value_of(i, arg)) options.record_effects = *value;
    } else if (arg == "--fail-context") {
      options.fail_context = true;
    } else if (arg == "--webdriver") {
      options.webdriver = true;
    } else if (arg == "--midi-loopback") {
      options.midi_loopback = true;
    } else if (arg == "--invoke") {
      if (auto value = value_of(i, arg)) {
        options.mode = LaunchMode::Invoke;
        options.invoke_name = *value;
        // The JSON is optional, and without it invoke_args keeps its "{}". Any argument after the
        // name is taken as the JSON, so further options belong before --invoke or after both
        // values.
        if (i + 1 < argc) options.invoke_args = argv[++i];
      }
    } else if (arg == "--help" || arg == "-h") {
      options.mode = LaunchMode::Help;
    } else if (arg == "--help-test") {
      options.mode = LaunchMode::HelpTest;
    } else if (arg == "--version") {
      options.mode = LaunchMode::Version;
    } else {
      parsed.error = "unknown option: " + arg;
    }
  }
  // Checked after the loop because --port may come before --serve. The help and version modes let
  // a needless --port pass.
  if (parsed.error.empty() && port_given &&
      (options.mode == LaunchMode::Window || options.mode == LaunchMode::Invoke)) {
    parsed.error = "--port is for --serve only";
  }
  return parsed;
}

}  // namespace zelvano::runtime
