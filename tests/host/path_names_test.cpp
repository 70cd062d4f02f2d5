/*
 * Checks the path helpers with tables of inputs and expected results: splitting a path into its
 * last component, extension and stem, recognising audio files, lower-casing extensions, and
 * turning broken UTF-8 into readable text. Each test loops over its table and gives every row to
 * the helper with no state carried between rows. An absent result (std::nullopt) and an empty
 * string are distinct outcomes throughout.
 */
#include "commands/path_names.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zelvano::commands {
namespace {

// Expected results own their text, and std::nullopt means the part does not exist. "track." has an
// extension that is present but empty, while "track" has none; a leading dot, as in ".mp3",
// belongs to the stem. Trailing slashes and a trailing "/." are dropped before the last component
// is taken, but ".." yields no name at all.
struct NameCase {
  std::string path;
  std::optional<std::string> name, extension, stem;
};

TEST(PathNames, SplitsTheLastComponentIntoStemAndExtension) {
  const NameCase cases[] = {
      {"a.b.flac", "a.b.flac", "flac", "a.b"},
      {"/music/Intro.MP3", "Intro.MP3", "MP3", "Intro"},
      {".mp3", ".mp3", std::nullopt, ".mp3"},
      {"track", "track", std::nullopt, "track"},
      {"track.", "track.", "", "track"},
      {"dir/sub/", "sub", std::nullopt, "sub"},
      {"dir/song.ogg//", "song.ogg", "ogg", "song"},
      {"dir/song.ogg/.", "song.ogg", "ogg", "song"},
      {"./song.wav", "song.wav", "wav", "song"},
      {"relative/x.y/z", "z", std::nullopt, "z"},
      {"dir/..", std::nullopt, std::nullopt, std::nullopt},
      {"/", std::nullopt, std::nullopt, std::nullopt},
      {".", std::nullopt, std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt, std::nullopt},
      {"..", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto as_text = [](std::optional<std::string_view> v) {
      // Copies the view into an owned string so that both sides of the comparison have the same
      // optional type, keeping nullopt apart from "".
      return v ? std::optional<std::string>(std::string(*v)) : std::nullopt;
    };
    EXPECT_EQ(as_text(last_component(c.path)), c.name) << c.path;
    EXPECT_EQ(as_text(extension_of(c.path)), c.extension) << c.path;
    EXPECT_EQ(as_text(stem_of(c.path)), c.stem) << c.path;
  }
}

TEST(PathNames, KnowsTheSixAudioExtensionsInAnyCase) {
  // Only the last extension counts: "a.mp3.part" ends in "part" and fails, and ".mp3" and "mp3"
  // have no extension to match.
  const std::pair<std::string, bool> cases[] = {
      {"a.FLAC", true},     {"B.M4a", true},       {"x.mp3", true},   {"x.wav", true},
      {"x.Ogg", true},      {"dir/x.aac", true},   {"a.opus", false}, {"a.wma", false},
      {".mp3", false},      {"a.mp3.part", false}, {"a.", false},     {"mp3", false},
      {"x.\xFFmp3", false}, {"mp3.dir/", false},
  };
  for (const auto& [path, audio] : cases) EXPECT_EQ(has_audio_extension(path), audio) << path;
}

TEST(PathNames, LowerCasesExtensionsBeyondAscii) {
  EXPECT_EQ(lower_extension("x.MP3"), "mp3");
  EXPECT_EQ(lower_extension("x.ÄÖÜ"), "äöü");
  EXPECT_EQ(lower_extension("x"), std::nullopt);
  // 0xC3 opens a two-byte sequence that never finishes, so the extension is not valid UTF-8 and
  // the answer is the same nullopt as for no extension.
  EXPECT_EQ(lower_extension("x.\xC3"), std::nullopt);
}

TEST(PathNames, ReplacesEachBrokenSequenceWithOneReplacementCharacter) {
  // The literal is split after \xFF because a hex escape swallows every hex digit that follows it,
  // and "b" is one. The cut sequence E2 82 gives one replacement character, whereas ED A0 80 gives
  // three, since A0 cannot follow ED and each byte is then broken by itself.
  const std::pair<std::string, std::string> cases[] = {
      {"plain é", "plain é"},
      {"a\xFF"
       "b",
       "a\uFFFD"
       "b"},
      {"\xE2\x82"
       "x",
       "\uFFFD"
       "x"},                                   // a three-byte sequence cut after two
      {"\xF0\x9F\x8E\xB5", "\U0001F3B5"},      // a whole four-byte sequence
      {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},  // an encoded surrogate is no sequence
      {"\xC0\xAF", "\uFFFD\uFFFD"},            // an overlong form neither
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(lossy_utf8(bytes), text);
}

}  // namespace
}  // namespace zelvano::commands
