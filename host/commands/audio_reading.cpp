/*
 * Reads the title, artist, album, first picture and stream properties of one audio file from an
 * open descriptor. read_audio picks a reader by extension, opens a stream over the descriptor and,
 * except for ADTS, puts a read budget round it. Each reader builds its format's file object, fails
 * if the content does not fit, copies the properties and then takes the texts from one tag, chosen
 * by the format's order of preference. Pictures pass through embedded, which settles their MIME
 * type.
 */
#include "commands/audio_reading.h"

#include <taglib/apetag.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/tfilestream.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "commands/adts_file.h"
#include "commands/read_budget_stream.h"

namespace zelvano::commands {

namespace {

constexpr char kNoFormat[] = "No format could be determined from the provided file";

// The flag asks for UTF-8; without it the library gives Latin-1, which cannot hold most scripts.
std::string utf8(const TagLib::String& text) { return text.to8Bit(true); }

EmbeddedPicture embedded(std::string_view mime_type, const TagLib::ByteVector& data) {
  return {picture_mime_type(mime_type), data};
}

/// The chosen tag's title, artist and album; without a tag they stay empty.
void take_texts(AudioReading& reading, TagLib::Tag* tag) {
  // Null is a normal case here: read_adts passes its ID3v1 tag without checking that there is one.
  if (tag == nullptr) return;
  reading.title = utf8(tag->title());
  reading.artist = utf8(tag->artist());
  reading.album = utf8(tag->album());
}

void take_properties(AudioReading& reading, const TagLib::AudioProperties* properties) {
  if (properties == nullptr) return;
  // Negative values are clamped first, since -1 would turn into a huge unsigned number. The cast
  // comes before the multiplication because an int would overflow past 2,147 ms; 215,000 ms gives
  // 215,000,000,000 ns.
  reading.duration_ns =
      static_cast<std::uint64_t>(std::max(0, properties->lengthInMilliseconds())) * 1'000'000;
  reading.bitrate_kbps = static_cast<std::uint32_t>(std::max(0, properties->bitrate()));
  reading.sample_rate = static_cast<std::uint32_t>(std::max(0, properties->sampleRate()));
}

std::optional<EmbeddedPicture> first_picture(TagLib::ID3v2::Tag* tag) {
  for (TagLib::ID3v2::Frame* frame : tag->frameList("APIC")) {
    // The library can file a frame it could not interpret under the same ID as another class, so
    // the cast is checked and such frames are skipped. The first real picture wins, whatever its
    // picture type says.
    if (auto* picture = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(frame)) {
      return embedded(utf8(picture->mimeType()), picture->picture());
    }
  }
  return std::nullopt;
}

std::optional<EmbeddedPicture> first_picture(const TagLib::List<TagLib::FLAC::Picture*>& list) {
  if (list.isEmpty()) return std::nullopt;
  return embedded(utf8(list.front()->mimeType()), list.front()->data());
}

std::optional<EmbeddedPicture> first_picture(TagLib::MP4::Tag* tag) {
  if (!tag->contains("covr")) return std::nullopt;
  const TagLib::MP4::CoverArtList covers = tag->item("covr").toCoverArtList();
  // The item can be present and still hold no cover, and front() needs a non-empty list.
  if (covers.isEmpty()) return std::nullopt;
  const TagLib::MP4::CoverArt& cover = covers.front();
  switch (cover.format()) {
    case TagLib::MP4::CoverArt::PNG:
      return embedded("image/png", cover.data());
    case TagLib::MP4::CoverArt::JPEG:
      return embedded("image/jpeg", cover.data());
    case TagLib::MP4::CoverArt::BMP:
      return embedded("image/bmp", cover.data());
    case TagLib::MP4::CoverArt::GIF:
      return embedded("image/gif", cover.data());
    default:
      // An empty type makes picture_mime_type fall back to image/jpeg.
      return embedded("", cover.data());
  }
}

Failure unreadable(std::string_view format) {
  return Failure{std::string(format) + ": the content could not be read as this format"};
}

/// MP3: ID3v2 is the native tag; else APE, then ID3v1.
Result<AudioReading> read_mpeg(TagLib::IOStream* stream) {
  TagLib::MPEG::File file(stream, TagLib::ID3v2::FrameFactory::instance());
  // The library takes a file without a single MPEG frame as valid, with an empty stream.
  if (!file.isValid() || file.audioProperties()->sampleRate() == 0) return unreadable("MPEG");
  AudioReading reading;
  take_properties(reading, file.audioProperties());
  // Tags are not merged: if the ID3v2 tag lacks a title and the ID3v1 tag has one, the title stays
  // empty. Only the ID3v2 branch looks for a picture.
  if (file.hasID3v2Tag()) {
    take_texts(reading, file.ID3v2Tag());
    reading.picture = first_picture(file.ID3v2Tag());
  } else if (file.hasAPETag()) {
    take_texts(reading, file.APETag());
  } else if (file.hasID3v1Tag()) {
    take_texts(reading, file.ID3v1Tag());
  }
  return reading;
}

/// WAV: ID3v2 is the native tag; else the RIFF INFO list.
Result<AudioReading> read_wav(TagLib::IOStream* stream) {
  TagLib::RIFF::WAV::File file(stream);
  // isValid comes first, so the properties are dereferenced only for a file the library accepted.
  // A sample rate of zero means there is no usable stream.
  if (!file.isValid() || file.audioProperties()->sampleRate() == 0) return unreadable("WAV");
  AudioReading reading;
  take_properties(reading, file.audioProperties());
  if (file.hasID3v2Tag()) {
    take_texts(reading, file.ID3v2Tag());
    reading.picture = first_picture(file.ID3v2Tag());
  } else if (file.hasInfoTag()) {
    take_texts(reading, file.InfoTag());
  }
  return reading;
}

/// Ogg Vorbis: the comment header, which every stream has.
Result<AudioReading> read_vorbis(TagLib::IOStream* stream) {
  TagLib::Ogg::Vorbis::File file(stream);
  if (!file.isValid()) return unreadable("Ogg Vorbis");
  AudioReading reading;
  take_properties(reading, file.audioProperties());
  take_texts(reading, file.tag());
  reading.picture = first_picture(file.tag()->pictureList());
  return reading;
}

/// FLAC: the Vorbis comment, carrying the picture blocks too (a file with picture blocks and
/// no comment block counts as having an empty comment); else ID3v2, then ID3v1.
Result<AudioReading> read_flac(TagLib::IOStream* stream) {
  TagLib::FLAC::File file(stream, TagLib::ID3v2::FrameFactory::instance());
  if (!file.isValid()) return unreadable("FLAC");
  AudioReading reading;
  take_properties(reading, file.audioProperties());
  // The list holds pointers to pictures owned by the file object, so they may be used only while
  // it lives.
  const TagLib::List<TagLib::FLAC::Picture*> blocks = file.pictureList();
  // With picture blocks but no comment, the texts stay empty even if an ID3v2 tag has them,
  // because this branch shuts out the ones below.
  if (file.hasXiphComment() || !blocks.isEmpty()) {
    if (file.hasXiphComment()) take_texts(reading, file.xiphComment());
    reading.picture = first_picture(blocks);
    // Picture blocks take precedence; pictures stored inside the comment are tried only when there
    // are no blocks.
    if (!reading.picture && file.hasXiphComment()) {
      reading.picture = first_picture(file.xiphComment()->pictureList());
    }
  } else if (file.hasID3v2Tag()) {
    take_texts(reading, file.ID3v2Tag());
    reading.picture = first_picture(file.ID3v2Tag());
  } else if (file.hasID3v1Tag()) {
    take_texts(reading, file.ID3v1Tag());
  }
  return reading;
}

/// M4A: the MPEG-4 item list.
Result<AudioReading> read_mp4(TagLib::IOStream* stream) {
  TagLib::MP4::File file(stream);
  if (!file.isValid()) return unreadable("MP4");
  AudioReading reading;
  take_properties(reading, file.audioProperties());
  if (file.hasMP4Tag()) {
    take_texts(reading, file.tag());
    reading.picture = first_picture(file.tag());
  }
  return reading;
}

/// AAC in ADTS frames: ID3v2 is the native tag; else ID3v1.
Result<AudioReading> read_adts(TagLib::IOStream* stream) {
  AdtsFile file(stream);
  if (!file.isValid()) return unreadable("AAC");
  AudioReading reading;
  // take_properties cannot serve here, because AdtsFile returns null from audioProperties. Its own
  // duration is already in nanoseconds.
  reading.duration_ns = file.properties().duration_ns;
  reading.bitrate_kbps = file.properties().bitrate_kbps;
  reading.sample_rate = file.properties().sample_rate;
  if (file.id3v2_tag() != nullptr) {
    take_texts(reading, file.id3v2_tag());
    reading.picture = first_picture(file.id3v2_tag());
  } else {
    take_texts(reading, file.id3v1_tag());
  }
  return reading;
}

using FormatReader = Result<AudioReading> (*)(TagLib::IOStream*);

// The comparison is exact, so the caller must pass the extension in lower case and without a dot:
// "MP3" finds no reader and gives nullptr.
FormatReader reader_for(std::string_view extension) {
  static const std::pair<std::string_view, FormatReader> kReaders[] = {
      {"mp3", read_mpeg}, {"wav", read_wav}, {"ogg", read_vorbis},
      {"aac", read_adts}, {"m4a", read_mp4}, {"flac", read_flac},
  };
  for (const auto& [known, reader] : kReaders) {
    if (extension == known) return reader;
  }
  return nullptr;
}

}  // namespace

// Takes over the descriptor: each path closes it, by hand before a stream holds it and through the
// stream's destructor afterwards. The caller must not close or use it again.
Result<AudioReading> read_audio(int fd, std::string_view extension) {
  const FormatReader reader = reader_for(extension);
  if (reader == nullptr) {
    ::close(fd);
    return Failure{kNoFormat};
  }
  TagLib::FileStream stream(fd, true);  // closes the descriptor
  if (!stream.isOpen()) {
    ::close(fd);
    return unreadable(extension);
  }
  // Our own AAC reader bounds its search itself and walks every frame in large reads.
  if (reader == read_adts) return reader(&stream);
  // Both streams stay alive until the reader returns, which the readers need, since their file
  // objects only borrow the pointer.
  ReadBudgetStream bounded(stream, kMaxTagReads);
  return reader(&bounded);
}

// Matching ignores case and folds the "image/jpg" spelling, so "IMAGE/JPG" gives "image/jpeg".
std::string picture_mime_type(std::string_view stored) {
  if (stored.empty()) return "image/jpeg";
  std::string lower(stored);
  // The lambda takes unsigned char because tolower is undefined for negative values, which a
  // signed char outside ASCII would give.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  static const std::pair<std::string_view, std::string_view> kKnown[] = {
      {"image/png", "image/png"},   {"image/jpeg", "image/jpeg"}, {"image/jpg", "image/jpeg"},
      {"image/tiff", "image/tiff"}, {"image/bmp", "image/bmp"},   {"image/gif", "image/gif"},
  };
  for (const auto& [name, canonical] : kKnown) {
    if (lower == name) return std::string(canonical);
  }
  // An unknown type is returned as stored, with its original case, not the lowered copy.
  return std::string(stored);
}

}  // namespace zelvano::commands
