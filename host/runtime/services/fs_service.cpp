// File access for the page, limited to the app data folder and what the user picked in a
// file dialog. Every path is checked before anything touches the disk.

#include <sys/stat.h>

#include <chrono>
#include <filesystem>

#include "runtime/app.h"
#include "runtime/file_io.h"
#include "runtime/services/command_service.h"
#include "runtime/services/core_services.h"

namespace zelvano::runtime {

namespace {

namespace fs = std::filesystem;

/// The checked, normalised path of a call's argument; refuses with "forbidden path: <raw>".
fs::path checked_path(const ServiceCall& call, std::string_view key) {
  // Kept exactly as the page sent it, so that a refusal quotes the page's own text.
  const std::string raw = required_string(call_args(call), key);
  auto allowed = check_path(call.grant, call.app.file_scope(), call.app.app_data_dir(), raw);
  // Throwing lets handlers use checked_path inside an expression: no file call after it runs, and
  // CommandService::call makes the rejection.
  if (!allowed) throw ArgumentError(forbidden_path_text(raw));
  return *allowed;
}

// Success has no value of its own, so the page receives null.
Reply done_or_error(const std::error_code& error) {
  return error ? Reply::error(os_error_text(error)) : Reply::json(nullptr);
}

// The write helpers report failure as text, and an empty text means success.
Reply write_or_error(const std::string& error) {
  return error.empty() ? Reply::json(nullptr) : Reply::error(error);
}

// Milliseconds with the fraction kept: 2 s and 500,000 ns give 2000.0 + 0.5 = 2000.5.
double millis(const struct timespec& time) {
  return static_cast<double>(time.tv_sec) * 1000.0 + static_cast<double>(time.tv_nsec) / 1e6;
}

// With follow_links the target is described, so isSymlink is false; without it a link describes
// itself, even when its target is gone.
Reply stat_reply(const fs::path& path, bool follow_links) {
  struct stat info {};
  const int result = follow_links ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info);
  if (result != 0) return Reply::error(os_error_text(errno));
  // "readonly" looks at the owner's write bit alone: mode 0444 gives true, 0644 gives false,
  // whichever user the host runs as.
  return Reply::json({{"isFile", S_ISREG(info.st_mode)},
                      {"isDirectory", S_ISDIR(info.st_mode)},
                      {"isSymlink", S_ISLNK(info.st_mode)},
                      {"size", static_cast<std::uint64_t>(info.st_size)},
                      {"mtime", millis(info.st_mtim)},
                      {"atime", millis(info.st_atim)},
                      {"birthtime", nullptr},
                      {"readonly", (info.st_mode & S_IWUSR) == 0}});
}

Reply read_file(const ServiceCall& call) {
  auto content = read_whole_file(checked_path(call, "path"));
  // The result holds either the content (index 0) or an error text (index 1).
  if (content.index() == 1) return Reply::error(std::get<1>(content));
  const std::string& bytes = std::get<0>(content);
  return Reply::bytes(Bytes(bytes.begin(), bytes.end()));
}

Reply read_text_file(const ServiceCall& call) {
  auto content = read_whole_file(checked_path(call, "path"));
  if (content.index() == 1) return Reply::error(std::get<1>(content));
  // Checked before the text goes into JSON, whose strings must be UTF-8; the library throws when
  // it serialises anything else.
  if (!is_valid_utf8(std::get<0>(content))) {
    return Reply::error("stream did not contain valid UTF-8");
  }
  return Reply::json(std::get<0>(content));
}

// Shared last step of both write commands. The path is checked here, before either helper is
// called, and "append" chooses between adding to the file and replacing its content.
Reply write_content(const ServiceCall& call, std::string_view content) {
  const fs::path path = checked_path(call, "path");
  const auto& args = call_args(call);
  if (optional_flag(args, "options", "append"))
    return write_or_error(append_to_file(path, content));
  return write_or_error(write_file_atomically(path, content));
}

Reply write_file(const ServiceCall& call) {
  // In a raw call the body is the file content, while path and options come from the separate
  // arguments that call_args picks.
  if (call.payload.is_raw()) return write_content(call, call.payload.bytes());
  const auto& args = call_args(call);
  if (!args.contains("data") || !args["data"].is_array()) {
    throw ArgumentError("missing required argument `data`");
  }
  // An element that is not a number, such as a string, throws a JSON exception, which the page
  // sees as "invalid arguments".
  const auto bytes = args["data"].get<std::vector<std::uint8_t>>();
  // The view points into `bytes`, which stays alive until write_content returns.
  return write_content(call,
                       std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

Reply write_text_file(const ServiceCall& call) {
  return write_content(call, required_string(call_args(call), "data"));
}

Reply make_directory(const ServiceCall& call) {
  const fs::path path = checked_path(call, "path");
  std::error_code error;
  if (optional_flag(call_args(call), "options", "recursive")) {
    fs::create_directories(path, error);
  } else if (!fs::create_directory(path, error) && !error) {
    // create_directory returns false without an error when the directory already exists, so the
    // failure is set by hand. The recursive form accepts an existing directory as success.
    error = std::make_error_code(std::errc::file_exists);
  }
  return done_or_error(error);
}

Reply read_directory(const ServiceCall& call) {
  std::error_code error;
  nlohmann::json entries = nlohmann::json::array();
  // Opening and stepping share one error code. A failure in either ends the loop, and the page
  // gets the error rather than a partial list.
  for (fs::directory_iterator it(checked_path(call, "path"), error), end; !error && it != end;
       it.increment(error)) {
    // Kept apart from `error`, so an entry that vanishes during the scan reads as false and does
    // not end the listing. The first two tests follow links: a link to a file has both isFile and
    // isSymlink true.
    std::error_code ignored;
    // The page could not name such an entry back to us; the folder scan skips them too.
    const std::string name = it->path().filename().string();
    if (!is_valid_utf8(name)) continue;
    entries.push_back({{"name", name},
                       {"isFile", it->is_regular_file(ignored)},
                       {"isDirectory", it->is_directory(ignored)},
                       {"isSymlink", it->is_symlink(ignored)}});
  }
  return error ? Reply::error(os_error_text(error)) : Reply::json(std::move(entries));
}

Reply remove_path(const ServiceCall& call) {
  const fs::path path = checked_path(call, "path");
  std::error_code error;
  if (optional_flag(call_args(call), "options", "recursive")) {
    fs::remove_all(path, error);
  } else if (!fs::remove(path, error) && !error) {
    // remove returns false without an error when nothing was there, which is reported as a missing
    // file. remove_all counts a missing path as success, so a recursive removal can be repeated.
    error = std::make_error_code(std::errc::no_such_file_or_directory);
  }
  return done_or_error(error);
}

}  // namespace

std::unique_ptr<Service> make_fs_service() {
  std::map<std::string, CommandService::Handler, std::less<>> commands = {
      {"read_file", read_file},
      {"read_text_file", read_text_file},
      {"write_file", write_file},
      {"write_text_file", write_text_file},
      {"mkdir", make_directory},
      {"read_dir", read_directory},
      {"remove", remove_path},
      {"exists",
       [](const ServiceCall& call) {
         std::error_code error;
         // The overload taking an error code does not throw; a lookup that fails answers false.
         return Reply::json(fs::exists(checked_path(call, "path"), error));
       }},
      {"stat",
       [](const ServiceCall& call) { return stat_reply(checked_path(call, "path"), true); }},
      {"lstat",
       [](const ServiceCall& call) { return stat_reply(checked_path(call, "path"), false); }},
      {"rename",
       [](const ServiceCall& call) {
         std::error_code error;
         // Both paths are checked while the arguments are evaluated, so a refusal of either one
         // leaves the disk untouched.
         fs::rename(checked_path(call, "oldPath"), checked_path(call, "newPath"), error);
         return done_or_error(error);
       }},
      {"copy_file",
       [](const ServiceCall& call) {
         std::error_code error;
         // Without overwrite_existing, a target that already exists would be an error.
         fs::copy_file(checked_path(call, "fromPath"), checked_path(call, "toPath"),
                       fs::copy_options::overwrite_existing, error);
         return done_or_error(error);
       }},
  };
  return std::make_unique<CommandService>("fs", std::move(commands));
}

}  // namespace zelvano::runtime
