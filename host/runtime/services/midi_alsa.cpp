// The desktop's MIDI ports through the ALSA sequencer: every other client's readable port is an
// input (subscribed to and read on a thread of its own) and every writable port an output. Ports
// that come and go are followed through the sequencer's announcements. Reading and sending use
// two sequencer handles, so the reader never shares one with a sender.

#include <alsa/asoundlib.h>
#include <poll.h>

#include <atomic>
#include <charconv>
#include <map>
#include <mutex>
#include <thread>

#include "runtime/services/midi_ports.h"

namespace zelvano::runtime::midi {

namespace {

constexpr const char* kClientName = "Zelvano";
constexpr int kPollMs = 200;  // how soon the reader notices it is asked to stop
constexpr std::size_t kLargestShortMessage = 3;
constexpr std::size_t kDecodeBuffer = 16;  // room to tell a longer (system-exclusive) event apart
constexpr unsigned kInputCaps = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
constexpr unsigned kOutputCaps = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;

std::string port_id(int client, int port) {
  return std::to_string(client) + ":" + std::to_string(port);
}

bool parse_port_id(const std::string& id, int& client, int& port) {
  const auto colon = id.find(':');
  if (colon == std::string::npos) return false;
  const char* begin = id.data();
  const char* end = id.data() + id.size();
  const auto [client_end, client_error] = std::from_chars(begin, begin + colon, client);
  const auto [port_end, port_error] = std::from_chars(begin + colon + 1, end, port);
  return client_error == std::errc() && client_end == begin + colon && port_error == std::errc() &&
         port_end == end && client >= 0 && port >= 0;
}

bool has_caps(unsigned caps, unsigned wanted) { return (caps & wanted) == wanted; }

// The library's own error lines would land on stderr on every machine without a sequencer; the
// reason reaches the page in the service's answer instead.
void quiet_alsa_errors(const char*, int, const char*, int, const char*, ...) {}

/// One sequencer client with one port of ours.
struct Sequencer {
  snd_seq_t* handle = nullptr;
  int port = -1;
  int error = 0;

  Sequencer(int stream, int mode, const char* port_name, unsigned caps) {
    if ((error = snd_seq_open(&handle, "default", stream, mode)) < 0) {
      handle = nullptr;
      return;
    }
    snd_seq_set_client_name(handle, kClientName);
    port = snd_seq_create_simple_port(
        handle, port_name, caps, SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (port < 0) error = port;
  }
  ~Sequencer() {
    if (handle) snd_seq_close(handle);
  }
  Sequencer(const Sequencer&) = delete;
  Sequencer& operator=(const Sequencer&) = delete;

  bool ok() const { return handle && port >= 0; }
  int client() const { return snd_seq_client_id(handle); }
};

class AlsaPorts : public MidiPorts {
 public:
  AlsaPorts()
      : input_(SND_SEQ_OPEN_INPUT, SND_SEQ_NONBLOCK, "Zelvano In",
               SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_NO_EXPORT),
        output_(SND_SEQ_OPEN_OUTPUT, 0, "Zelvano Out",
                SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_NO_EXPORT) {
    if (!input_.ok() || !output_.ok()) return;
    if (snd_midi_event_new(kLargestShortMessage, &encoder_) < 0) encoder_ = nullptr;
  }

  ~AlsaPorts() override {
    stopping_ = true;
    if (reader_.joinable()) reader_.join();
    if (encoder_) snd_midi_event_free(encoder_);
  }

  std::string unavailable_reason() const override {
    const int error = input_.error < 0 ? input_.error : output_.error;
    if (error < 0) return std::string("no ALSA sequencer: ") + snd_strerror(error);
    if (!encoder_) return "no ALSA sequencer: the message encoder could not be made";
    return {};
  }

  void start(MessageHandler on_message, ChangeHandler on_change) override {
    if (!unavailable_reason().empty()) return;
    snd_seq_connect_from(input_.handle, input_.port, SND_SEQ_CLIENT_SYSTEM,
                         SND_SEQ_PORT_SYSTEM_ANNOUNCE);
    for (const auto& port : ports_with(kInputCaps)) listen_to(port.id);
    reader_ = std::thread([this, on_message = std::move(on_message),
                           on_change = std::move(on_change)] { read(on_message, on_change); });
  }

  std::vector<PortInfo> inputs() override { return ports_with(kInputCaps); }
  std::vector<PortInfo> outputs() override { return ports_with(kOutputCaps); }

  bool send(const std::string& output_id, const std::vector<std::uint8_t>& bytes) override {
    int client = 0;
    int port = 0;
    if (!unavailable_reason().empty() || !parse_port_id(output_id, client, port)) return false;
    std::lock_guard lock(output_mutex_);
    snd_seq_event_t event;
    snd_seq_ev_clear(&event);
    snd_midi_event_reset_encode(encoder_);
    if (snd_midi_event_encode(encoder_, bytes.data(), static_cast<long>(bytes.size()), &event) <
            0 ||
        event.type == SND_SEQ_EVENT_NONE) {
      return false;
    }
    snd_seq_ev_set_source(&event, output_.port);
    snd_seq_ev_set_dest(&event, client, port);
    snd_seq_ev_set_direct(&event);
    return snd_seq_event_output_direct(output_.handle, &event) >= 0;
  }

 private:
  bool is_ours(int client) const {
    return client == input_.client() || client == output_.client() ||
           client == SND_SEQ_CLIENT_SYSTEM;
  }

