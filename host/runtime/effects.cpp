/*
 * Carries out requests that reach outside the process, or records them instead. make_effect_sink
 * picks one of two sinks behind the same interface: one appends a JSON line per request to a file,
 * the other goes through GIO, libnotify and posix_spawn. The desktop methods that start a program
 * share the spawn helper and differ in what they put first in the argument list. They return
 * nothing, so a link, notification or program that fails to start is reported on stderr.
 */
#include "runtime/effects.h"

#include <gio/gio.h>
#include <libnotify/notify.h>
#include <spawn.h>

#include <fstream>
#include <iostream>
#include <mutex>

extern char** environ;

namespace zelvano::runtime {

namespace {

/// Writes every effect to a file as one JSON object per line, for tests.
class RecordingEffects final : public EffectSink {
 public:
  explicit RecordingEffects(std::filesystem::path file) : file_(std::move(file)) {}
  void open_url(const std::string& url) override { record({{"effect", "open_url"}, {"url", url}}); }
  void notify(const std::string& title, const std::string& body) override {
    record({{"effect", "notify"}, {"title", title}, {"body", body}});
  }
  void restart(const std::vector<std::string>& argv) override {
    record({{"effect", "restart"}, {"argv", argv}});
  }
  void launch_installer(const std::filesystem::path& installer) override {
    record({{"effect", "launch_installer"}, {"path", installer.string()}});
  }
  void start_program(const std::filesystem::path& program,
                     const std::vector<std::string>& argv) override {
    record({{"effect", "start_program"}, {"program", program.string()}, {"argv", argv}});
  }

 private:
  // Opening in append mode on each call keeps earlier lines, and the lock stops lines from two
  // threads from mixing.
  void record(const nlohmann::json& effect) {
    std::lock_guard lock(mutex_);
    std::ofstream(file_, std::ios::app) << effect.dump() << "\n" << std::flush;
  }
  std::filesystem::path file_;
  std::mutex mutex_;
};

// The list must not be empty: its first entry is both the path to run and the child's own first
// argument. posix_spawn does not search PATH. The pointers borrow from `argv`, which outlives the
// call, and the child is not waited for.
bool spawn(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  return posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) == 0;
}

/// Performs effects on the desktop.
class DesktopEffects final : public EffectSink {
 public:
  void open_url(const std::string& url) override {
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) {
      std::cerr << "zelvano: could not open " << url << ": " << (error ? error->message : "")
                << "\n";
      g_clear_error(&error);
    }
  }
  void notify(const std::string& title, const std::string& body) override {
    static std::once_flag initialised;
    std::call_once(initialised, [] { notify_init("Zelvano"); });
    NotifyNotification* notification =
        notify_notification_new(title.c_str(), body.c_str(), nullptr);
    if (!notify_notification_show(notification, nullptr)) {
      std::cerr << "zelvano: the desktop did not show a notification\n";
    }
    g_object_unref(notification);
  }
  void restart(const std::vector<std::string>& argv) override {
    std::vector<std::string> command = argv;
    // A first argument such as "zelvano", found through PATH by a shell, would not start here, so
    // the running binary's own path replaces it.
    if (!command.empty()) command[0] = std::filesystem::read_symlink("/proc/self/exe").string();
    if (command.empty() || !spawn(command)) std::cerr << "zelvano: could not restart\n";
  }
  void launch_installer(const std::filesystem::path& installer) override {
    if (!spawn({installer.string()})) std::cerr << "zelvano: could not start the installer\n";
  }
  void start_program(const std::filesystem::path& program,
                     const std::vector<std::string>& argv) override {
    std::vector<std::string> command = argv;
    // Makes sure there is a first slot to overwrite. With program /opt/new, {"old", "--x"} becomes
    // {"/opt/new", "--x"}, and an empty list becomes {"/opt/new"}.
    if (command.empty()) command.emplace_back();
    command[0] = program.string();
    if (!spawn(command)) std::cerr << "zelvano: could not start " << program << "\n";
  }
};

}  // namespace

std::unique_ptr<EffectSink> make_effect_sink(
    const std::optional<std::filesystem::path>& record_file) {
  if (record_file) return std::make_unique<RecordingEffects>(*record_file);
  return std::make_unique<DesktopEffects>();
}

}  // namespace zelvano::runtime
