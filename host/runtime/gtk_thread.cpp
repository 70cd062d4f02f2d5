/*
 * Hands tasks to the GTK thread through GLib's idle queue: `run` waits for the result, `invoke`
 * does not, and both call the task directly when already on that thread. Exceptions end in
 * run_guarded, since they must not unwind through GLib's C code. After `stop`, new posts are
 * dropped and waiting callers are released.
 */
#include "runtime/gtk_thread.h"

#include <glib.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <utility>

namespace zelvano::runtime {

void run_guarded(const std::function<void()>& task) noexcept {
  try {
    task();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "zelvano: window task failed: %s\n", error.what());
  } catch (...) {
    std::fprintf(stderr, "zelvano: window task failed\n");
  }
}

void GtkThread::run(std::function<void()> task) {
  if (here()) return run_guarded(task);
  // Shared with the task because `stop` can let this call return first, while the queued task may
  // still set the flag later.
  auto done = std::make_shared<bool>(false);
  post([this, done, task = std::move(task)] {
    run_guarded(task);
    {
      std::lock_guard lock(mutex_);
      *done = true;
    }
    ran_.notify_all();
  });
  std::unique_lock lock(mutex_);
  ran_.wait(lock, [&] { return *done || stopped_; });
}

void GtkThread::invoke(std::function<void()> task) {
  if (here()) return run_guarded(task);
  post(std::move(task));
}

void GtkThread::stop() {
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  ran_.notify_all();
}

void GtkThread::post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    if (stopped_) return;
  }
  using Task = std::function<void()>;
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        run_guarded(*static_cast<Task*>(data));
        return G_SOURCE_REMOVE;
      },
      new Task(std::move(task)), [](gpointer data) { delete static_cast<Task*>(data); });
}

}  // namespace zelvano::runtime
