#pragma once
// Where the window's web view keeps the page's stored documents: beside the app data folder,
// out of reach of the page's file calls (which may name anything inside app data).

#include <filesystem>
#include <string>

namespace zelvano::runtime {

/// The web view's storage folder for an app data folder: "<app data>.webview" beside it.
std::filesystem::path webview_storage_dir(const std::filesystem::path& app_data_dir);

/// The folder earlier versions kept it in: "<app data>/webview".
std::filesystem::path legacy_webview_storage_dir(const std::filesystem::path& app_data_dir);

/// The folder the web view is to use, with its stored documents moved out of the app data
/// folder first where they still sit there: copied whole into a staging folder, switched in
/// with one rename, and only then removed from the old place. When anything fails, the
/// copy is dropped and the old folder (untouched) is used, with the reason in `warning`; the
/// next start tries again. Once moved, calling again changes nothing.
std::filesystem::path settle_webview_storage(const std::filesystem::path& app_data_dir,
                                             std::string& warning);

}  // namespace zelvano::runtime
