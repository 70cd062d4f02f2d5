/*
 * Turns one path into a record and the record into JSON text. The reader opens the file, hands its
 * descriptor to the tag reader together with the lower-cased extension, and fills the gaps in the
 * tags from the path. Pictures stay as raw bytes in the record, and Base64 is made only while a
 * reply or a cover text is written. The JSON writers share one appending function, so a single
 * record and an element of a larger array have the same form.
 */
#include "commands/metadata.h"

#include "commands/audio_reading.h"
#include "commands/base64.h"
#include "commands/json_text.h"
#include "commands/path_names.h"
#include "runtime/file_io.h"

namespace zelvano::commands {

namespace {

constexpr std::uint64_t kNanosPerSecond = 1'000'000'000;

/// Seconds as a float, from whole seconds and nanoseconds each made a float first.
float duration_seconds(std::uint64_t nanoseconds) {
  // Quotient and remainder are taken as integers, so 215'500'000'000 ns gives 215 + 0.5 = 215.5.
  return static_cast<float>(nanoseconds / kNanosPerSecond) +
         static_cast<float>(nanoseconds % kNanosPerSecond) / 1e9f;
}

/// Appends the cover's data URL as a JSON string, the Base64 written straight into the reply:
/// covers are most of a scan's reply. Only the stored MIME text may need escapes.
void append_data_url(std::string& out, const EmbeddedPicture& picture) {
  out += json_string("data:" + picture.mime_type + ";base64,");
  // With the quote gone the string stays open; the Base64 alphabet has no character that JSON
  // escapes, so the bytes can follow raw.
  out.pop_back();  // the closing quote
  // The extra 1 is the closing quote.
  out.reserve(out.size() + base64_length(picture.data.size()) + 1);
  append_base64(out, reinterpret_cast<const unsigned char*>(picture.data.data()),
                picture.data.size());
  out += '"';
}

// An estimate to spare regrowth: a 4-byte picture counts (4 + 2) / 3 * 4 = 8 characters.
std::size_t audio_metadata_json_size(const AudioMetadata& metadata) {
  constexpr std::size_t kKeysAndNumbers = 200;
  // Texts may grow when escaped; the reserve need not be exact.
  return kKeysAndNumbers +
         2 * (metadata.path.size() + metadata.name.size() + metadata.title.size() +
              metadata.artist.size() + metadata.album.size()) +
         (metadata.cover
              ? metadata.cover->mime_type.size() + base64_length(metadata.cover->data.size())
              : 0);
}

}  // namespace

Result<AudioMetadata> get_audio_metadata(std::string_view path) {
  const std::string file_path(path);
  auto opened = runtime::open_regular_file(file_path);
  if (auto* error = std::get_if<std::string>(&opened)) return Failure{*error};
  const runtime::OpenedFile file = std::get<runtime::OpenedFile>(opened);

  const std::optional<std::string> format = lower_extension(path);
  // read_audio() closes the descriptor, on failure too, so file.fd must not be used afterwards;
  // file.size stays usable. A missing extension goes in as empty text.
  auto read = read_audio(file.fd, format.value_or(""));
  if (auto* failed = failure_of(read)) return *failed;
  AudioReading& reading = std::get<AudioReading>(read);

  AudioMetadata metadata;
  // The file was opened by its original bytes; only the record's copy has broken UTF-8 replaced.
  metadata.path = lossy_utf8(path);
  metadata.name = lossy_utf8(last_component(path).value_or(""));
  metadata.size = file.size;
  metadata.format = format.value_or("");
  metadata.duration_sec = duration_seconds(reading.duration_ns);
  // An untagged "/m/01 Song.flac" is titled "01 Song".
  metadata.title =
      reading.title.empty() ? lossy_utf8(stem_of(path).value_or("")) : std::move(reading.title);
  metadata.artist = std::move(reading.artist);
  metadata.album = std::move(reading.album);
  metadata.bitrate = reading.bitrate_kbps;
  metadata.sample_rate = reading.sample_rate;
  metadata.cover = std::move(reading.picture);
  return metadata;
}

// Plain text without JSON quotes or escapes, unlike append_data_url().
std::optional<std::string> AudioMetadata::cover_art() const {
  if (!cover) return std::nullopt;
  std::string url = "data:" + cover->mime_type + ";base64,";
  url.reserve(url.size() + base64_length(cover->data.size()));
  append_base64(url, reinterpret_cast<const unsigned char*>(cover->data.data()),
                cover->data.size());
  return url;
}

void append_audio_metadata_json(std::string& out, const AudioMetadata& metadata) {
  out += "{\"path\":" + json_string(metadata.path);
  out += ",\"name\":" + json_string(metadata.name);
  out += ",\"size\":" + std::to_string(metadata.size);
  out += ",\"format\":" + json_string(metadata.format);
  out += ",\"duration_sec\":" + float_text(metadata.duration_sec);
  out += ",\"title\":" + json_string(metadata.title);
  out += ",\"artist\":" + json_string(metadata.artist);
  out += ",\"album\":" + json_string(metadata.album);
  out += ",\"bitrate\":" + std::to_string(metadata.bitrate);
  out += ",\"sample_rate\":" + std::to_string(metadata.sample_rate);
  out += ",\"cover_art\":";
  // The file name wins when a record holds both it and the picture bytes.
  if (metadata.cover_file) {
    out += json_string(*metadata.cover_file);
  } else if (metadata.cover) {
    append_data_url(out, *metadata.cover);
  } else {
    out += "null";
  }
  out += '}';
}

std::string audio_metadata_json(const AudioMetadata& metadata) {
  std::string text;
  text.reserve(audio_metadata_json_size(metadata));
  append_audio_metadata_json(text, metadata);
  return text;
}

}  // namespace zelvano::commands
