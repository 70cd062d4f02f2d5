#pragma once
// One audio file read through the tag library, with the format chosen by the file's extension
// and never by its content: the texts and first picture of the chosen tag, and the stream.

#include <taglib/tbytevector.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "commands/result.h"

namespace zelvano::commands {

/// An embedded picture: its MIME text and its bytes.
struct EmbeddedPicture {
  std::string mime_type;
  TagLib::ByteVector data;
};

/// What the tag library tells of one file; empty texts where a tag or item is absent.
struct AudioReading {
  std::string title;
  std::string artist;
  std::string album;
  std::optional<EmbeddedPicture> picture;
  std::uint64_t duration_ns = 0;
  std::uint32_t bitrate_kbps = 0;
  std::uint32_t sample_rate = 0;
};

/// Reads an open regular file (the descriptor is taken over and closed) as the format that
/// `extension` (lower case) names. Fails with "No format could be determined from the
/// provided file" for an extension of no known format, and with the reader's description when
/// the content does not parse as that format.
Result<AudioReading> read_audio(int fd, std::string_view extension);

/// The MIME text of a stored picture type: canonical for PNG, JPEG, TIFF, BMP and GIF, the
/// stored text for others, "image/jpeg" when none is stored.
std::string picture_mime_type(std::string_view stored);

}  // namespace zelvano::commands
