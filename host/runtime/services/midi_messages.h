#pragma once
// MIDI 1.0 short messages as the page sends and receives them: byte lists checked before they
// reach a port, and the JSON the page gets for ports, received messages and port changes.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "runtime/services/midi_ports.h"

namespace zelvano::runtime::midi {

/// Why a byte list is not one complete short message (status byte, then data bytes 0-127, as
/// many as the status needs; system-exclusive is not offered); nothing when it is.
std::optional<std::string> message_problem(const std::vector<std::uint8_t>& bytes);

/// The message bytes of a `send` call's `data`: a list of integers 0 to 255 forming one
/// complete message. Throws ArgumentError with the reason otherwise.
std::vector<std::uint8_t> read_message(const nlohmann::json& data);

/// The payload of a received message: {"port": id, "data": [bytes]}.
nlohmann::json received_payload(const std::string& port_id, const std::vector<std::uint8_t>& bytes);

/// A port as the page lists it: {"id", "name"}.
nlohmann::json port_json(const PortInfo& port);

/// The payload of a port plugged in or out: {"id", "name", "type", "state"}, the last two in
/// the words the page's MIDI ports use ("input"/"output", "connected"/"disconnected").
nlohmann::json change_payload(const PortChange& change);

}  // namespace zelvano::runtime::midi
