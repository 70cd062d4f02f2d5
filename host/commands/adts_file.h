#pragma once
// AAC in ADTS frames, which the tag library does not read: its ID3v2 and ID3v1 tags through
// the library's tag classes, its stream properties from our own walk over the frames.

#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/tfile.h>

#include <cstdint>
#include <memory>

namespace zelvano::commands {

/// What the frames tell: zero everywhere when the stream has no frame.
struct AdtsProperties {
  std::uint64_t duration_ns = 0;
  unsigned bitrate_kbps = 0;
  unsigned sample_rate = 0;
};

/// An ADTS stream with its tags, read when constructed. Read-only.
class AdtsFile : public TagLib::File {
 public:
  /// Reads the stream; the stream must outlive the file.
  explicit AdtsFile(TagLib::IOStream* stream);
  ~AdtsFile() override;

  /// The ID3v2 tag at the start, or nullptr.
  TagLib::ID3v2::Tag* id3v2_tag() const { return id3v2_.get(); }
  /// The ID3v1 tag at the end, or nullptr.
  TagLib::ID3v1::Tag* id3v1_tag() const { return id3v1_.get(); }
  /// The stream properties; valid once isValid() holds.
  const AdtsProperties& properties() const { return properties_; }

  TagLib::Tag* tag() const override;
  TagLib::AudioProperties* audioProperties() const override { return nullptr; }
  bool save() override { return false; }

 private:
  void read();

  std::unique_ptr<TagLib::ID3v2::Tag> id3v2_;
  std::unique_ptr<TagLib::ID3v1::Tag> id3v1_;
  AdtsProperties properties_;
};

}  // namespace zelvano::commands
