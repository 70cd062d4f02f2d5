#pragma once
// Carries work onto the thread that runs the GTK loop, from any thread.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace zelvano::runtime {

/// Runs `task`, reporting what it throws instead of letting it leave a GTK callback.
void run_guarded(const std::function<void()>& task) noexcept;

/// The GTK thread as other threads reach it. Create it on the thread that will run the loop.
/// Once the loop has ended, posted work never runs and nobody waits for it.
class GtkThread {
 public:
  GtkThread() : owner_(std::this_thread::get_id()) {}

  /// True on the thread that runs the GTK loop.
  bool here() const { return std::this_thread::get_id() == owner_; }

  /// Runs `task` on the GTK thread and returns once it has run; at once when already there.
  void run(std::function<void()> task);

  /// Runs `task` on the GTK thread without waiting: at once when already there, else soon.
  void invoke(std::function<void()> task);

  /// Marks the loop as ended and releases every waiting caller.
  void stop();

 private:
  void post(std::function<void()> task);

  std::thread::id owner_;
  std::mutex mutex_;
  std::condition_variable ran_;
  bool stopped_ = false;
};

}  // namespace zelvano::runtime
