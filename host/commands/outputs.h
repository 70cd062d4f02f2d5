#pragma once
// The device lists the host reports. The page finds its MIDI ports itself and renders all
// sound to the default output, so neither list names a real device.

#include <string>
#include <vector>

namespace zelvano::commands {

/// Always empty: MIDI ports come from the web engine's MIDI access.
std::vector<std::string> list_midi_ports();

/// The same three names on every machine.
std::vector<std::string> list_audio_outputs();

}  // namespace zelvano::commands
