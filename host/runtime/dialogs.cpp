/*
 * Provides the two dialog providers that need no window: one takes its answers from a file, the
 * other refuses file dialogs. Both write message boxes to the error output. In the queued one,
 * open and save draw from the same list, so the answers must stand in the order the dialogs are
 * asked for.
 */
#include "runtime/dialogs.h"

#include <deque>
#include <fstream>
#include <iostream>
#include <mutex>

namespace zelvano::runtime {

namespace {

/// Answers dialogs from a JSON array file: each element is a path, a list of paths, or null
/// for a cancelled dialog. Message boxes take no answer; their text goes to the error output.
class QueuedDialogs final : public DialogProvider {
 public:
  explicit QueuedDialogs(std::filesystem::path file) : file_(std::move(file)) {}

  nlohmann::json open(const nlohmann::json&) override { return next(); }
  nlohmann::json save(const nlohmann::json&) override { return next(); }
  void message(const nlohmann::json& options) override {
    std::cerr << "zelvano: message box: " << options.value("message", "") << "\n";
  }

 private:
  nlohmann::json next() {
    // The lock covers loading and taking, so two threads asking at once cannot load the file twice
    // or get the same answer.
    std::lock_guard lock(mutex_);
    if (!loaded_) {
      std::ifstream in(file_);
      // Parsing without exceptions turns a missing or malformed file into a discarded value, which
      // fails the array test. As `loaded_` is then still false, the next dialog reads the file
      // again.
      auto answers = nlohmann::json::parse(in, nullptr, false);
      if (!answers.is_array()) throw DialogUnavailable("the dialog answers file is not a list");
      answers_.assign(answers.begin(), answers.end());
      loaded_ = true;
    }
    // With ["/a", null], the first dialog gets "/a", the second counts as cancelled and the third
    // throws.
    if (answers_.empty()) throw DialogUnavailable("no dialog answer is left");
    nlohmann::json answer = std::move(answers_.front());
    answers_.pop_front();
    return answer;
  }

  std::filesystem::path file_;
  std::mutex mutex_;
  bool loaded_ = false;
  std::deque<nlohmann::json> answers_;
};

class UnavailableDialogs final : public DialogProvider {
 public:
  nlohmann::json open(const nlohmann::json&) override { throw unavailable(); }
  nlohmann::json save(const nlohmann::json&) override { throw unavailable(); }
  void message(const nlohmann::json& options) override {
    std::cerr << "zelvano: message box: " << options.value("message", "") << "\n";
  }

 private:
  static DialogUnavailable unavailable() {
    return DialogUnavailable(
        "file dialogs need the desktop window; they are not available when "
        "serving the page");
  }
};

}  // namespace

std::unique_ptr<DialogProvider> make_queued_dialogs(const std::filesystem::path& answers_file) {
  return std::make_unique<QueuedDialogs>(answers_file);
}

std::unique_ptr<DialogProvider> make_unavailable_dialogs() {
  return std::make_unique<UnavailableDialogs>();
}

}  // namespace zelvano::runtime
