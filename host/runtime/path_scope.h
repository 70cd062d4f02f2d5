#pragma once
// File-service path checks: normalisation, scope patterns and the scopes file dialogs add.

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/acl.h"

namespace zelvano::runtime {

/// Makes a path absolute, removes "." and "..", and resolves symbolic links of the part that
/// exists, so that a link or ".." cannot step out of a scope.
std::filesystem::path normalize_path(const std::filesystem::path& raw);

/// True when a normalised path matches a scope pattern such as "$APPDATA/**", with the
/// variable replaced by the app data folder. "/*" is one level, "/**" any depth, no suffix
/// the folder itself.
bool scope_pattern_matches(const std::string& pattern, const std::filesystem::path& app_data_dir,
                           const std::filesystem::path& normalized);

/// Files and folders picked in file dialogs during this run; grows only. Thread-safe.
class RuntimeFileScope {
 public:
  /// Adds one picked file.
  void add_file(const std::filesystem::path& path);
  /// Adds a picked folder with its direct entries, or everything below it when recursive.
  void add_directory(const std::filesystem::path& path, bool recursive);
  /// True when the normalised path is a picked file or lies in a picked folder's reach.
  bool allows(const std::filesystem::path& normalized) const;

 private:
  struct Entry {
    std::filesystem::path path;
    enum class Reach { File, DirectEntries, Recursive } reach;
  };
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
};

/// True for an absolute path without a NUL byte. The system would cut a path at its first NUL
/// (so "n.txt\0.evil" names "n.txt"), and a relative one would depend on the working folder.
bool is_plain_absolute_path(std::string_view raw_path);

/// Checks a file-service path against the grant and the run-time scope; only plain absolute
/// paths can pass. Returns the
/// normalised path, or nullopt when refused (the caller answers "forbidden path: <raw>").
std::optional<std::filesystem::path> check_path(const AccessGrant& grant,
                                                const RuntimeFileScope& runtime_scope,
                                                const std::filesystem::path& app_data_dir,
                                                const std::string& raw_path);

/// The rejection text for a refused path.
std::string forbidden_path_text(const std::string& raw_path);

}  // namespace zelvano::runtime
