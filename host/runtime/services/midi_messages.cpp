/*
 * Checks and converts MIDI bytes coming from the page, and builds the JSON going back to it. On
 * the way in, read_message tests the shape and range of the list, then hands the bytes to
 * message_problem, which takes the expected size from message_length. A problem travels as text
 * until read_message turns it into an ArgumentError, so message_problem itself never throws for a
 * bad message. No state is kept between calls.
 */
#include "runtime/services/midi_messages.h"

#include "runtime/services/command_service.h"

namespace zelvano::runtime::midi {

namespace {

constexpr std::size_t kLongestMessage = 3;

/// Bytes a message with this status byte holds, status included; 0 for one not offered.
std::size_t message_length(std::uint8_t status) {
  // A data byte cannot open a message, so running status (data bytes reusing the previous status)
  // is refused. The tests below rely on their ascending order, each bound assuming the earlier
  // ranges have returned: 0x90 passes this line and gives 3 at the next.
  if (status < 0x80) return 0;
  if (status < 0xC0) return 3;  // note off/on, key pressure, control change
  if (status < 0xE0) return 2;  // program change, channel pressure
  if (status < 0xF0) return 3;  // pitch bend
  switch (status) {
    case 0xF1:
    case 0xF3:
      return 2;
    case 0xF2:
      return 3;
    case 0xF6:
    case 0xF8:
    case 0xFA:
    case 0xFB:
    case 0xFC:
    case 0xFE:
    case 0xFF:
      return 1;
    default:
      return 0;  // system exclusive and the undefined ones
  }
}

}  // namespace

std::optional<std::string> message_problem(const std::vector<std::uint8_t>& bytes) {
  if (bytes.empty()) return "a MIDI message needs a status byte";
  // The empty check must come first, since this reads bytes[0]. For 0x90 0x3C the length is 3 but
  // the size 2, giving "status byte 144 takes 3 bytes, not 2".
  const std::size_t length = message_length(bytes[0]);
  if (length == 0) return "status byte " + std::to_string(bytes[0]) + " is not offered";
  if (bytes.size() != length) {
    return "status byte " + std::to_string(bytes[0]) + " takes " + std::to_string(length) +
           " bytes, not " + std::to_string(bytes.size());
  }
  for (std::size_t i = 1; i < bytes.size(); ++i) {
    if (bytes[i] > 0x7F) return "data byte " + std::to_string(bytes[i]) + " is above 127";
  }
  return std::nullopt;
}

std::vector<std::uint8_t> read_message(const nlohmann::json& data) {
  if (!data.is_array()) throw ArgumentError("`data` must be a list of bytes");
  if (data.size() > kLongestMessage) {
    throw ArgumentError("a MIDI message holds at most " + std::to_string(kLongestMessage) +
                        " bytes, not " + std::to_string(data.size()));
  }
  std::vector<std::uint8_t> bytes;
  for (const auto& value : data) {
    // The type test must precede get, and the 255 bound keeps the cast below from cutting off high
    // bits. Parsed JSON stores -1 as signed and 1.0 as a float, so both are refused.
    if (!value.is_number_unsigned() || value.get<std::uint64_t>() > 255) {
      throw ArgumentError("`data` must hold integers 0 to 255");
    }
    bytes.push_back(static_cast<std::uint8_t>(value.get<std::uint64_t>()));
  }
  // An empty list passes the loop untouched and is refused here.
  if (auto problem = message_problem(bytes)) throw ArgumentError(*problem);
  return bytes;
}

nlohmann::json received_payload(const std::string& port_id,
                                const std::vector<std::uint8_t>& bytes) {
  return {{"port", port_id}, {"data", bytes}};
}

nlohmann::json port_json(const PortInfo& port) { return {{"id", port.id}, {"name", port.name}}; }

nlohmann::json change_payload(const PortChange& change) {
  nlohmann::json payload = port_json(change.port);
  payload["type"] = change.input ? "input" : "output";
  payload["state"] = change.connected ? "connected" : "disconnected";
  return payload;
}

}  // namespace zelvano::runtime::midi
