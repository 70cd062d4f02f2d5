#include "commands/audio_file.h"

#include "runtime/file_io.h"

namespace zelvano::commands {

Result<runtime::Bytes> read_audio_file(std::string_view path) {
  auto content = runtime::read_whole_file(std::string(path));
  if (content.index() == 1) return Failure{std::get<1>(std::move(content))};
  const std::string& bytes = std::get<0>(content);
  return runtime::Bytes(bytes.begin(), bytes.end());
}

}  // namespace zelvano::commands
