#pragma once
// A host service the page calls as "<service>|<command>", after the access check.

#include <string>
#include <string_view>

#include "runtime/acl.h"
#include "runtime/reply.h"

namespace zelvano::runtime {

class App;

/// One call of a service command, with the grant the access check gave it.
struct ServiceCall {
  std::string command;
  const Payload& payload;  // the call's own, never copied: it may hold a whole file
  AccessGrant grant;
  App& app;
};

/// Where a command runs: most on the shared workers; one that waits on a remote server (an
/// update check) on threads of their own, so a slow server never holds the shared workers; one
/// that may run for minutes (a download) on its own thread, one such call at a time.
enum class CallLane { Shared, Network, Long };

/// A service: answers its commands on a worker thread.
class Service {
 public:
  virtual ~Service() = default;
  /// The key the page names it by ("fs", "dialog", "window").
  virtual std::string_view key() const = 0;
  /// Runs one command. A command the service does not know answers with an error.
  virtual Reply call(const ServiceCall& call) = 0;
  /// The threads a command runs on.
  virtual CallLane lane(std::string_view /*command*/) const { return CallLane::Shared; }
};

/// The rejection for a command a service declares but this platform does not offer.
Reply not_supported(std::string_view service, std::string_view command);

}  // namespace zelvano::runtime
