#pragma once
// A fixed set of named threads running submitted tasks in arrival order.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zelvano::runtime {

class TaskQueue {
 public:
  TaskQueue(int threads, std::string name);
  ~TaskQueue();
  TaskQueue(const TaskQueue&) = delete;
  TaskQueue& operator=(const TaskQueue&) = delete;

  /// Queues a task; with one thread, tasks run one at a time in the order submitted.
  void submit(std::function<void()> task);

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> tasks_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
  std::string name_;
};

}  // namespace zelvano::runtime
