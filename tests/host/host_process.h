#pragma once
// Runs the real host binary for one command (`zelvano --invoke NAME JSON`) and collects what it
// printed, so tests can compare the exact bytes of a reply.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace zelvano::testing {

/// What one run printed and how it ended.
struct HostRun {
  std::string out;
  std::string err;
  int exit_code = -1;
};

/// Runs `prefix... zelvano args...` with the extra environment, waiting for it to end.
/// `prefix` runs the host under another program (setpriv, for an unprivileged user).
inline HostRun run_program(const std::vector<std::string>& prefix,
                           const std::vector<std::string>& args,
                           const std::map<std::string, std::string>& env = {}) {
  std::vector<std::string> argv = prefix;
  argv.push_back(ZELVANO_BINARY);
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> raw_argv;
  for (auto& arg : argv) raw_argv.push_back(arg.data());
  raw_argv.push_back(nullptr);

  std::map<std::string, std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const auto equals = text.find('=');
    if (equals != std::string::npos) environment[text.substr(0, equals)] = text.substr(equals + 1);
  }
  for (const auto& [name, value] : env) environment[name] = value;
  std::vector<std::string> env_texts;
  for (const auto& [name, value] : environment) env_texts.push_back(name + "=" + value);
  std::vector<char*> raw_env;
  for (auto& text : env_texts) raw_env.push_back(text.data());
  raw_env.push_back(nullptr);

  // Output goes to files rather than pipes: a large reply cannot fill a pipe and stall.
  char out_name[] = "/tmp/zelvano-host-out-XXXXXX";
  char err_name[] = "/tmp/zelvano-host-err-XXXXXX";
  const int out_fd = ::mkstemp(out_name);
  const int err_fd = ::mkstemp(err_name);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
  posix_spawn_file_actions_adddup2(&actions, err_fd, 2);
  HostRun run;
  pid_t pid = 0;
  const std::string program = argv.front();
  if (::posix_spawnp(&pid, program.c_str(), &actions, nullptr, raw_argv.data(), raw_env.data()) ==
      0) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  const auto slurp = [](int fd) {
    std::string text;
    ::lseek(fd, 0, SEEK_SET);
    char buffer[1 << 16];
    for (ssize_t count; (count = ::read(fd, buffer, sizeof buffer)) > 0;)
      text.append(buffer, count);
    ::close(fd);
    return text;
  };
  run.out = slurp(out_fd);
  run.err = slurp(err_fd);
  ::unlink(out_name);
  ::unlink(err_name);
  return run;
}

/// Runs one command in the host: `zelvano --invoke name json`.
inline HostRun invoke(const std::string& name, const std::string& json,
                      const std::map<std::string, std::string>& env = {}) {
  return run_program({}, {"--invoke", name, json}, env);
}

/// A fresh folder under the system's temporary folder, removed with the object.
class TempDir {
 public:
  explicit TempDir(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

/// Writes `text` to `path`, making its folders first.
inline void write_file(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace zelvano::testing
