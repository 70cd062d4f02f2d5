#pragma once
// Where MIDI ports come from: the ALSA sequencer on a desktop, or a loopback pair for tests
// (what the page sends to the loopback output comes back on the loopback input).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zelvano::runtime::midi {

/// One port as the page names it.
struct PortInfo {
  std::string id;
  std::string name;
};

/// A port that appeared or went away while the ports were open.
struct PortChange {
  bool input = false;  // an input port (the page listens to it), else an output
  PortInfo port;
  bool connected = false;
};

/// A source of MIDI ports. Opened once; its ports may change while it is open.
class MidiPorts {
 public:
  /// Receives a message from an input port, on any thread.
  using MessageHandler =
      std::function<void(const std::string& input_id, const std::vector<std::uint8_t>& bytes)>;
  /// Receives a port plugged in or out, on any thread.
  using ChangeHandler = std::function<void(const PortChange& change)>;

  virtual ~MidiPorts() = default;
  /// Why no port can be had (no sequencer); empty when the source works.
  virtual std::string unavailable_reason() const = 0;
  /// Begins delivering input messages and port changes; called once.
  virtual void start(MessageHandler on_message, ChangeHandler on_change) = 0;
  virtual std::vector<PortInfo> inputs() = 0;
  virtual std::vector<PortInfo> outputs() = 0;
  /// Sends one checked message; false when no output has that id or the port refused it.
  virtual bool send(const std::string& output_id, const std::vector<std::uint8_t>& bytes) = 0;
};

/// The loopback pair: "Zelvano Loopback In" hears what is sent to "Zelvano Loopback Out".
std::unique_ptr<MidiPorts> make_loopback_ports();
/// The ALSA sequencer's ports; unavailable when the sequencer cannot be opened.
std::unique_ptr<MidiPorts> make_alsa_ports();

}  // namespace zelvano::runtime::midi
