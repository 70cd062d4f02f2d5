#pragma once
// Whole-file reads and crash-safe writes, shared by the file service and the host commands.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

namespace zelvano::runtime {

/// A regular file opened for reading: its descriptor (the caller closes it) and its size.
struct OpenedFile {
  int fd = -1;
  std::uint64_t size = 0;
};

/// Opens a regular file for reading, or gives an OS-style error text ("<description> (os error
/// N)"). Anything but a regular file (a folder, a FIFO, a device) is refused without blocking.
std::variant<OpenedFile, std::string> open_regular_file(const std::filesystem::path& path);

/// The largest file read whole into memory (and so into one reply): an hour of studio-quality
/// audio fits; a larger file is refused before any of it is read.
constexpr std::uint64_t kMaxWholeFileRead = std::uint64_t{1} << 30;

/// The bytes of a regular file, or an OS-style error text ("<description> (os error N)").
/// Anything but a regular file (a FIFO, a device) is refused instead of read, so a read can
/// never block forever; so is a file larger than kMaxWholeFileRead ("File too large").
std::variant<std::string, std::string> read_whole_file(const std::filesystem::path& path);

/// Writes a whole file so that a crash leaves either the old or the new content: a temporary
/// file in the same folder (unnamed where the file system allows it, else
/// ".zelvano-write-<pid>-<random>"), flushed to disk, then renamed over the target. A target the
/// caller may not write is refused, although the rename could replace it. Returns an error text, or
/// an empty text on success.
std::string write_file_atomically(const std::filesystem::path& path, std::string_view content);

/// Appends to a file (created when missing), flushed to disk. Error text or empty.
std::string append_to_file(const std::filesystem::path& path, std::string_view content);

/// Removes the temporary files that interrupted atomic writes left anywhere below `folder`
/// (".zelvano-write-<pid>-<random>" of processes no longer running). Returns how many were
/// removed.
std::size_t remove_stale_temporary_files(const std::filesystem::path& folder);

/// Waits for every write in progress to reach the disk and holds later writes back for good;
/// for the moment before the process ends.
void finish_writes_before_exit();

/// True when the bytes are valid UTF-8.
bool is_valid_utf8(std::string_view text);

}  // namespace zelvano::runtime
