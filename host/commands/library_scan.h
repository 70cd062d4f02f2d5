#pragma once
// scan_audio_folder: the AudioMetadata of every audio file at a path, down to four levels.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "commands/metadata.h"
#include "commands/result.h"

namespace zelvano::commands {

/// The records of the audio files at `path`: the file itself, or a folder walked in
/// pre-order to depth 4 without entering links. Unreadable entries and files are left out;
/// fails only with "Path does not exist: <path>".
Result<std::vector<AudioMetadata>> scan_audio_folder(std::string_view path);

/// The same scan handing each record over as soon as it is read, in the same order.
Result<std::monostate> for_each_audio_file(std::string_view path,
                                           const std::function<void(AudioMetadata&&)>& take);

/// The scan's answer as a compact JSON array. Each record's `cover_art` names the cover's
/// thumbnail in `covers_folder` (each distinct picture written once) or is null, so the
/// answer's size does not depend on the pictures.
Result<std::string> scan_audio_folder_json(std::string_view path,
                                           const std::filesystem::path& covers_folder);

}  // namespace zelvano::commands
