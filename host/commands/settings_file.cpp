/*
 * Locates, loads and saves the settings record in the app data folder. Loading and saving both
 * start from settings_file_path, so either one creates a missing folder. Loading answers a failed
 * step with the default record, while saving hands the failure text back to its caller.
 */
#include "commands/settings_file.h"

#include <system_error>

#include "runtime/file_io.h"
#include "runtime/services/command_service.h"

namespace zelvano::commands {

namespace {

constexpr char kFileName[] = "settings.json";

}  // namespace

Result<std::filesystem::path> settings_file_path(const std::filesystem::path& app_data_dir) {
  if (app_data_dir.empty()) return Failure{"unknown path"};
  std::error_code error;
  if (!std::filesystem::exists(app_data_dir, error)) {
    std::filesystem::create_directories(app_data_dir, error);
    if (error) return Failure{runtime::os_error_text(error)};
  }
  return app_data_dir / kFileName;
}

AppSettings load_app_settings(const std::filesystem::path& app_data_dir) {
  const auto path = settings_file_path(app_data_dir);
  if (failure_of(path)) return {};
  const auto content = runtime::read_whole_file(std::get<0>(path));
  // Index 0 holds the bytes that were read. Content that is not valid UTF-8 is dropped here,
  // before it reaches the JSON parser.
  if (content.index() != 0 || !runtime::is_valid_utf8(std::get<0>(content))) return {};
  auto settings = settings_from_text(std::get<0>(content));
  if (failure_of(settings)) return {};
  return std::get<0>(std::move(settings));
}

Result<std::monostate> save_app_settings(const std::filesystem::path& app_data_dir,
                                         const AppSettings& settings) {
  const auto path = settings_file_path(app_data_dir);
  if (auto* failed = failure_of(path)) return *failed;
  const std::string error =
      runtime::write_file_atomically(std::get<0>(path), settings_file_text(settings));
  if (!error.empty()) return Failure{error};
  return std::monostate{};
}

}  // namespace zelvano::commands
