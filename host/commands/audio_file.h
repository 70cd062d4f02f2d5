#pragma once
// read_audio_file: a file's whole content as bytes, for the page to decode.

#include <memory>
#include <string_view>

#include "commands/result.h"
#include "runtime/reply.h"

namespace zelvano::commands {

/// The whole file at `path`, opened for the reply to stream (a large file is never held in
/// memory); the system's error text when it cannot be read.
Result<std::shared_ptr<const runtime::FileBody>> read_audio_file(std::string_view path);

}  // namespace zelvano::commands
