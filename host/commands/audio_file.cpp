/*
 * Opens a regular file and hands its descriptor and size to a shared body without reading the
 * content here.
 */
#include "commands/audio_file.h"

#include <cerrno>

#include "runtime/file_io.h"
#include "runtime/services/command_service.h"

namespace zelvano::commands {

Result<std::shared_ptr<const runtime::FileBody>> read_audio_file(std::string_view path) {
  auto opened = runtime::open_regular_file(std::string(path));
  if (auto* error = std::get_if<std::string>(&opened)) return Failure{std::move(*error)};
  const auto [fd, size] = std::get<runtime::OpenedFile>(opened);
  // Made before the size check, so the body already holds the descriptor when a file over the
  // limit is refused.
  auto file = std::make_shared<const runtime::FileBody>(fd, 0, size);
  if (size > runtime::kMaxWholeFileRead) return Failure{runtime::os_error_text(EFBIG)};
  return file;
}

}  // namespace zelvano::commands
