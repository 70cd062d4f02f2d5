// The test source: one input and one output; what is sent to the output comes back as input.
// The two are named apart so that LED messages for controls learnt from the input are not fed
// back into it.

#include <mutex>

#include "runtime/services/midi_ports.h"

namespace zelvano::runtime::midi {

namespace {

const PortInfo kInput{"loopback-in", "Zelvano Loopback In"};
const PortInfo kOutput{"loopback-out", "Zelvano Loopback Out"};

class LoopbackPorts : public MidiPorts {
 public:
  std::string unavailable_reason() const override { return {}; }

  void start(MessageHandler on_message, ChangeHandler) override {
    std::lock_guard lock(mutex_);
    on_message_ = std::move(on_message);
  }

  std::vector<PortInfo> inputs() override { return {kInput}; }
  std::vector<PortInfo> outputs() override { return {kOutput}; }

  bool send(const std::string& output_id, const std::vector<std::uint8_t>& bytes) override {
    if (output_id != kOutput.id) return false;
    // Held while delivering, so that messages come back in the order they were sent.
    std::lock_guard lock(mutex_);
    if (on_message_) on_message_(kInput.id, bytes);
    return true;
  }

 private:
  std::mutex mutex_;
  MessageHandler on_message_;
};

}  // namespace

std::unique_ptr<MidiPorts> make_loopback_ports() { return std::make_unique<LoopbackPorts>(); }

}  // namespace zelvano::runtime::midi
