/*
 * Answers both queries with constants, without asking the system for any device.
 */
#include "commands/outputs.h"

namespace zelvano::commands {

std::vector<std::string> list_midi_ports() { return {}; }

std::vector<std::string> list_audio_outputs() {
  return {"Default", "Built-in Output", "External Interface"};
}

}  // namespace zelvano::commands
