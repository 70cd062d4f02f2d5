// MIDI for the desktop window, whose web view has none: the page lists ports, sends LED messages
// and hears input and ports plugged in or out through this service, checked by the permission
// table like the others. The ports open at the first call; --midi-loopback puts the test pair in
// their place. Without a sequencer every call is refused with a reason, and nothing else changes.

#include <mutex>

#include "runtime/app.h"
#include "runtime/services/command_service.h"
#include "runtime/services/core_services.h"
#include "runtime/services/midi_messages.h"
#include "runtime/services/midi_ports.h"

namespace zelvano::runtime {

namespace {

/// The events the page hears: a received message, and a port plugged in or out.
constexpr const char* kMessageEvent = "midi://message";
constexpr const char* kPortEvent = "midi://port";

nlohmann::json port_list(const std::vector<midi::PortInfo>& ports) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& port : ports) list.push_back(midi::port_json(port));
  return list;
}

/// The port source, opened at the first call with the app that made it.
class PortSource {
 public:
  /// The open ports; throws ArgumentError with the reason when there are none to be had.
  midi::MidiPorts& get(App& app) {
    std::lock_guard lock(mutex_);
    if (!ports_) {
      ports_ = app.options().midi_loopback ? midi::make_loopback_ports() : midi::make_alsa_ports();
      ports_->start(
          [&app](const std::string& input, const std::vector<std::uint8_t>& bytes) {
            app.emit(kMessageEvent, midi::received_payload(input, bytes));
          },
          [&app](const midi::PortChange& change) {
            app.emit(kPortEvent, midi::change_payload(change));
          });
    }
    if (auto reason = ports_->unavailable_reason(); !reason.empty()) {
      throw ArgumentError("MIDI is not available (" + reason + ")");
    }
    return *ports_;
  }

 private:
  std::mutex mutex_;
  std::unique_ptr<midi::MidiPorts> ports_;
};

}  // namespace

std::unique_ptr<Service> make_midi_service() {
  auto source = std::make_shared<PortSource>();
  return std::make_unique<CommandService>(
      "midi", std::map<std::string, CommandService::Handler, std::less<>>{
                  {"list_ports",
                   [source](const ServiceCall& call) {
                     midi::MidiPorts& ports = source->get(call.app);
                     return Reply::json({{"inputs", port_list(ports.inputs())},
                                         {"outputs", port_list(ports.outputs())}});
                   }},
                  {"send",
                   [source](const ServiceCall& call) {
                     const auto& args = call_args(call);
                     const std::string port = required_string(args, "port");
                     const auto bytes = midi::read_message(
                         args.contains("data") ? args["data"] : nlohmann::json());
                     if (!source->get(call.app).send(port, bytes)) {
                       return Reply::error("no MIDI output took the message: " + port);
                     }
                     return Reply::json(nullptr);
                   }},
              });
}

}  // namespace zelvano::runtime
