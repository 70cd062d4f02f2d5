#pragma once
// settings.json in the app data folder: read without ever failing, saved in one piece.

#include <filesystem>
#include <variant>

#include "commands/result.h"
#include "commands/settings_format.h"

namespace zelvano::commands {

/// The settings file inside the app data folder, creating the folder when it is missing.
Result<std::filesystem::path> settings_file_path(const std::filesystem::path& app_data_dir);

/// The stored record; the default record when the file is missing, unreadable or malformed.
AppSettings load_app_settings(const std::filesystem::path& app_data_dir);

/// Replaces the file with the record. A crash while saving leaves the old file whole.
Result<std::monostate> save_app_settings(const std::filesystem::path& app_data_dir,
                                         const AppSettings& settings);

}  // namespace zelvano::commands
