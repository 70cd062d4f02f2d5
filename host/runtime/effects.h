#pragma once
// Effects that reach outside the process: opening links, notifications, restarts, installers.
// Under --record-effects they are written to a file as JSON lines instead of performed.

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace zelvano::runtime {

class EffectSink {
 public:
  virtual ~EffectSink() = default;
  /// Opens an address with the system's default handler.
  virtual void open_url(const std::string& url) = 0;
  /// Shows a desktop notification.
  virtual void notify(const std::string& title, const std::string& body) = 0;
  /// Starts a new copy of the program with the same arguments; the caller then exits.
  virtual void restart(const std::vector<std::string>& argv) = 0;
  /// Starts a downloaded installer; the caller then exits.
  virtual void launch_installer(const std::filesystem::path& installer) = 0;
  /// Starts the program at `program` (a freshly installed version) with the arguments of
  /// `argv` after its first; the caller then exits.
  virtual void start_program(const std::filesystem::path& program,
                             const std::vector<std::string>& argv) = 0;
};

/// The sink for this run: recording when a file is given, else the real one.
std::unique_ptr<EffectSink> make_effect_sink(
    const std::optional<std::filesystem::path>& record_file);

}  // namespace zelvano::runtime
