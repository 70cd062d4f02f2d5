#!/usr/bin/env bash
# Installs what building and testing Zelvano needs: Debian packages and the page's npm packages.
# Idempotent and quiet when everything is already there.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  # host build
  build-essential cmake ninja-build pkg-config clang-format
  libgtk-3-dev libwebkit2gtk-4.1-dev libcpp-httplib-dev nlohmann-json3-dev libtag1-dev
  libbrotli-dev libcurl4-openssl-dev libsodium-dev libnotify-dev libgtest-dev libasound2-dev
  # audio in the web view; colour emoji for scene icons, which a fresh machine has no font for
  gstreamer1.0-plugins-good gstreamer1.0-libav fonts-noto-color-emoji
  # page build and tests
  chromium
  # window tests and audio fixtures
  xvfb xauth xdotool wmctrl x11-utils openbox imagemagick sox ffmpeg
  # driving the window's page in tests (WebKitWebDriver)
  webkit2gtk-driver
  # tagging audio fixtures with tools independent of the host's tag reader
  flac vorbis-tools id3v2 python3-mutagen atomicparsley
  # reading scene archives with tools independent of the page's ZIP library
  unzip python3
  # update signatures made at test time
  minisign
)

# Node and npm may come from outside Debian on a developer machine; a working one is enough.
command -v node >/dev/null && command -v npm >/dev/null || packages+=(nodejs npm)

# One query for all of them: this runs before every build, which must stay quick. dpkg-query
# exits 1 when any of them was never installed, which is the normal case on a fresh machine.
installed=" $({ dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true; } |
  awk '/ install ok installed$/ { printf "%s ", $1 }')"
missing=()
for package in "${packages[@]}"; do
  [[ $installed == *" $package "* ]] || missing+=("$package")
done
# Says which step failed and what to run by hand, then stops.
fail() {
  echo "setup: $1 failed; run it by hand to see why, then run make again:" >&2
  echo "  $2" >&2
  exit 1
}

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  as_root=${sudo_cmd[*]/%/ }
  "${sudo_cmd[@]}" apt-get update -qq || fail "apt-get update" "${as_root}apt-get update"
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null ||
    fail "apt-get install" "${as_root}apt-get install --no-install-recommends ${missing[*]}"
fi

# npm ci only when the lock file changed since the last install.
stamp=node_modules/.package-lock.json
if [ ! -f "$stamp" ] || [ package-lock.json -nt "$stamp" ]; then
  echo "setup: installing npm packages"
  npm ci --no-audit --no-fund --loglevel=error || fail "npm ci" "npm ci"
fi
