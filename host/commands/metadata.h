#pragma once
// get_audio_metadata: one audio file's AudioMetadata record, and its form on the wire.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "commands/audio_reading.h"
#include "commands/result.h"

namespace zelvano::commands {

/// What the host tells the page about one audio file.
struct AudioMetadata {
  std::string path;
  std::string name;
  std::uint64_t size = 0;
  std::string format;
  float duration_sec = 0;
  std::string title;
  std::string artist;
  std::string album;
  std::uint32_t bitrate = 0;
  std::uint32_t sample_rate = 0;
  std::optional<EmbeddedPicture> cover;  // kept as bytes until a reply is written
  /// A thumbnail file standing for the cover; the reply then names it instead of the picture.
  std::optional<std::string> cover_file;

  /// The cover as the page gets it, "data:<MIME type>;base64,<bytes>"; nullopt for null.
  std::optional<std::string> cover_art() const;
};

/// Reads the file at `path` (as given, relative to the current folder when relative). Fails
/// with the system's text when it cannot be opened, and as read_audio() does otherwise.
Result<AudioMetadata> get_audio_metadata(std::string_view path);

/// The record as compact JSON, keys in their fixed order.
std::string audio_metadata_json(const AudioMetadata& metadata);

/// Appends the same text to `out`.
void append_audio_metadata_json(std::string& out, const AudioMetadata& metadata);

}  // namespace zelvano::commands
