#pragma once
// Cover pictures of a folder scan as small JPEG files, one per distinct picture, so that a
// scan's answer names files instead of carrying pictures.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "commands/audio_reading.h"

namespace zelvano::commands {

/// The longer side of a thumbnail, in pixels; smaller pictures keep their size.
inline constexpr int kThumbnailMaxSide = 200;

/// The file name of a picture's thumbnail, made from a hash of its bytes: equal pictures share
/// one name, and every name has the same length.
std::string thumbnail_file_name(std::string_view bytes);

/// The picture's bytes as a JPEG within kThumbnailMaxSide, see-through parts on black;
/// nullopt when the bytes are no picture the image loader reads.
std::optional<std::string> render_thumbnail(std::string_view bytes);

/// Writes thumbnails into one folder, each distinct picture once: a name already on disk
/// (from an earlier scan) is taken as it is.
class ThumbnailFolder {
 public:
  explicit ThumbnailFolder(std::filesystem::path folder) : folder_(std::move(folder)) {}

  /// The path of the picture's thumbnail; nullopt when the picture cannot be read or the
  /// file cannot be written (the track then has no cover).
  std::optional<std::string> thumbnail_for(const EmbeddedPicture& picture);

 private:
  std::optional<std::string> write_new(std::string_view bytes, const std::filesystem::path& to);

  std::filesystem::path folder_;
  std::unordered_map<std::string, std::optional<std::string>> known_;
};

}  // namespace zelvano::commands
