# The two entry points of the README: `make play` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: deps configure build play test bench bench-window clean check-hard web

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	./$(BUILD)/escape

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build bench-window
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b --benchmark_min_time=0.2; done

# The real window under Xvfb: cold start, a still view's processor time, memory and view changes.
bench-window: build
	@scripts/install-deps.sh xvfb xauth bc
	@bench/window.sh $(BUILD)

clean:
	rm -rf $(BUILD)

# Sanitizer build and tests (build-asan), bounded fuzzing (build-fuzz).
check-hard:
	@scripts/install-deps.sh clang libclang-rt-14-dev llvm
	@JOBS=$(JOBS) scripts/check-hard.sh

# The browser version (emscripten), assembled into build-web/site/ for any static server.
web:
	@BUILD=$(BUILD) JOBS=$(JOBS) CMAKE_FLAGS="$(CMAKE_FLAGS)" scripts/build-web.sh

# The browser version played in headless Chromium as a phone, by touch (tests/web/): the title,
# a new game, a lock, an item, the save, a reload and Continue. Screenshots: build-web/test-artifacts/.
# Then its recordings of play, replayed by the native scripted player (hence the native build).
.PHONY: test-web bench-web web-test-deps
test-web: web build web-test-deps
	@node tests/web/phone_test.mjs
	@node tests/web/recording_test.mjs

# The browser version measured (tests/web/bench.mjs): bytes of a first visit, time to the title
# cold on a slow mobile network, warm and offline, memory after every view, frame times.
bench-web: web web-test-deps
	@node tests/web/bench.mjs

web-test-deps:
	@scripts/install-deps.sh chromium nodejs
	@command -v npm >/dev/null || scripts/install-deps.sh npm
	@node -e 'process.exit(Number(process.versions.node.split(".")[0]) < 20 ? 1 : 0)' || \
	    { echo "tests/web needs Node.js 20 or newer (found $$(node --version))" >&2; exit 1; }
	@$(MAKE) --no-print-directory tests/web/node_modules/.package-lock.json

# playwright-core from npm, only when missing or the lockfile changed; never a browser of its own.
tests/web/node_modules/.package-lock.json: tests/web/package.json tests/web/package-lock.json
	@PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --prefix tests/web --ignore-scripts --no-audit --no-fund
	@touch $@
