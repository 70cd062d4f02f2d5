#include "runtime/file_stream.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace zelvano::runtime {

namespace {

// WebKit asks for small pieces; the file is read in larger blocks, off the GTK thread, and the
// pieces are handed out of the block without another thread hop each.
constexpr std::size_t kBlockSize = 256 * 1024;

// WebKit passes what it reads on to the page's process at once, with no flow control: what
// that process has not taken yet waits in this one. So the streams read on only while this
// process holds at most this much more than when they started reading.
constexpr std::uint64_t kMaxBacklog = 32ull * 1024 * 1024;
// How often a paused stream looks again.
constexpr auto kBacklogPoll = std::chrono::milliseconds(5);
// A stream that has read nothing for this long has no backlog left: the next read measures
// afresh.
constexpr auto kIdleAfter = std::chrono::milliseconds(250);
// Growth that does not shrink while every stream waits is not theirs (the page's own calls
// take memory too): past this, the streams take the new level as their start.
constexpr auto kForeignGrowthAfter = std::chrono::seconds(2);

std::uint64_t resident_bytes() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0;
  unsigned long long size = 0, resident = 0;
  const int read = std::fscanf(statm, "%llu %llu", &size, &resident);
  std::fclose(statm);
  return read == 2 ? resident * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE)) : 0;
}

/// Holds every stream's next block back while what WebKit has not passed on yet is large.
/// Reads wait on GIO's worker threads, never on the GTK thread, which must keep running for
/// WebKit to pass the backlog on.
class BacklogGate {
 public:
  /// Returns once a block may be read, or when `cancellable` is cancelled.
  void wait_for_room(GCancellable* cancellable) {
    using Clock = std::chrono::steady_clock;
    std::uint64_t resident = resident_bytes();
    if (resident == 0) return;  // nothing to measure by
    {
      std::lock_guard lock(mutex_);
      const auto now = Clock::now();
      if (start_ == 0 || now - last_read_ > kIdleAfter || resident < start_) start_ = resident;
      last_read_ = now;
      if (resident <= start_ + kMaxBacklog) return;
    }
    // Freed messages may sit in the allocator's free lists, counted as resident.
    ::malloc_trim(0);
    std::uint64_t lowest = resident;
    auto shrank = Clock::now();
    while (!g_cancellable_is_cancelled(cancellable)) {
      std::this_thread::sleep_for(kBacklogPoll);
      resident = resident_bytes();
      std::lock_guard lock(mutex_);
      const auto now = Clock::now();
      last_read_ = now;
      if (resident <= start_ + kMaxBacklog) return;
      if (resident < lowest) {
        lowest = resident;
        shrank = now;
      } else if (now - shrank > kForeignGrowthAfter) {
        start_ = resident;
        return;
      }
    }
  }

 private:
  std::mutex mutex_;
  std::uint64_t start_ = 0;  // resident bytes when the streams started reading
  std::chrono::steady_clock::time_point last_read_;
};

BacklogGate& backlog_gate() {
  static BacklogGate gate;
  return gate;
}

struct Stretch {
  std::shared_ptr<const FileBody> file;
  std::uint64_t read = 0;  // bytes of the stretch read from the file so far
  std::vector<char> block;
  std::size_t handed = 0;  // bytes of `block` handed out

  std::size_t buffered() const { return block.size() - handed; }

  /// Reads the next block from the file; false with `error` set when that fails.
  bool fill(GError** error) {
    const std::uint64_t left = file->length - read;
    block.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kBlockSize, left)));
    handed = 0;
    std::size_t filled = 0;
    while (filled < block.size()) {
      const ssize_t got = ::pread(file->fd, block.data() + filled, block.size() - filled,
                                  static_cast<off_t>(file->offset + read + filled));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        const int code = errno;
        g_set_error(error, G_IO_ERROR, g_io_error_from_errno(code), "reading the file failed: %s",
                    g_strerror(code));
        block.clear();
        return false;
      }
      if (got == 0) {
        // The file shrank under us: end the body short rather than pad it.
        g_set_error_literal(error, G_IO_ERROR, G_IO_ERROR_PARTIAL_INPUT, "the file ended early");
        block.clear();
        return false;
      }
      filled += static_cast<std::size_t>(got);
    }
    read += filled;
    return true;
  }

  /// Copies up to `count` buffered bytes into `into`.
  gssize take(void* into, std::size_t count) {
    const std::size_t given = std::min(count, buffered());
    std::memcpy(into, block.data() + handed, given);
    handed += given;
    return static_cast<gssize>(given);
  }

  bool at_end() const { return buffered() == 0 && read == file->length; }
};

struct FileStretchStream {
  GInputStream parent;
  Stretch* stretch;  // owned; a GObject instance cannot hold C++ members by value
};

struct FileStretchStreamClass {
  GInputStreamClass parent_class;
};

G_DEFINE_TYPE(FileStretchStream, file_stretch_stream, G_TYPE_INPUT_STREAM)

Stretch& stretch_of(gpointer stream) {
  return *reinterpret_cast<FileStretchStream*>(stream)->stretch;
}

gssize read_stretch(GInputStream* stream, void* buffer, gsize count, GCancellable* cancellable,
                    GError** error) {
  Stretch& stretch = stretch_of(stream);
  if (count == 0 || stretch.at_end()) return 0;
  if (g_cancellable_set_error_if_cancelled(cancellable, error)) return -1;
  if (stretch.buffered() == 0) {
    backlog_gate().wait_for_room(cancellable);
    if (g_cancellable_set_error_if_cancelled(cancellable, error)) return -1;
    if (!stretch.fill(error)) return -1;
  }
  return stretch.take(buffer, count);
}

gboolean close_stretch(GInputStream*, GCancellable*, GError**) { return TRUE; }

void finalize_stretch(GObject* object) {
  delete reinterpret_cast<FileStretchStream*>(object)->stretch;
  G_OBJECT_CLASS(file_stretch_stream_parent_class)->finalize(object);
}

void file_stretch_stream_class_init(FileStretchStreamClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = finalize_stretch;
  GInputStreamClass* stream_class = G_INPUT_STREAM_CLASS(klass);
  stream_class->read_fn = read_stretch;
  stream_class->close_fn = close_stretch;
}

void file_stretch_stream_init(FileStretchStream* self) { self->stretch = nullptr; }

}  // namespace

GInputStream* file_stretch_stream_new(std::shared_ptr<const FileBody> file) {
  auto* stream =
      reinterpret_cast<FileStretchStream*>(g_object_new(file_stretch_stream_get_type(), nullptr));
  stream->stretch = new Stretch{std::move(file), 0, {}, 0};
  return G_INPUT_STREAM(stream);
}

}  // namespace zelvano::runtime
