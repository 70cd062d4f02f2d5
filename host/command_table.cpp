/*
 * Turns one call from the page into a reply. dispatch_command looks the name up in a table built
 * on first use and runs the handler with the call and a CommandArguments wrapped round its
 * payload. The handlers that take arguments share one shape: fetch the argument, answer with an
 * error reply at the first failure, then pass the value to the function in commands that does the
 * work and wrap its result. The handlers keep no state of their own; what outlives a call lies
 * under the app data directory.
 */
#include "command_table.h"

#include <functional>
#include <map>
#include <string_view>

#include "commands/arguments.h"
#include "commands/audio_file.h"
#include "commands/library_scan.h"
#include "commands/metadata.h"
#include "commands/outputs.h"
#include "commands/settings_file.h"
#include "runtime/file_io.h"

namespace zelvano {

namespace {

using commands::CommandArguments;
using commands::Failure;
using commands::failure_of;
using runtime::Reply;

using Command = std::function<Reply(const runtime::CommandCall&, const CommandArguments&)>;

Reply rejected(const Failure& failure) { return Reply::error(failure.text); }

Reply read_text_file(const runtime::CommandCall&, const CommandArguments& args) {
  const auto path = args.path("path");
  if (auto* failed = failure_of(path)) return rejected(*failed);
  auto content = runtime::read_whole_file(std::get<std::string>(path));
  // The result is told apart by position: 0 holds the content, 1 the error text.
  if (content.index() == 1) return Reply::error(std::get<1>(content));
  // The check covers the whole content before any of it is sent, so one bad byte refuses the file
  // and no partial or repaired text reaches the page.
  if (!runtime::is_valid_utf8(std::get<0>(content))) {
    return Reply::error("stream did not contain valid UTF-8");
  }
  return Reply::json(std::get<0>(std::move(content)));
}

Reply read_audio_file(const runtime::CommandCall&, const CommandArguments& args) {
  const auto path = args.path("path");
  if (auto* failed = failure_of(path)) return rejected(*failed);
  auto file = commands::read_audio_file(std::get<std::string>(path));
  if (auto* failed = failure_of(file)) return rejected(*failed);
  return Reply::file(std::get<0>(std::move(file)));
}

Reply get_app_settings(const runtime::CommandCall& call, const CommandArguments&) {
  // The settings arrive as finished JSON text, hence json_text; json is for values still to be
  // encoded.
  return Reply::json_text(
      commands::settings_reply_text(commands::load_app_settings(call.app.app_data_dir())));
}

Reply save_app_settings(const runtime::CommandCall& call, const CommandArguments& args) {
  const auto value = args.member("settings");
  if (auto* failed = failure_of(value)) return rejected(*failed);
  // The pointer leads into the call's payload, so it holds only while the call does. Parsing comes
  // before saving, so settings that fail to parse leave the stored ones untouched.
  auto settings = commands::settings_from_json(*std::get<const nlohmann::json*>(value));
  // The parser gives only a reason; invalid puts the key and command in front, as in "invalid args
  // `settings` for command `save_app_settings`: <reason>".
  if (auto* failed = failure_of(settings)) return rejected(args.invalid("settings", failed->text));
  const auto saved = commands::save_app_settings(call.app.app_data_dir(),
                                                 std::get<commands::AppSettings>(settings));
  if (auto* failed = failure_of(saved)) return rejected(*failed);
  return Reply::json(nullptr);
}

Reply scan_audio_folder(const runtime::CommandCall& call, const CommandArguments& args) {
  const auto path = args.path("path");
  if (auto* failed = failure_of(path)) return rejected(*failed);
  auto reply = commands::scan_audio_folder_json(std::get<std::string>(path),
                                                call.app.app_data_dir() / "covers");
  if (auto* failed = failure_of(reply)) return rejected(*failed);
  // The reply covers a whole folder and can be large, so the text is moved rather than copied.
  return Reply::json_text(std::get<std::string>(std::move(reply)));
}

Reply get_audio_metadata(const runtime::CommandCall&, const CommandArguments& args) {
  const auto path = args.path("path");
  if (auto* failed = failure_of(path)) return rejected(*failed);
  const auto metadata = commands::get_audio_metadata(std::get<std::string>(path));
  if (auto* failed = failure_of(metadata)) return rejected(*failed);
  return Reply::json_text(commands::audio_metadata_json(std::get<0>(metadata)));
}

/// The command table; names match exactly, letter case included.
const std::map<std::string_view, Command>& command_table() {
  // Initialising a function's static is thread-safe, which matters because file-reading commands
  // run beside the others. The keys are views of string literals, so they stay valid for the life
  // of the program.
  static const std::map<std::string_view, Command> kTable = {
      {"force_exit",
       [](const runtime::CommandCall& call, const CommandArguments&) -> Reply {
         // The operator's last edit must survive the quit.
         call.app.exit_after_flush(0);
       }},
      {"read_text_file", read_text_file},
      {"read_audio_file", read_audio_file},
      {"list_midi_ports",
       [](const runtime::CommandCall&, const CommandArguments&) {
         return Reply::json(commands::list_midi_ports());
       }},
      {"get_app_settings", get_app_settings},
      {"save_app_settings", save_app_settings},
      {"scan_audio_folder", scan_audio_folder},
      {"get_audio_metadata", get_audio_metadata},
      {"list_audio_outputs",
       [](const runtime::CommandCall&, const CommandArguments&) {
         return Reply::json(commands::list_audio_outputs());
       }},
  };
  return kTable;
}

}  // namespace

std::set<std::string, std::less<>> file_reading_commands() {
  // These names must be spelled as in the command table; nothing ties the two lists together.
  return {"read_text_file", "read_audio_file"};
}

std::optional<runtime::Reply> dispatch_command(const runtime::CommandCall& call) {
  const auto& table = command_table();
  const auto command = table.find(call.name);
  if (command == table.end()) return std::nullopt;
  // CommandArguments keeps a view of the name and a reference to the payload. The temporary lives
  // until the handler returns, so a handler must not store it for later work.
  return command->second(call, CommandArguments(call.name, call.payload));
}

}  // namespace zelvano
