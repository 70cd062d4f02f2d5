// MIDI messages the page may send to a port.

#include "runtime/services/midi_messages.h"

#include <gtest/gtest.h>

#include "runtime/services/command_service.h"

namespace zelvano::runtime::midi {
namespace {

// The data is kept as JSON text so that a row can hold what a byte array cannot, such as
// fractions, strings, negative numbers or an object.
struct SendRow {
  const char* name;
  const char* data;
  const char* problem;  // nullptr: accepted
};

TEST(MidiMessages, SendTakesOneCompleteShortMessage) {
  // The low four bits of a channel status hold the channel, so 159 is 144 + 15, a note on for
  // channel 16, and takes 3 bytes just as 144 does. The values 200 and 256 fail differently: the
  // first is a byte but no data byte, the second is no byte at all.
  const SendRow rows[] = {
      {"note on", "[144, 36, 41]", nullptr},
      {"note on, channel 16", "[159, 127, 127]", nullptr},
      {"control change", "[176, 7, 0]", nullptr},
      {"program change", "[194, 5]", nullptr},
      {"pitch bend", "[224, 0, 64]", nullptr},
      {"clock", "[248]", nullptr},
      {"empty", "[]", "a MIDI message needs a status byte"},
      {"data byte first", "[36, 41]", "status byte 36 is not offered"},
      {"system exclusive", "[240, 1, 247]", "status byte 240 is not offered"},
      {"short note", "[144, 36]", "status byte 144 takes 3 bytes, not 2"},
      {"long program change", "[192, 1, 2]", "status byte 192 takes 2 bytes, not 3"},
      {"data above 127", "[144, 36, 200]", "data byte 200 is above 127"},
      {"byte above 255", "[144, 36, 256]", "`data` must hold integers 0 to 255"},
      {"negative byte", "[144, -1, 1]", "`data` must hold integers 0 to 255"},
      {"fraction", "[144, 36.5, 1]", "`data` must hold integers 0 to 255"},
      {"text", "[\"144\", 36, 1]", "`data` must hold integers 0 to 255"},
      {"not a list", "{\"0\": 144}", "`data` must be a list of bytes"},
      {"two messages at once", "[144, 36, 1, 128]", "a MIDI message holds at most 3 bytes, not 4"},
      {"undefined status", "[244, 1]", "status byte 244 is not offered"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const auto data = nlohmann::json::parse(row.data);
    if (!row.problem) {
      // Turning the result back into JSON shows that every byte was kept, in order.
      EXPECT_EQ(nlohmann::json(read_message(data)), data);
      continue;
    }
    try {
      read_message(data);
      // Reached only if nothing was thrown. An exception of another type is not caught here and
      // fails the test too.
      ADD_FAILURE() << "accepted";
    } catch (const ArgumentError& error) {
      EXPECT_EQ(error.text, row.problem);
    }
  }
}

}  // namespace
}  // namespace zelvano::runtime::midi
