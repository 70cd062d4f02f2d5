// Start-up: TLS once for the process, the builder with the services in order, our command and
// window-event handlers, the application context on its own thread, then the event loop.

#include <curl/curl.h>
#include <pthread.h>

#include <cstdlib>
#include <future>
#include <iostream>
#include <memory>
#include <optional>

#include "command_table.h"
#include "context/app_config.h"
#include "context/application_context.h"
#include "runtime/asset_table.h"
#include "runtime/carriers.h"
#include "runtime/json_input.h"
#include "runtime/launch_options.h"
#include "runtime/services/core_services.h"
#include "window_events.h"

namespace {

// Exit status for failed start-up, distinct from 2 for bad options or arguments and 1 for a
// command that answered with an error.
constexpr int kStartupFailure = 101;
constexpr std::size_t kContextStackSize = 8 * 1024 * 1024;

[[noreturn]] void fail_startup(const std::string& message) {
  std::cerr << "zelvano: " << message << "\n";
  std::exit(kStartupFailure);
}

// Shared by the two threads without a lock. The main thread fills it before pthread_create and
// reads it only after pthread_join, and those calls order the accesses.
struct ContextJob {
  bool fail = false;
  std::optional<zelvano::context::ApplicationContext> context;
  bool panicked = false;
};

// Catches everything, because an exception leaving a thread function would terminate the process.
// The outcome travels back through the job, not the return value.
void* build_context_on_thread(void* raw) {
  auto* job = static_cast<ContextJob*>(raw);
  try {
    // Takes the same path as a real failure, so the handling in create_context can be exercised.
    if (job->fail) throw std::runtime_error("context creation failed on request");
    job->context = zelvano::context::build_application_context(zelvano::runtime::embedded_assets());
  } catch (...) {
    job->panicked = true;
  }
  return nullptr;
}

/// Builds the context on a named thread with an 8 MiB stack; the main thread waits for it.
zelvano::context::ApplicationContext create_context(bool fail) {
  // Lives in this stack frame while the other thread writes to it, so the join must come before
  // any return.
  ContextJob job{fail, std::nullopt, false};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kContextStackSize);
  pthread_t thread;
  if (pthread_create(&thread, &attributes, build_context_on_thread, &job) != 0) {
    fail_startup("unable to create thread with 8MiB stack");
  }
  pthread_attr_destroy(&attributes);
  // Linux limits thread names to 15 characters, and this one has 11. The call has to precede the
  // join, after which the handle is no longer valid.
  pthread_setname_np(thread, "app-context");
  pthread_join(thread, nullptr);
  if (job.panicked || !job.context) {
    fail_startup("generated application context panicked during creation");
  }
  return std::move(*job.context);
}

// Sends one command through the app and returns the process exit status. Errors go to stderr, so
// stdout carries nothing but the reply.
int run_one_command(zelvano::runtime::App& app, const std::string& name, const std::string& args) {
  auto parsed = zelvano::runtime::parse_outside_json(args);
  if (parsed.is_discarded()) {
    std::cerr << "zelvano: the arguments are not valid JSON (or nest too deep)\n";
    return 2;
  }
  std::promise<zelvano::runtime::Reply> answered;
  // The callback must run exactly once: a second set_value would throw, and without a first one
  // the get() below would wait forever. It captures the promise by reference, which works because
  // this function blocks until the answer arrives.
  app.invoke({name, {parsed}, {}},
             [&](zelvano::runtime::Reply reply) { answered.set_value(std::move(reply)); });
  const zelvano::runtime::Reply reply = answered.get_future().get();
  if (!reply.ok()) {
    std::cerr << reply.error_text() << "\n";
    return 1;
  }
  std::cout << reply.body();
  // A JSON reply ends its line; raw bytes go out exactly, to be redirected into a file.
  if (reply.kind() != zelvano::runtime::Reply::Kind::Bytes) std::cout << "\n";
  std::cout << std::flush;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace zelvano;
  auto parsed = runtime::parse_launch_options(argc, argv);
  if (!parsed.error.empty()) {
    std::cerr << "zelvano: " << parsed.error << "\n" << runtime::usage_text();
    return 2;
  }
  runtime::LaunchOptions& options = parsed.options;
  // Help and version return before TLS, services or context are set up. Other modes go on to the
  // full start-up.
  switch (options.mode) {
    case runtime::LaunchMode::Help:
      std::cout << runtime::usage_text();
      return 0;
    case runtime::LaunchMode::HelpTest:
      std::cout << runtime::test_usage_text();
      return 0;
    case runtime::LaunchMode::Version:
      std::cout << "zelvano " << context::kAppVersion << "\n";
      return 0;
    default:
      break;
  }

  // One TLS set-up for the whole process, before any connection is made.
  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    fail_startup("installing the TLS library's cryptography provider failed");
  }

  runtime::Builder builder;
  builder.plugin(runtime::make_notification_service())
      .plugin(runtime::make_dialog_service())
      .plugin(runtime::make_fs_service())
      .plugin(runtime::make_shell_service())
      .plugin(runtime::make_process_service())
      .plugin(runtime::make_updater_service())
      .plugin(runtime::make_midi_service());
  builder.invoke_handler(dispatch_command, file_reading_commands());
  builder.on_window_event(handle_window_event);

  // Built before the options are moved into the builder, as it still reads one of them.
  auto context = create_context(options.fail_context);
  const bool invoke_mode = options.mode == runtime::LaunchMode::Invoke;
  // Copied out now because build() below receives `options` by move, and these are needed
  // afterwards.
  const std::string invoke_name = options.invoke_name, invoke_args = options.invoke_args;
  std::unique_ptr<runtime::App> app;
  // Turns a std::exception thrown while building into a message and status 101.
  try {
    app = builder.build(std::move(context), std::move(options));
  } catch (const std::exception& error) {
    fail_startup(std::string("error while running the application: ") + error.what());
  }
  // An invoked command runs against the fully built app but never enters the event loop.
  if (invoke_mode) return run_one_command(*app, invoke_name, invoke_args);
  return app->run();
}
