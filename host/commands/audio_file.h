#pragma once
// read_audio_file: a file's whole content as bytes, for the page to decode.

#include <string_view>

#include "commands/result.h"
#include "runtime/reply.h"

namespace zelvano::commands {

/// The whole file at `path`, in one piece; the system's error text when it cannot be read.
Result<runtime::Bytes> read_audio_file(std::string_view path);

}  // namespace zelvano::commands
