#pragma once
// Installing a verified update package: unpacked beside the current installation, then swapped
// in with a rename, so a failure at any step leaves the running installation as it was.

#include <filesystem>
#include <string>

namespace zelvano::runtime::updater {

/// The list, in the installation folder, of the top-level names the installation holds.
inline constexpr const char* kInstallationList = ".zelvano-installation";

/// The outcome of an install: empty error on success.
struct InstallResult {
  std::string error;
  bool ok() const { return error.empty(); }
};

/// Replaces the folder that holds `program` with the contents of `package` (a tar archive,
/// compressed or not, whose top level is the installation folder's contents and which holds a
/// file of the program's name). The folder must hold only the installation: the program and
/// what the installation list names; otherwise the install is refused and nothing is touched.
/// Set-user-ID and set-group-ID bits of the package's files are dropped. Only call it with a
/// package whose signature has verified.
InstallResult install_package(const std::filesystem::path& package,
                              const std::filesystem::path& program);

}  // namespace zelvano::runtime::updater
