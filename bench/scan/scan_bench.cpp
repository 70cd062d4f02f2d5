// Folder scan against its floor: scan_audio_folder (reading plus the JSON reply) over a folder,
// the tag library alone over the same files, and ffprobe once per file as a user might script
// it. Prints files per second for each and the ratios. The caches are warmed first.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/tfilestream.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "commands/adts_file.h"
#include "commands/library_scan.h"
#include "commands/path_names.h"

namespace {

using Clock = std::chrono::steady_clock;
using zelvano::commands::AudioMetadata;

constexpr int kRounds = 15;

double seconds_of(const std::function<void()>& work) {
  const auto start = Clock::now();
  work();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

/// The best of several timed runs of each, in seconds, taken in turns so that a noisy spell
/// of the machine cannot favour one of them.
std::pair<double, double> best_seconds(int rounds, const std::function<void()>& first,
                                       const std::function<void()>& second) {
  double best_first = 1e30, best_second = 1e30;
  for (int i = 0; i < rounds; ++i) {
    best_first = std::min(best_first, seconds_of(first));
    best_second = std::min(best_second, seconds_of(second));
  }
  return {best_first, best_second};
}

/// What the tag library gives with nothing of ours around it: the tag's texts, the first
/// picture's bytes and the stream properties, through each format's own class. TagLib has no
/// ADTS reader, so .aac goes through the one frame walk every reader needs.
std::size_t bare_read(const std::string& path) {
  std::size_t touched = 0;
  const auto take = [&](TagLib::File& file) {
    if (!file.isValid()) return;
    if (TagLib::Tag* tag = file.tag()) {
      touched += tag->title().size() + tag->artist().size() + tag->album().size();
    }
    if (auto* properties = file.audioProperties()) {
      touched +=
          properties->lengthInMilliseconds() + properties->bitrate() + properties->sampleRate();
    }
  };
  const auto first_apic = [&](TagLib::ID3v2::Tag* tag) {
    const auto frames = tag->frameList("APIC");
    if (frames.isEmpty()) return;
    touched += static_cast<TagLib::ID3v2::AttachedPictureFrame*>(frames.front())->picture().size();
  };
  const std::string extension = zelvano::commands::lower_extension(path).value_or("");
  TagLib::FileStream stream(path.c_str(), true);
  if (extension == "mp3") {
    TagLib::MPEG::File file(&stream, TagLib::ID3v2::FrameFactory::instance());
    take(file);
    if (file.hasID3v2Tag()) first_apic(file.ID3v2Tag());
  } else if (extension == "wav") {
    TagLib::RIFF::WAV::File file(&stream);
    take(file);
    if (file.hasID3v2Tag()) first_apic(file.ID3v2Tag());
  } else if (extension == "flac") {
    TagLib::FLAC::File file(&stream, TagLib::ID3v2::FrameFactory::instance());
    take(file);
    if (!file.pictureList().isEmpty()) touched += file.pictureList().front()->data().size();
  } else if (extension == "ogg") {
    TagLib::Ogg::Vorbis::File file(&stream);
    take(file);
    if (!file.tag()->pictureList().isEmpty()) {
      touched += file.tag()->pictureList().front()->data().size();
    }
  } else if (extension == "m4a") {
    TagLib::MP4::File file(&stream);
    take(file);
    if (file.hasMP4Tag() && file.tag()->contains("covr")) {
      touched += file.tag()->item("covr").toCoverArtList().front().data().size();
    }
  } else if (extension == "aac") {
    zelvano::commands::AdtsFile file(&stream);
    if (file.isValid()) touched += file.properties().duration_ns;
    if (file.id3v2_tag() != nullptr) {
      touched += file.id3v2_tag()->title().size();
      first_apic(file.id3v2_tag());
    }
  }
  return touched;
}

/// ffprobe on one file, asked for what a record holds.
void probe(const std::string& path) {
  const char* argv[] = {
      "ffprobe",
      "-v",
      "error",
      "-show_entries",
      "format=duration,bit_rate:stream=sample_rate:format_tags=title,artist,album",
      "-of",
      "json",
      path.c_str(),
      nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  if (::posix_spawnp(&pid, "ffprobe", &actions, nullptr, const_cast<char**>(argv), environ) == 0) {
    int status = 0;
    ::waitpid(pid, &status, 0);
  }
  posix_spawn_file_actions_destroy(&actions);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: scan_bench FOLDER [FFPROBE_SAMPLE]\n");
    return 2;
  }
  const std::string folder = argv[1];
  const std::size_t probe_sample = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 100;

  // The command's own work: reading every file and writing the reply. Thumbnails are drawn
  // in the warm-up scan; the timed scans find them on disk, as a repeated import does.
  const auto covers = std::filesystem::temp_directory_path() / "zelvano-scan-bench-covers";
  std::filesystem::remove_all(covers);
  std::string reply;
  const auto scan = [&] {
    reply = std::get<std::string>(zelvano::commands::scan_audio_folder_json(folder, covers));
  };
  scan();  // warms the page cache
  std::vector<std::string> paths;
  std::size_t covered = 0;
  const auto records = zelvano::commands::scan_audio_folder(folder);
  for (const auto& record : std::get<std::vector<AudioMetadata>>(records)) {
    paths.push_back(record.path);
    covered += record.cover ? 1 : 0;
  }
  if (paths.empty()) {
    std::fprintf(stderr, "scan_bench: no audio files in %s\n", folder.c_str());
    return 1;
  }
  std::size_t sink = 0;
  const auto bare = [&] {
    for (const auto& path : paths) sink += bare_read(path);
  };
  bare();

  const auto [scan_time, bare_time] = best_seconds(kRounds, scan, bare);
  const std::size_t probed = std::min(probe_sample, paths.size());
  const double probe_time = seconds_of([&] {
    for (std::size_t i = 0; i < probed; ++i) probe(paths[i]);
  });

  const double files = static_cast<double>(paths.size());
  const double scan_rate = files / scan_time, bare_rate = files / bare_time;
  const double probe_rate = static_cast<double>(probed) / probe_time;
  std::printf("files: %zu (%zu with a cover), reply %.1f MB; best of %d runs, warm cache\n",
              paths.size(), covered, static_cast<double>(reply.size()) / 1e6, kRounds);
  std::printf("  scan_audio_folder        %9.0f files/s\n", scan_rate);
  std::printf("  bare TagLib loop (floor) %9.0f files/s\n", bare_rate);
  std::printf("  ffprobe per file         %9.1f files/s (first %zu files)\n", probe_rate, probed);
  std::printf("scan time / floor time: %.2fx (target: at most 1.3x)\n", scan_time / bare_time);
  std::printf("scan speed / ffprobe speed: %.0fx\n", scan_rate / probe_rate);
  return sink == 42 ? 3 : 0;  // keeps the bare loop's work from being optimised away
}
