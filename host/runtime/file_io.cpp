/*
 * Reads whole files with a size limit, and replaces or appends to files with a flush to disk
 * before success is reported. Failures travel as error texts built from errno, so errno has to be
 * taken before another system call can change it. Both writers hold a shared lock on one
 * process-wide gate for their whole run, which is what lets finish_writes_before_exit wait for
 * them. Temporary names carry the writer's process id, and the stale-file sweep reads it back to
 * decide what may be deleted.
 */
#include "runtime/file_io.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <optional>
#include <random>
#include <shared_mutex>

#include "runtime/services/command_service.h"

namespace zelvano::runtime {

namespace {

// Closes a descriptor when it goes out of scope.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// One write may take only part of the content, so the loop drops what was taken and goes on with
// the rest. An interrupted call is repeated; on any other failure errno is left for the caller.
bool write_all(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t written = ::write(fd, content.data(), content.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    content.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

/// Writers hold it shared; the exit takes it whole and never gives it back.
std::shared_mutex& write_gate() {
  static std::shared_mutex gate;
  return gate;
}

// Names of their own, never made from the target's: any target name up to the system's limit
// works, and a page file is never taken for one.
constexpr std::string_view kTemporaryPrefix = ".zelvano-write-";

std::string temporary_name(const std::filesystem::path& folder) {
  // Each thread has its own generator, so concurrent writers need no lock to draw a name.
  static thread_local std::mt19937_64 random{std::random_device{}()};
  return (folder / (std::string(kTemporaryPrefix) + std::to_string(::getpid()) + "-" +
                    std::to_string(random())))
      .string();
}

bool all_digits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

/// The writer's process id when `name` is ".zelvano-write-<pid>-<random>", as temporary_name
/// makes.
std::optional<pid_t> temporary_file_owner(std::string_view name) {
  if (!name.starts_with(kTemporaryPrefix)) return std::nullopt;
  const std::string_view rest = name.substr(kTemporaryPrefix.size());
  const auto dash = rest.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  const std::string_view pid = rest.substr(0, dash);
  // Nine digits at most is 999999999, which fits a 32-bit pid_t, so the conversion below cannot
  // overflow. ".zelvano-write-4711-99" gives 4711; a name with a letter in either number gives
  // nothing and is left alone by the sweep.
  if (!all_digits(pid) || pid.size() > 9 || !all_digits(rest.substr(dash + 1))) {
    return std::nullopt;
  }
  return static_cast<pid_t>(std::stol(std::string(pid)));
}

// Signal 0 delivers nothing and only checks that the process exists. EPERM means it exists but may
// not be signalled, so it counts as running.
bool process_running(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

}  // namespace

std::variant<OpenedFile, std::string> open_regular_file(const std::filesystem::path& path) {
  // Without O_NONBLOCK, opening a FIFO that has no writer would wait. The type is then checked on
  // the descriptor, not the path, so the answer concerns the very file that was opened.
  Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  if (file.fd < 0) return os_error_text(errno);
  struct stat info {};
  if (::fstat(file.fd, &info) != 0) return os_error_text(errno);
  if (S_ISDIR(info.st_mode)) return os_error_text(EISDIR);
  if (!S_ISREG(info.st_mode)) return os_error_text(EINVAL);
  OpenedFile opened{file.fd, static_cast<std::uint64_t>(info.st_size)};
  // Ownership moves to the caller here; otherwise the destructor would close the descriptor being
  // returned.
  file.fd = -1;
  return opened;
}

std::variant<std::string, std::string> read_whole_file(const std::filesystem::path& path) {
  using Result = std::variant<std::string, std::string>;
  auto opened = open_regular_file(path);
  if (auto* error = std::get_if<std::string>(&opened)) {
    // Both alternatives are std::string, so the index alone tells them apart: 0 is content, 1 is
    // an error.
    return Result(std::in_place_index<1>, std::move(*error));
  }
  Descriptor file{std::get<OpenedFile>(opened).fd};
  if (std::get<OpenedFile>(opened).size > kMaxWholeFileRead) {
    return Result(std::in_place_index<1>, os_error_text(EFBIG));
  }
  std::string content;
  try {
    // The reported size only saves reallocations; the loop reads until the end of the file,
    // whatever its size by then.
    content.reserve(static_cast<std::size_t>(std::get<OpenedFile>(opened).size));
    char buffer[1 << 16];
    for (;;) {
      const ssize_t count = ::read(file.fd, buffer, sizeof buffer);
      if (count < 0) {
        if (errno == EINTR) continue;
        return Result(std::in_place_index<1>, os_error_text(errno));
      }
      if (count == 0) break;
      // A file that grows while it is read stops at the same bound.
      if (content.size() + static_cast<std::size_t>(count) > kMaxWholeFileRead) {
        return Result(std::in_place_index<1>, os_error_text(EFBIG));
      }
      content.append(buffer, static_cast<std::size_t>(count));
    }
  } catch (const std::bad_alloc&) {
    return Result(std::in_place_index<1>, os_error_text(ENOMEM));
  }
  return Result(std::in_place_index<0>, std::move(content));
}

std::string write_file_atomically(const std::filesystem::path& path, std::string_view content) {
  // Held until the function returns, so an exit also waits for the rename and the folder flush.
  std::shared_lock writing(write_gate());
  if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0) {
    return os_error_text(errno);
  }
  const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
  // Written unnamed where the file system allows it, so a crash leaves nothing behind; named
  // only for the moment before the rename.
  std::string temporary;
  {
    Descriptor file{::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644)};
    // These errors are taken to mean that unnamed files are not available here. Others, such as a
    // missing folder, are returned as they are.
    if (file.fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
      temporary = temporary_name(folder);
      file.fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    }
    if (file.fd < 0) return os_error_text(errno);
    if (!write_all(file.fd, content) || ::fsync(file.fd) != 0) {
      // Saved first because unlink may overwrite errno.
      const int error = errno;
      if (!temporary.empty()) ::unlink(temporary.c_str());
      return os_error_text(error);
    }
    if (temporary.empty()) {
      temporary = temporary_name(folder);
      const std::string unnamed = "/proc/self/fd/" + std::to_string(file.fd);
      // linkat cannot replace an existing file, so the finished file first gets a temporary name
      // and the rename then swaps it in. The /proc path is a symbolic link, hence
      // AT_SYMLINK_FOLLOW.
      if (::linkat(AT_FDCWD, unnamed.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) !=
          0) {
        return os_error_text(errno);
      }
    }
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return os_error_text(error);
  }
  // The rename itself reaches the disk only when the folder is flushed.
  Descriptor flushed{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (flushed.fd >= 0) ::fsync(flushed.fd);
  return {};
}

std::string append_to_file(const std::filesystem::path& path, std::string_view content) {
  std::shared_lock writing(write_gate());
  // O_APPEND puts each write at the file's current end, even if another writer has extended it
  // meanwhile.
  Descriptor file{::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644)};
  if (file.fd < 0) return os_error_text(errno);
  if (!write_all(file.fd, content) || ::fsync(file.fd) != 0) return os_error_text(errno);
  return {};
}

std::size_t remove_stale_temporary_files(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::size_t removed = 0;
  std::error_code error;
  for (fs::recursive_directory_iterator
           it(folder, fs::directory_options::skip_permission_denied, error),
       end;
       !error && it != end; it.increment(error)) {
    // Errors on a single entry go here and skip that entry, while `error` belongs to the walk and
    // ends it.
    std::error_code ignored;
    if (!it->is_regular_file(ignored) || it->is_symlink(ignored)) continue;
    const auto owner = temporary_file_owner(it->path().filename().string());
    if (!owner || process_running(*owner)) continue;
    if (fs::remove(it->path(), ignored)) ++removed;
  }
  return removed;
}

// The exclusive lock is granted once every shared holder is done, and it is never released. Call
// it once, and not from a thread that is inside a write.
void finish_writes_before_exit() { write_gate().lock(); }

bool is_valid_utf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    std::uint32_t code = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2, code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, code = lead & 0x07;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      // Each following byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
      code = (code << 6) | (next & 0x3F);
    }
    // A longer form than needed is refused: C0 AF would decode to 0x2F, which fits one byte.
    // Surrogates and values past 0x10FFFF, such as F4 90 80 80, are refused as well.
    const bool overlong = (length == 2 && code < 0x80) || (length == 3 && code < 0x800) ||
                          (length == 4 && code < 0x10000);
    if (overlong || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

}  // namespace zelvano::runtime
