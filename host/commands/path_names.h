#pragma once
// The last component of a path and its parts, as the audio commands name files: taken from the
// path's text alone, never from the disk.

#include <optional>
#include <string>
#include <string_view>

namespace zelvano::commands {

/// The final name of a path, trailing separators and "." ignored; nullopt for a root, a
/// path ending in "..", or an empty path.
std::optional<std::string_view> last_component(std::string_view path);

/// The text after the last "." of the last component, unless that "." is its first character:
/// "a.b.flac" gives "flac", "track." gives "", ".mp3" and "track" give nullopt.
std::optional<std::string_view> extension_of(std::string_view path);

/// The last component without its extension and the "." before it: "a.b.flac" gives "a.b",
/// ".mp3" gives ".mp3"; nullopt without a last component.
std::optional<std::string_view> stem_of(std::string_view path);

/// The extension in lower case (full Unicode lower-casing); nullopt when there is none or it
/// is not valid UTF-8.
std::optional<std::string> lower_extension(std::string_view path);

/// True when the extension is mp3, wav, ogg, aac, m4a or flac in any letter case.
bool has_audio_extension(std::string_view path);

/// The bytes as UTF-8 text, every invalid sequence replaced by U+FFFD.
std::string lossy_utf8(std::string_view bytes);

}  // namespace zelvano::commands
