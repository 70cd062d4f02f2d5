#include "runtime/services/updater/install.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <system_error>
#include <vector>

extern char** environ;

namespace zelvano::runtime::updater {

namespace fs = std::filesystem;

namespace {

/// Runs a program found on PATH with its output discarded; true when it exits with 0.
bool run_quietly(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// An installation the system's package manager owns must be updated through it.
bool owned_by_package_manager(const fs::path& program) {
  return fs::exists("/var/lib/dpkg/status") &&
         run_quietly({"dpkg-query", "--search", program.string()});
}

/// Swaps two paths in one step where the file system allows it, else with two renames that
/// are undone when the second fails.
std::error_code swap_folders(const fs::path& current, const fs::path& replacement) {
  if (renameat2(AT_FDCWD, replacement.c_str(), AT_FDCWD, current.c_str(), RENAME_EXCHANGE) == 0) {
    return {};
  }
  if (errno != EINVAL && errno != ENOSYS) return {errno, std::generic_category()};
  const fs::path aside = replacement.string() + ".old";
  std::error_code error;
  fs::rename(current, aside, error);
  if (error) return error;
  fs::rename(replacement, current, error);
  if (error) {
    std::error_code ignored;
    fs::rename(aside, current, ignored);
    return error;
  }
  fs::rename(aside, replacement, error);
  return {};
}

InstallResult failed(std::string text) { return {std::move(text)}; }

/// The top-level names an installation folder is known to hold: those its list names (written
/// by every install), else only the program itself.
std::set<std::string> installation_names(const fs::path& install_dir, const std::string& program) {
  std::set<std::string> names{program, std::string(kInstallationList)};
  std::ifstream list(install_dir / kInstallationList);
  for (std::string line; std::getline(list, line);) {
    if (!line.empty() && line.find('/') == std::string::npos && line != "." && line != "..") {
      names.insert(line);
    }
  }
  return names;
}

/// Entries of the folder that are not part of the installation, as a short list for a message.
std::string foreign_entries(const fs::path& install_dir, const std::set<std::string>& names) {
  std::string found;
  int count = 0;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(install_dir, error)) {
    const std::string name = entry.path().filename().string();
    if (names.contains(name)) continue;
    if (++count <= 3) found += (found.empty() ? "" : ", ") + name;
  }
  if (count > 3) found += " and " + std::to_string(count - 3) + " more";
  if (error) return "(the folder could not be listed)";
  return found;
}

/// A package must not install programs that run with another user's or group's rights.
void strip_set_id_bits(const fs::path& root) {
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(root, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    struct stat info {};
    if (lstat(it->path().c_str(), &info) != 0 || S_ISLNK(info.st_mode)) continue;
    if (info.st_mode & (S_ISUID | S_ISGID)) {
      chmod(it->path().c_str(), info.st_mode & 07777 & ~(S_ISUID | S_ISGID));
    }
  }
}

/// Records what the new installation holds, so the next update replaces only that.
bool write_installation_list(const fs::path& staging) {
  std::ofstream list(staging / kInstallationList, std::ios::trunc);
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(staging, error)) {
    const std::string name = entry.path().filename().string();
    if (name != kInstallationList) list << name << '\n';
  }
  list.close();
  return !error && list.good();
}

/// Clears the previous installation, swapped out to `old`: its own entries are deleted, anything
/// that appeared there since the check is moved back beside the new one, never deleted.
void retire_previous(const fs::path& old, const fs::path& install_dir,
                     const std::set<std::string>& names) {
  std::error_code error;
  std::vector<fs::path> entries;
  for (const auto& entry : fs::directory_iterator(old, error)) entries.push_back(entry.path());
  for (const auto& entry : entries) {
    std::error_code ignored;
    if (names.contains(entry.filename().string())) {
      fs::remove_all(entry, ignored);
    } else if (!fs::exists(install_dir / entry.filename(), ignored)) {
      fs::rename(entry, install_dir / entry.filename(), ignored);
    }
  }
  fs::remove(old, error);  // only when empty
}

}  // namespace

InstallResult install_package(const fs::path& package, const fs::path& program) {
  std::error_code error;
  const fs::path install_dir = fs::weakly_canonical(program, error).parent_path();
  if (error || install_dir.empty() || !fs::is_directory(install_dir)) {
    return failed("the installation folder of " + program.string() + " was not found");
  }
  const fs::path parent = install_dir.parent_path();
  if (access(parent.c_str(), W_OK) != 0 || access(install_dir.c_str(), W_OK) != 0) {
    return failed("the installation in " + install_dir.string() +
                  " cannot be updated: its folder is not writable");
  }
  if (owned_by_package_manager(install_dir / program.filename())) {
    return failed("the installation in " + install_dir.string() +
                  " belongs to the system's package manager; update it from there");
  }

  const std::string program_name = program.filename().string();
  const auto names = installation_names(install_dir, program_name);
  if (const auto foreign = foreign_entries(install_dir, names); !foreign.empty()) {
    return failed("the update cannot be installed: " + install_dir.string() +
                  " holds files that are not part of the installation (" + foreign + "); move " +
                  program_name + " into a folder of its own and try again");
  }

  // Beside the installation, so the swap is a rename on one file system.
  std::string staging_template =
      (parent / ("." + install_dir.filename().string() + ".update-XXXXXX")).string();
  if (!mkdtemp(staging_template.data())) {
    return failed("the update could not be unpacked beside " + install_dir.string() + ": " +
                  std::error_code(errno, std::generic_category()).message());
  }
  const fs::path staging = staging_template;
  auto discard_staging = [&] {
    std::error_code ignored;
    fs::remove_all(staging, ignored);
  };

  if (!run_quietly({"tar", "--extract", "--file", package.string(), "--directory", staging.string(),
                    "--no-same-owner"})) {
    discard_staging();
    return failed("the update package could not be unpacked");
  }
  strip_set_id_bits(staging);
  const fs::path new_program = staging / program.filename();
  if (!fs::is_regular_file(new_program) || access(new_program.c_str(), X_OK) != 0) {
    discard_staging();
    return failed("the update package holds no " + program.filename().string() + " program");
  }
  if (!write_installation_list(staging)) {
    discard_staging();
    return failed("the update could not record its files in " + staging.string());
  }
  struct stat current_mode {};
  if (stat(install_dir.c_str(), &current_mode) == 0) {
    chmod(staging.c_str(), current_mode.st_mode & 07777);
  }
  if (const auto swap_error = swap_folders(install_dir, staging)) {
    discard_staging();
    return failed("the update could not be swapped into " + install_dir.string() + ": " +
                  swap_error.message());
  }
  retire_previous(staging, install_dir, names);
  return {};
}

}  // namespace zelvano::runtime::updater
