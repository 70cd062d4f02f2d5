# Zelvano: `make run` builds and starts the app; `make test` builds and runs every test.
BUILD_DIR ?= build
BIN := $(BUILD_DIR)/host/zelvano
# Stands for the last page build; the page builds again only when something it reads is newer.
PAGE_STAMP := $(BUILD_DIR)/page.stamp
PAGE_INPUTS := $(shell find ui resources -type f) package.json package-lock.json vite.config.ts \
	tsconfig.json tsconfig.node.json

.PHONY: setup page host build run test test-host test-unit test-e2e lint clean bench-scan bench-pads bench-music bench-startup bench-library bench-soak bench-idle FORCE

setup:
	@scripts/setup.sh

page: $(PAGE_STAMP)

FORCE:

# A missing dist/ builds the page whatever the stamp says.
$(PAGE_STAMP): $(PAGE_INPUTS) $(if $(wildcard dist/index.html),,FORCE) | setup
	@npm run --silent build
	@mkdir -p $(@D) && touch $@

# Configured once; after that Ninja itself reconfigures when a CMake file changes.
host: page
	@[ -f $(BUILD_DIR)/build.ninja ] || cmake -S . -B $(BUILD_DIR) -G Ninja -Wno-dev >/dev/null
	@cmake --build $(BUILD_DIR)

build: host

# The window when a display exists, else the page served on loopback with its address printed.
run: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then exec $(BIN); else exec $(BIN) --serve; fi

test: build
	@scripts/run-tests.sh $(BUILD_DIR)

# Folder scan against the bare tag library and ffprobe; prints files per second and ratios.
bench-scan: build
	@bench/scan/run.sh $(BUILD_DIR)

# Pad engine cost in headless Chromium beside a bare buffer-source start; prints microseconds.
# Then the pad board's main-thread time per frame and press-to-start time against the host.
bench-pads: build
	@node bench/pads/run.mjs
	@node bench/pads/board.mjs

# Music load-to-sound, waveform peaks and tempo detection in headless Chromium; prints ratios.
bench-music: build
	@node bench/music/run.mjs

lint: setup
	@npm run --silent lint

clean:
	rm -rf $(BUILD_DIR) dist

# First start in the window (Xvfb) beside serve mode (Chromium): mapped, splash, interactive, import.
bench-startup: build
	@node bench/startup/run.mjs

# The library at 10,000 tracks in Chromium against the host: import time and peak memory, the
# stored document's size, keystroke-to-list time and long tasks while scrolling.
bench-library: build
	@node bench/library/run.mjs

# A show of SOAK_MINUTES (20 by default) in the window (Xvfb): music from a queue and a pad key
# every 0.5 s; memory growth per hour and CPU of the host, web and network processes.
bench-soak: build
	@node bench/soak/run.mjs

# The window left alone on the pads board with nothing playing (Xvfb): CPU of the host, web and
# network processes over 20 s, and the animation frames the page asked for.
bench-idle: build
	@node bench/idle/run.mjs