  /// Other clients' ports that offer every capability in `wanted`.
  std::vector<PortInfo> ports_with(unsigned wanted) {
    std::vector<PortInfo> found;
    if (!unavailable_reason().empty()) return found;
    std::lock_guard lock(output_mutex_);  // queries go through the sending handle
    snd_seq_client_info_t* client;
    snd_seq_port_info_t* port;
    snd_seq_client_info_alloca(&client);
    snd_seq_port_info_alloca(&port);
    snd_seq_client_info_set_client(client, -1);
    while (snd_seq_query_next_client(output_.handle, client) >= 0) {
      const int client_id = snd_seq_client_info_get_client(client);
      if (is_ours(client_id)) continue;
      snd_seq_port_info_set_client(port, client_id);
      snd_seq_port_info_set_port(port, -1);
      while (snd_seq_query_next_port(output_.handle, port) >= 0) {
        if (!has_caps(snd_seq_port_info_get_capability(port), wanted)) continue;
        found.push_back({port_id(client_id, snd_seq_port_info_get_port(port)),
                         snd_seq_port_info_get_name(port)});
      }
    }
    return found;
  }

  /// Subscribes our input port to an input of another client.
  void listen_to(const std::string& id) {
    int client = 0;
    int port = 0;
    if (parse_port_id(id, client, port)) {
      snd_seq_connect_from(input_.handle, input_.port, client, port);
    }
  }

  /// A port announced as started: subscribed to when it is an input; both kinds reported.
  void port_started(const snd_seq_addr_t& address, const ChangeHandler& on_change) {
    if (is_ours(address.client)) return;
    snd_seq_port_info_t* info;
    snd_seq_port_info_alloca(&info);
    if (snd_seq_get_any_port_info(input_.handle, address.client, address.port, info) < 0) return;
    const unsigned caps = snd_seq_port_info_get_capability(info);
    const PortInfo port{port_id(address.client, address.port), snd_seq_port_info_get_name(info)};
    Known& known = known_[port.id];
    known.name = port.name;
    if (has_caps(caps, kInputCaps)) {
      known.input = true;
      listen_to(port.id);
      on_change({true, port, true});
    }
    if (has_caps(caps, kOutputCaps)) {
      known.output = true;
      on_change({false, port, true});
    }
  }

  void port_exited(const snd_seq_addr_t& address, const ChangeHandler& on_change) {
    const auto found = known_.find(port_id(address.client, address.port));
    if (found == known_.end()) return;
    const PortInfo port{found->first, found->second.name};
    if (found->second.input) on_change({true, port, false});
    if (found->second.output) on_change({false, port, false});
    known_.erase(found);
  }

  void read(const MessageHandler& on_message, const ChangeHandler& on_change) {
    for (const auto& port : ports_with(kInputCaps)) known_[port.id] = {port.name, true, false};
    for (const auto& port : ports_with(kOutputCaps)) {
      Known& known = known_[port.id];
      known.name = port.name;
      known.output = true;
    }
    snd_midi_event_t* decoder = nullptr;
    if (snd_midi_event_new(kDecodeBuffer, &decoder) < 0) return;
    snd_midi_event_no_status(decoder, 1);  // every message with its own status byte
    const int count = snd_seq_poll_descriptors_count(input_.handle, POLLIN);
    std::vector<pollfd> fds(static_cast<std::size_t>(count));
    snd_seq_poll_descriptors(input_.handle, fds.data(), static_cast<unsigned>(count), POLLIN);
    while (!stopping_) {
      if (poll(fds.data(), fds.size(), kPollMs) <= 0) continue;
      snd_seq_event_t* event = nullptr;
      int result;
      // Non-blocking: reads what has arrived, then -EAGAIN; -ENOSPC reports an overrun.
      while ((result = snd_seq_event_input(input_.handle, &event)) >= 0 || result == -ENOSPC) {
        if (!event) continue;
        if (event->type == SND_SEQ_EVENT_PORT_START) {
          port_started(event->data.addr, on_change);
        } else if (event->type == SND_SEQ_EVENT_PORT_EXIT) {
          port_exited(event->data.addr, on_change);
        } else {
          unsigned char bytes[kDecodeBuffer];
          const long length = snd_midi_event_decode(decoder, bytes, sizeof bytes, event);
          // System-exclusive messages were not asked for; nothing longer than three bytes
          // reaches the page.
          if (length > 0 && static_cast<std::size_t>(length) <= kLargestShortMessage &&
              bytes[0] != 0xF0) {
            on_message(port_id(event->source.client, event->source.port),
                       std::vector<std::uint8_t>(bytes, bytes + length));
          }
        }
        event = nullptr;
      }
    }
    snd_midi_event_free(decoder);
  }

  struct Known {
    std::string name;
    bool input = false;
    bool output = false;
  };

  Sequencer input_;
  Sequencer output_;
  std::mutex output_mutex_;
  snd_midi_event_t* encoder_ = nullptr;
  std::map<std::string, Known> known_;  // the reader thread's own
  std::thread reader_;
  std::atomic<bool> stopping_{false};
};

}  // namespace

std::unique_ptr<MidiPorts> make_alsa_ports() {
  snd_lib_error_set_handler(quiet_alsa_errors);
  return std::make_unique<AlsaPorts>();
}

}  // namespace zelvano::runtime::midi
