#!/usr/bin/env bash
# Builds a library folder of 1,008 mixed audio files (half with a 500x500 cover) once, then
# runs the scan benchmark on it. Usage: bench/scan/run.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
build_dir=${1:-build}
library="$build_dir/bench-scan/library"
base="$build_dir/bench-scan/base"

if [ ! -f "$library/.complete" ]; then
  echo "bench-scan: building the library folder (once)"
  rm -rf "$base" "$library"
  FIXTURE_SECONDS=30 FIXTURE_COVER=testsrc2=s=500x500 \
    tests/fixtures/make_audio_fixtures.sh "$base" >/dev/null
  # 84 copies of each format, plain and tagged with a cover, three folder levels deep.
  count=0
  for artist in $(seq -w 1 12); do
    for album in $(seq -w 1 7); do
      folder="$library/Artist $artist/Album $album"
      mkdir -p "$folder"
      for kind in plain tagged; do
        for ext in mp3 flac ogg m4a aac wav; do
          count=$((count + 1))
          cp "$base/$kind.$ext" "$folder/$(printf '%04d' $count) $kind.$ext"
        done
      done
    done
  done
  touch "$library/.complete"
fi

if ! log=$(cmake --build "$build_dir" --target scan_bench 2>&1); then
  echo "$log" >&2
  exit 1
fi
"$build_dir/bench/scan/scan_bench" "$library" "${FFPROBE_SAMPLE:-100}"
