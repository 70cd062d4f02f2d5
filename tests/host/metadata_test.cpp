// get_audio_metadata on real files made at test time by other tools.

#include "commands/metadata.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>

#include "audio_fixtures.h"
#include "host_process.h"

namespace zelvano::commands {
namespace {

namespace fs = std::filesystem;
using zelvano::testing::data_url;
using zelvano::testing::fixture;
using zelvano::testing::fixture_text;

// These must equal the tags stored in the tagged fixtures. The artist has a letter outside ASCII,
// so a wrong text encoding shows up as a mismatch.
constexpr char kTitle[] = "Tone Title";
constexpr char kArtist[] = "Zoë Artist";
constexpr char kAlbum[] = "Tone Album";

// A failure is recorded under the fixture's name and an empty AudioMetadata is returned, so the
// calling test goes on to its other cases instead of ending on an exception from std::get.
AudioMetadata read(const std::string& name) {
  auto metadata = get_audio_metadata(fixture(name).string());
  if (auto* failed = failure_of(metadata)) ADD_FAILURE() << name << ": " << failed->text;
  return failure_of(metadata) ? AudioMetadata{} : std::get<AudioMetadata>(metadata);
}

// The word "accepted" equals none of the expected error texts, so a file that is wrongly read
// fails the comparison in the caller.
std::string rejection(const std::string& path) {
  auto metadata = get_audio_metadata(path);
  return failure_of(metadata) ? failure_of(metadata)->text : "accepted";
}

struct FormatCase {
  std::string extension;
  // Both bounds are inclusive and in kbit/s. For wav they coincide: 44,100 samples × 2 channels ×
  // 16 bits is 1,411,200 bit/s, hence 1411.
  unsigned min_bitrate, max_bitrate;
  std::optional<float> exact_duration;  // where the stream's length is exact
};

// The 3 s stereo tone at 44.1 kHz: lossy encoders add a few frames of padding.
const FormatCase kFormats[] = {
    {"wav", 1411, 1411, 3.0f},       {"flac", 100, 1411, 3.0f},
    {"mp3", 120, 135, std::nullopt}, {"ogg", 10, 200, std::nullopt},
    {"m4a", 110, 140, std::nullopt}, {"aac", 110, 140, std::nullopt},
};

TEST(AudioMetadata, ReadsEveryFieldOfEachFormat) {
  for (const FormatCase& format : kFormats) {
    // The untagged copy shows the fallbacks: the title is the file name without its extension,
    // artist and album are empty, and there is no cover.
    for (const bool tagged : {false, true}) {
      const std::string name = (tagged ? "tagged." : "plain.") + format.extension;
      SCOPED_TRACE(name);
      const AudioMetadata metadata = read(name);
      EXPECT_EQ(metadata.path, fixture(name).string());
      EXPECT_EQ(metadata.name, name);
      EXPECT_EQ(metadata.size, fs::file_size(fixture(name)));
      EXPECT_EQ(metadata.format, format.extension);
      if (format.exact_duration) {
        EXPECT_EQ(metadata.duration_sec, *format.exact_duration);
      } else {
        EXPECT_NEAR(metadata.duration_sec, 3.0, 0.1);
      }
      EXPECT_GE(metadata.bitrate, format.min_bitrate);
      EXPECT_LE(metadata.bitrate, format.max_bitrate);
      EXPECT_EQ(metadata.sample_rate, 44100u);
      EXPECT_EQ(metadata.title, tagged ? kTitle : "plain");
      EXPECT_EQ(metadata.artist, tagged ? kArtist : "");
      EXPECT_EQ(metadata.album, tagged ? kAlbum : "");
      EXPECT_EQ(metadata.cover_art(),
                tagged ? std::optional(data_url("image/png", "cover.png")) : std::nullopt);
    }
  }
}

TEST(AudioMetadata, MeasuresAnAdtsStreamByItsFrames) {
  const auto frames = std::stoul(fixture_text("plain.aac.frames"));
  // A frame holds 1024 samples. With 130 frames, 133,120 samples give 3 whole seconds and 820 left
  // over, so 3 + 820 / 44100, about 3.0186. The comparison is exact, so the sum is made in these
  // two parts: a single float division could round differently.
  EXPECT_EQ(read("plain.aac").duration_sec, static_cast<float>(frames * 1024 / 44100) +
                                                static_cast<float>(frames * 1024 % 44100) / 44100);
  EXPECT_EQ(read("tagged.aac").duration_sec, read("plain.aac").duration_sec)
      << "the ID3v2 tag in front is not taken for audio";
}

TEST(AudioMetadata, TakesTextsFromTheNativeTagOnlyAndFallsBackToTheStem) {
  struct Case {
    std::string file, title, artist, album;
  };
  // An empty title falls back to the stem, but one made of spaces counts as a title and is kept.
  // ID3v1 supplies the texts only in the file that has no other tag.
  const Case cases[] = {
      {"Intro.MP3", "Intro (Edit)", "", ""},
      {"id3v1_only.mp3", "Old Title", "Old Artist", "Old Album"},
      // ID3v2 is present without a title: the ID3v1 title beside it is not used.
      {"v2_without_title.mp3", "v2_without_title", "V2 Artist", ""},
      {"spaces.mp3", "   ", "", ""},
      {"empty_title.flac", "empty_title", kArtist, ""},
  };
  for (const auto& c : cases) {
    const AudioMetadata metadata = read(c.file);
    EXPECT_EQ(metadata.title, c.title) << c.file;
    EXPECT_EQ(metadata.artist, c.artist) << c.file;
    EXPECT_EQ(metadata.album, c.album) << c.file;
  }
  // The name keeps the case of the file on disk, while the format is given in lower case.
  const AudioMetadata intro = read("Intro.MP3");
  EXPECT_EQ(intro.name, "Intro.MP3");
  EXPECT_EQ(intro.format, "mp3");
}

TEST(AudioMetadata, UsesTheFirstPictureOfTheChosenTag) {
  // The untyped picture is PNG data announced as image/jpeg: without a stored type that default is
  // used, and the bytes are not inspected.
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      // Stored without a MIME type.
      {"untyped_picture.mp3", data_url("image/jpeg", "cover.png")},
      // A back cover stored before the front cover.
      {"two_pictures.mp3", data_url("image/png", "cover.png")},
      // A picture block in a file without a comment block.
      {"pictures_only.flac", data_url("image/png", "cover.png")},
      {"id3v1_only.mp3", std::nullopt},
  };
  for (const auto& [file, cover] : cases) EXPECT_EQ(read(file).cover_art(), cover) << file;
  // A missing comment block costs only the texts, so the title falls back to the stem while the
  // picture is still found.
  EXPECT_EQ(read("pictures_only.flac").title, "pictures_only");
}

TEST(AudioMetadata, RejectsInTheOrderOfWhatWentWrong) {
  // The file's existence comes first: missing.xyz reports the missing file, not its unknown
  // extension. Next comes the format, where an unknown extension and none at all give the same
  // text. Only then is the content read, and its error starts with the name of the format that was
  // tried.
  const std::pair<std::string, std::string> cases[] = {
      {fixture("missing.mp3").string(), "No such file or directory (os error 2)"},
      {fixture("clip.xyz").string(), "No format could be determined from the provided file"},
      {fixture("clip").string(), "No format could be determined from the provided file"},
      {fixture("missing.xyz").string(), "No such file or directory (os error 2)"},
      // An Opus stream is no Ogg Vorbis stream, whatever its name says.
      {fixture("opus_stream.ogg").string(),
       "Ogg Vorbis: the content could not be read as this format"},
      {fixture("corrupt.flac").string(), "FLAC: the content could not be read as this format"},
      {fixture("corrupt.mp3").string(), "MPEG: the content could not be read as this format"},
  };
  for (const auto& [path, text] : cases) EXPECT_EQ(rejection(path), text) << path;
}

TEST(AudioMetadata, GivesUpSoonOnAGigabyteWithNoAudioInIt) {
  // Each search for a first frame is bounded, so these answer at once instead of after minutes
  // (the test's time limit in CMake catches an unbounded search).
  zelvano::testing::TempDir temp("zelvano-junk");
  const std::pair<std::string, std::string> cases[] = {
      {"zeros.mp3", "MPEG: the content could not be read as this format"},
      {"zeros.aac", "AAC: the content could not be read as this format"},
      {"zeros.ogg", "Ogg Vorbis: the content could not be read as this format"},
      {"zeros.flac", "FLAC: the content could not be read as this format"},
  };
  for (const auto& [name, text] : cases) {
    const fs::path junk = temp.path() / name;
    std::ofstream(junk).close();
    // Growing the empty file to 2^30 bytes leaves a hole that reads as zeros, so on a file system
    // with sparse files it takes up almost no disk space. The extension alone decides which reader
    // has to search it.
    fs::resize_file(junk, std::uint64_t{1} << 30);  // sparse zeros
    EXPECT_EQ(rejection(junk.string()), text) << name;
  }
}

TEST(AudioMetadata, KeepsThePathAsGiven) {
  // Relative paths need a known working directory. The change applies to the whole process and is
  // not undone, and the third path works only while the folder is named audio_fixtures.
  fs::current_path(zelvano::testing::audio_fixtures());
  for (const std::string path : {"plain.wav", "./plain.wav", "../audio_fixtures//plain.wav"}) {
    auto metadata = get_audio_metadata(path);
    ASSERT_FALSE(failure_of(metadata)) << path;
    EXPECT_EQ(std::get<AudioMetadata>(metadata).path, path);
    EXPECT_EQ(std::get<AudioMetadata>(metadata).name, "plain.wav");
  }
}

TEST(AudioMetadata, RepliesWithKeysInOrderAndFloatsInShortForm) {
  const std::string wav = fixture("plain.wav").string();
  const auto plain =
      zelvano::testing::invoke("get_audio_metadata", nlohmann::json{{"path", wav}}.dump());
  // The reply is compared as text because parsing it into nlohmann::json would sort the keys and
  // hide their order.
  EXPECT_EQ(plain.out, "{\"path\":\"" + wav + "\",\"name\":\"plain.wav\",\"size\":" +
                           std::to_string(fs::file_size(wav)) +
                           ",\"format\":\"wav\",\"duration_sec\":3.0,\"title\":\"plain\","
                           "\"artist\":\"\",\"album\":\"\",\"bitrate\":1411,\"sample_rate\":44100,"
                           "\"cover_art\":null}\n");

  const std::string tagged = fixture("tagged.wav").string();
  const auto run =
      zelvano::testing::invoke("get_audio_metadata", nlohmann::json{{"path", tagged}}.dump());
  EXPECT_EQ(run.out, "{\"path\":\"" + tagged + "\",\"name\":\"tagged.wav\",\"size\":" +
                         std::to_string(fs::file_size(tagged)) +
                         ",\"format\":\"wav\",\"duration_sec\":3.0,\"title\":\"Tone Title\","
                         "\"artist\":\"Zoë Artist\",\"album\":\"Tone Album\",\"bitrate\":1411,"
                         "\"sample_rate\":44100,\"cover_art\":\"" +
                         data_url("image/png", "cover.png") + "\"}\n");

  // A lossy format's length, such as 3.03, goes out as its float's short form, never as the
  // widened double (3.0299999713897705).
  const auto mp3 = zelvano::testing::invoke(
      "get_audio_metadata", nlohmann::json{{"path", fixture("plain.mp3").string()}}.dump());
  // 15 is the length of "duration_sec": with its quotes and colon, so start points at the first
  // digit. The number runs up to the next comma.
  const auto start = mp3.out.find("\"duration_sec\":") + 15;
  const std::string written = mp3.out.substr(start, mp3.out.find(',', start) - start);
  EXPECT_EQ(std::strtof(written.c_str(), nullptr), read("plain.mp3").duration_sec);
  // A float needs at most 9 significant digits, which with the point makes 10 characters. The
  // widened double in the example above has 18.
  EXPECT_LE(written.size(), 10u) << written;
}

}  // namespace
}  // namespace zelvano::commands
