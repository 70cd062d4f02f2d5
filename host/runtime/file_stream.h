#pragma once
// A GIO input stream over one stretch of an open file, so WebKit can take a file (or a range
// of it) as a response body piece by piece instead of from a copy in memory.

#include <gio/gio.h>

#include <memory>

#include "runtime/router.h"

namespace zelvano::runtime {

/// A new stream reading `file`'s stretch from its start; it keeps the file open until freed.
/// Reads run wherever GIO runs them (a worker thread for asynchronous reads), never blocking
/// the GTK thread.
GInputStream* file_stretch_stream_new(std::shared_ptr<const FileBody> file);

}  // namespace zelvano::runtime
