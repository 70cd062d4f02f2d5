#pragma once
// File dialogs and message boxes. The GTK window provides real ones; --dialog-answers
// answers from a queue; serve mode without answers has none.

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace zelvano::runtime {

class DialogProvider {
 public:
  virtual ~DialogProvider() = default;
  /// The open dialog. Options as the page sends them (multiple, directory, filters, title,
  /// defaultPath). Answers a path, a list of paths, or null when cancelled; an error text when
  /// no dialog can be shown.
  virtual nlohmann::json open(const nlohmann::json& options) = 0;
  /// The save dialog: a path, or null when cancelled.
  virtual nlohmann::json save(const nlohmann::json& options) = 0;
  /// A message box; returns once it is shown (never waits for the user).
  virtual void message(const nlohmann::json& options) = 0;
};

/// Thrown by a provider that cannot show a dialog here; the service rejects with its text.
struct DialogUnavailable : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// Dialogs answered from a JSON array in a file, one answer per dialog, in order.
std::unique_ptr<DialogProvider> make_queued_dialogs(const std::filesystem::path& answers_file);
/// No dialogs: every call fails with a clear text (serve mode without answers).
std::unique_ptr<DialogProvider> make_unavailable_dialogs();

}  // namespace zelvano::runtime
