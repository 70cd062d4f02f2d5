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
  Payload payload;
  AccessGrant grant;
  App& app;
};

/// A service: answers its commands on a worker thread.
class Service {
 public:
  virtual ~Service() = default;
  /// The key the page names it by ("fs", "dialog", "window").
  virtual std::string_view key() const = 0;
  /// Runs one command. A command the service does not know answers with an error.
  virtual Reply call(const ServiceCall& call) = 0;
  /// True for a command that may run for minutes (a download): it runs on a thread of its
  /// own, so it never holds the workers every other service call needs.
  virtual bool runs_long(std::string_view /*command*/) const { return false; }
};

/// The rejection for a command a service declares but this platform does not offer.
Reply not_supported(std::string_view service, std::string_view command);

}  // namespace zelvano::runtime
