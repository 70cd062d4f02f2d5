#pragma once
// The audio fixtures that tests/fixtures/make_audio_fixtures.sh builds before these tests run.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace zelvano::testing {

/// The fixture folder.
inline std::filesystem::path audio_fixtures() { return AUDIO_FIXTURES; }

/// A fixture file by name.
inline std::filesystem::path fixture(const std::string& name) { return audio_fixtures() / name; }

/// A fixture file's whole content, as text (the *.b64 and count files).
inline std::string fixture_text(const std::string& name) {
  std::ifstream in(fixture(name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

/// The data URL of a fixture picture with a MIME type.
inline std::string data_url(const std::string& mime_type, const std::string& picture) {
  return "data:" + mime_type + ";base64," + fixture_text(picture + ".b64");
}

}  // namespace zelvano::testing
