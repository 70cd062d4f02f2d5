#include "commands/library_scan.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>

#include "commands/cover_thumbnails.h"
#include "commands/path_names.h"
#include "runtime/file_io.h"

namespace zelvano::commands {

namespace {

// The starting folder is depth 0; entries down to this depth are visited.
constexpr int kMaxDepth = 4;

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

/// A path whose name is not valid UTF-8 could only reach the page altered, and a record
/// whose path names no file plays nothing; such entries are left out, with a note.
bool usable_name(const std::string& path, std::string_view name) {
  if (runtime::is_valid_utf8(name)) return true;
  std::fprintf(stderr, "zelvano: scan skips %s: its name is not valid UTF-8\n",
               lossy_utf8(path).c_str());
  return false;
}

using Take = std::function<void(AudioMetadata&&)>;

void take_if_readable(const std::string& path, const Take& take) {
  auto metadata = get_audio_metadata(path);
  if (!failure_of(metadata)) take(std::get<AudioMetadata>(std::move(metadata)));
}

/// Pre-order walk of one folder's entries, in the order the system lists them.
void walk(const std::string& folder, int depth, const Take& take) {
  std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
  if (!dir) return;  // unreadable folders are skipped
  const std::string prefix = folder.ends_with('/') ? folder : folder + "/";
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = prefix + std::string(name);
    unsigned char type = entry->d_type;
    if (type == DT_UNKNOWN) {
      struct stat info {};
      if (::lstat(path.c_str(), &info) != 0) continue;
      type = S_ISDIR(info.st_mode)   ? DT_DIR
             : S_ISLNK(info.st_mode) ? DT_LNK
             : S_ISREG(info.st_mode) ? DT_REG
                                     : DT_UNKNOWN;
    }
    if (type == DT_DIR) {
      if (depth < kMaxDepth && usable_name(path, name)) walk(path, depth + 1, take);
      continue;
    }
    if (!has_audio_extension(name)) continue;
    if (type == DT_LNK) {
      // A link counts as the file it leads to, listed under its own path.
      struct stat target {};
      if (::stat(path.c_str(), &target) != 0 || !S_ISREG(target.st_mode)) continue;
    } else if (type != DT_REG) {
      continue;
    }
    if (usable_name(path, name)) take_if_readable(path, take);
  }
}

}  // namespace

Result<std::monostate> for_each_audio_file(std::string_view path, const Take& take) {
  const std::string start(path);
  struct stat info {};
  if (::stat(start.c_str(), &info) != 0) return Failure{"Path does not exist: " + start};
  if (S_ISREG(info.st_mode)) {
    if (has_audio_extension(start)) take_if_readable(start, take);
  } else if (S_ISDIR(info.st_mode)) {
    walk(start, 1, take);
  }
  return std::monostate{};
}

Result<std::vector<AudioMetadata>> scan_audio_folder(std::string_view path) {
  std::vector<AudioMetadata> records;
  const auto scanned = for_each_audio_file(
      path, [&](AudioMetadata&& record) { records.push_back(std::move(record)); });
  if (auto* failed = failure_of(scanned)) return *failed;
  return records;
}

Result<std::string> scan_audio_folder_json(std::string_view path,
                                           const std::filesystem::path& covers_folder) {
  ThumbnailFolder thumbnails(covers_folder);
  std::string text = "[";
  const auto scanned = for_each_audio_file(path, [&](AudioMetadata&& record) {
    if (record.cover) {
      record.cover_file = thumbnails.thumbnail_for(*record.cover);
      record.cover.reset();
    }
    if (text.size() > 1) text += ',';
    append_audio_metadata_json(text, record);
  });
  if (auto* failed = failure_of(scanned)) return *failed;
  text += ']';
  return text;
}

}  // namespace zelvano::commands
