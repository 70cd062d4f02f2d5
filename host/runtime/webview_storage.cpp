#include "runtime/webview_storage.h"

#include <fcntl.h>
#include <unistd.h>

#include <system_error>

namespace zelvano::runtime {

namespace {

namespace fs = std::filesystem;

/// Flushes a file or folder to disk; the old copy is removed only once the new one is there.
void sync_path(const fs::path& path, std::error_code& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    error.assign(errno, std::generic_category());
    return;
  }
  if (::fsync(fd) != 0) error.assign(errno, std::generic_category());
  ::close(fd);
}

void sync_tree(const fs::path& root, std::error_code& error) {
  for (fs::recursive_directory_iterator it(root, error), end; !error && it != end;
       it.increment(error)) {
    if (!it->is_symlink(error) && !error) sync_path(it->path(), error);
  }
  if (!error) sync_path(root, error);
}

/// Copies `from` into a fresh `staging` folder and renames it to `to`.
void copy_then_switch(const fs::path& from, const fs::path& staging, const fs::path& to,
                      std::error_code& error) {
  fs::remove_all(staging, error);  // a move cut short before
  if (!error) fs::create_directory(staging, error);
  if (!error) {
    fs::copy(from, staging, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
  }
  if (!error) sync_tree(staging, error);
  if (!error) fs::rename(staging, to, error);
  if (!error) sync_path(to.parent_path(), error);
}

}  // namespace

fs::path webview_storage_dir(const fs::path& app_data_dir) {
  return app_data_dir.parent_path() / (app_data_dir.filename().string() + ".webview");
}

fs::path legacy_webview_storage_dir(const fs::path& app_data_dir) {
  return app_data_dir / "webview";
}

fs::path settle_webview_storage(const fs::path& app_data_dir, std::string& warning) {
  const fs::path target = webview_storage_dir(app_data_dir);
  const fs::path legacy = legacy_webview_storage_dir(app_data_dir);
  std::error_code error;
  // The target exists only as a finished copy: from then on it is the one in use, and the old
  // folder (if its removal was cut short) is left alone.
  if (fs::exists(target, error)) return target;
  if (error) {
    warning = "cannot look at " + target.string() + ": " + error.message();
    return fs::is_directory(legacy, error) ? legacy : target;
  }
  if (!fs::is_directory(legacy, error)) return target;
  const fs::path staging = target.string() + ".moving";
  copy_then_switch(legacy, staging, target, error);
  if (error) {
    std::error_code ignored;
    fs::remove_all(staging, ignored);
    warning = "the web view's storage stays in " + legacy.string() +
              " for now; moving it failed: " + error.message();
    return legacy;
  }
  fs::remove_all(legacy, error);
  if (error) warning = "the old copy of the web view's storage stays in " + legacy.string();
  return target;
}

}  // namespace zelvano::runtime
