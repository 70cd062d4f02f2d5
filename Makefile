# Zelvano: `make run` builds and starts the app; `make test` builds and runs every test.
BUILD_DIR ?= build
BIN := $(BUILD_DIR)/host/zelvano

.PHONY: setup page host build run test test-host test-unit test-e2e lint clean bench-scan bench-pads bench-music

setup:
	@scripts/setup.sh

page: setup
	@npm run --silent build

host: page
	@cmake -S . -B $(BUILD_DIR) -G Ninja -Wno-dev >/dev/null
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
