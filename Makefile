# SPDX-License-Identifier: GPL-3.0-or-later
# Each command installs only what it needs that is missing (scripts/install-deps, by
# group): make and make run what building and running the program need; the others add
# the tools of their own work.
# make test   installs what is missing, builds the program and the tests, runs every test;
#             then builds the engine, the replayer and their tests in WebAssembly
#             (build-wasm/, Debian's emscripten) and runs those under Node, among them
#             every scenario file through both replayers, compared byte for byte
# make web    builds the web edition into build-web/, a static folder (the engine in
#             WebAssembly is built in build-wasm/, without the tests)
# make run    installs what is missing, builds the program alone, starts it
# make bench  builds optimised and runs the benchmarks
# make bench-gui  builds optimised and times start-up, a keystroke, PRINT and huge
#                     pastes (Xvfb)
# make package        builds the Debian package, build-package/korvane_VERSION_ARCH.deb
# make windows        installs what is missing, builds Qt for Windows once (a cache in
#                     ~/.cache/korvane, the better part of an hour), cross-builds the
#                     program for Windows without the tests (build-windows/, Release) and
#                     writes build-windows/korvane-VERSION-windows-x86_64.zip and the
#                     installer build-windows/korvane-VERSION-setup.exe
# make check-windows-release  builds those (make windows) and tests both under Wine on
#                     a private Xvfb: the installer installs, the installed program
#                     starts and closes, the uninstaller leaves nothing behind; the
#                     unpacked zip starts with only its own DLLs
# make check-windows  builds what make windows builds and the Windows build's tests,
#                     runs those under Wine (the engine's and the replayer's tests,
#                     every scenario file compared byte for byte with the Linux
#                     replayer, the window tests offscreen, the program on an X server
#                     of its own, PRINT on a private print queue), then the release
#                     tests; after make build-test, whose Linux replayer it compares with
# make bench-wine     builds the release (make windows) and a bare window of the toolkit
#                     built the same way, and times the start-up of both under Wine
# make check-package  builds the package, installs it, starts the installed program
#                     under Xvfb, prints one page from it on a private print queue (as
#                     root) and removes the package again (needs root or sudo)
# make coverage       builds instrumented (build-coverage/), runs every test, prints the
#                     line and branch coverage of sheet/, gui/ and printing/, and writes it as
#                     HTML to build-coverage/coverage/index.html
# make check-sanitize builds with the address, leak and undefined-behaviour sanitizers
#                     (build-sanitize/) and runs every test there
# make run-web        builds the web edition (make web) and serves it on 127.0.0.1
#                     (WEB_PORT, 8080), saying the address to open
# make bench-web      builds the web edition and measures it in headless Chromium: its
#                     size, a load until the sheet is interactive, a keystroke to the
#                     screen
# make deps-windows   installs what the Windows build needs (mingw-w64, the host's Qt
#                     tools, GoogleTest's sources)
# make qt-windows     builds Qt for Windows into the user's cache, once
#                     (scripts/build-qt-windows); configure-windows needs it done
# make configure-windows  configures the Windows cross build in build-windows/
#                     (mingw-w64, Release, with the tests, without the benchmarks)
# make compile-windows    builds the program, its printing module and every test for
#                     Windows in build-windows/ (bin/ holds the programs, printing.dll
#                     and the fonts folder)
BUILD_DIR ?= build
WASM_DIR ?= build-wasm
# The web edition's static folder: the page, its script and style, the engine in
# WebAssembly, the service worker, the manifest and the icons.
WEB_DIR ?= build-web
BENCH_DIR ?= build-bench
PACKAGE_DIR ?= build-package
COVERAGE_DIR ?= build-coverage
JOBS ?= $(shell nproc)

.PHONY: all deps deps-test configure configure-test build build-test test run bench \
	bench-build bench-gui package check-package clean

all: build

deps:
	./scripts/install-deps build

deps-test:
	./scripts/install-deps build test

# One build directory for both: make run leaves the tests and the benchmarks out of it,
# make test puts them back, and what both build is built once.
configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DKORVANE_TESTS=OFF -DKORVANE_BENCH=OFF

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

configure-test: deps-test
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DKORVANE_TESTS=ON -DKORVANE_BENCH=ON \
		-DKORVANE_WEB_TESTS=ON -DKORVANE_WEB_SITE_DIR=$(abspath $(WEB_DIR))

build-test: configure-test
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The web edition's tests run after the native ones, and compare its replayer with the
# native one that build-test made.
test: build-test build-wasm-test
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)
	ctest --test-dir $(WASM_DIR) --output-on-failure -j $(JOBS)

run: build
	$(BUILD_DIR)/app/korvane

BENCH_TARGETS = sheet_bench startup_probe floor_probe keystroke_probe print_probe run_measured
BENCH_TARGETS += paste_probe printing_module

bench-build: deps-test
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BENCH_DIR) -j $(JOBS) --target $(BENCH_TARGETS)

bench: bench-build
	$(BENCH_DIR)/bench/sheet_bench

BENCH_GUI_SECTIONS = startup keystroke print paste

bench-gui: bench-build
	for section in $(BENCH_GUI_SECTIONS); do \
		BENCH_DIR=$(BENCH_DIR) bench/gui.sh $$section || exit 1; \
	done

# A Release build of its own, of only what the package holds: the program, the icons,
# the manual page, the changelog and the copyright file (the tests and the benchmarks
# are left out). cpack installs into a staging tree and packs that; a package of an
# older version is removed first, so that exactly one korvane_*.deb is there afterwards.
# The prefix is the package's, /usr, whose library directory is the multiarch one: the
# printing module goes to /usr/lib/<triplet>/korvane/.
package:
	./scripts/install-deps build package
	cmake -S . -B $(PACKAGE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVANE_TESTS=OFF \
		-DKORVANE_BENCH=OFF -DCMAKE_INSTALL_PREFIX=/usr
	cmake --build $(PACKAGE_DIR) -j $(JOBS) --target korvane printing_module icons package_docs
	rm -f $(PACKAGE_DIR)/korvane_*.deb
	cd $(PACKAGE_DIR) && cpack -G DEB

# The script builds the package itself (make package), which installs what it needs.
check-package:
	PACKAGE_DIR=$(PACKAGE_DIR) scripts/check-package

# The script builds and runs the tests itself (scripts/coverage says how it counts).
.PHONY: coverage clean-coverage
coverage:
	./scripts/install-deps build coverage
	COVERAGE_DIR=$(COVERAGE_DIR) JOBS=$(JOBS) scripts/coverage

clean: clean-coverage
clean-coverage:
	rm -rf $(COVERAGE_DIR)

clean:
	rm -rf $(BUILD_DIR) $(BENCH_DIR) $(PACKAGE_DIR)

# make fuzz: a clang build of its own with the libFuzzer targets of fuzz/, then each
# target run for FUZZ_SECONDS from its seed corpus (scripts/run-fuzzers, which fails on
# any finding and keeps the input that did it).
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 30
FUZZ_TARGETS = number_rules_fuzz sheet_fuzz scenario_fuzz

.PHONY: fuzz fuzz-build clean-fuzz

fuzz-build:
	./scripts/install-deps build fuzz
	cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
		-DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_FUZZ=ON -DKORVANE_TESTS=OFF \
		-DKORVANE_BENCH=OFF
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target $(FUZZ_TARGETS)

fuzz: fuzz-build
	FUZZ_DIR=$(FUZZ_DIR) scripts/run-fuzzers $(FUZZ_SECONDS)

clean: clean-fuzz
clean-fuzz:
	rm -rf $(FUZZ_DIR)

# make check-sanitize: a build of its own (build-sanitize/) with AddressSanitizer,
# LeakSanitizer and UndefinedBehaviorSanitizer (KORVANE_SANITIZE, cmake/sanitize.cmake),
# and every test run there; CTest gives each test the sanitizers' options.
SANITIZE_DIR ?= build-sanitize

.PHONY: check-sanitize clean-sanitize

check-sanitize: deps-test
	cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DKORVANE_SANITIZE=ON -DKORVANE_TESTS=ON -DKORVANE_BENCH=OFF
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	ctest --test-dir $(SANITIZE_DIR) --output-on-failure -j $(JOBS)

clean: clean-sanitize
clean-sanitize:
	rm -rf $(SANITIZE_DIR)

# The web edition: the engine and the replayer built with Debian's emscripten, in one
# build directory of their own, with the tests for make test and without them for make
# web, as the native build does. Its tests run under Node (cmake/emscripten.cmake).
.PHONY: deps-web configure-wasm build-wasm configure-wasm-test build-wasm-test web clean-wasm

deps-web:
	./scripts/install-deps build web

configure-wasm: deps-web
	emcmake cmake -S . -B $(WASM_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVANE_TESTS=OFF \
		-DKORVANE_WEB_SITE_DIR=$(abspath $(WEB_DIR))

build-wasm: configure-wasm
	cmake --build $(WASM_DIR) -j $(JOBS)

# After build-test: its replayer is the one every scenario file's output is compared with.
# The web group is installed here rather than as a prerequisite, so that it never runs
# beside build-test's own installation under make -j.
configure-wasm-test: build-test
	./scripts/install-deps build web
	emcmake cmake -S . -B $(WASM_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVANE_TESTS=ON \
		-DKORVANE_NATIVE_REPLAY=$(abspath $(BUILD_DIR))/tools/sheet_replay/sheet_replay \
		-DKORVANE_WEB_SITE_DIR=$(abspath $(WEB_DIR))

build-wasm-test: configure-wasm-test
	cmake --build $(WASM_DIR) -j $(JOBS)

web: build-wasm

clean: clean-wasm
clean-wasm:
	rm -rf $(WASM_DIR) $(WEB_DIR)

# make run-web and make bench-web serve and measure the page that make web made.
WEB_PORT ?= 8080
WEB_BENCH_MODULES = $(BENCH_DIR)/web-modules

.PHONY: run-web bench-web

run-web: web
	node web/serve.mjs $(WEB_DIR) $(WEB_PORT)

# playwright-core as tests/web/ pins it, installed apart from the test build's copy so
# that the benchmark needs no test build; it drives Debian's chromium (the test group).
bench-web: web deps-test
	@command -v npm >/dev/null || { echo "bench-web needs npm (and Node.js 20 or later)" >&2; exit 1; }
	mkdir -p $(WEB_BENCH_MODULES)
	cp tests/web/package.json tests/web/package-lock.json $(WEB_BENCH_MODULES)/
	cd $(WEB_BENCH_MODULES) && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error
	node bench/web.mjs $(WEB_DIR) $(WEB_BENCH_MODULES)/node_modules

# The Windows edition, cross-built with mingw-w64 against the Qt for Windows that
# scripts/build-qt-windows builds from Debian's own Qt source (an hour, once; the build
# finds it in the user's cache). The toolchain file says where everything comes from.
WINDOWS_DIR ?= build-windows

.PHONY: deps-windows qt-windows configure-windows compile-windows windows \
	check-windows-release windows-release-tests check-windows bench-wine clean-windows

deps-windows:
	./scripts/install-deps windows

qt-windows: deps-windows
	scripts/build-qt-windows

# Qt for Windows takes the better part of an hour to build: configure-windows does not
# start that build itself, and says so when it finds no Qt for Windows (the stamp of a
# finished make qt-windows, or KORVANE_QT_WINDOWS_PREFIX naming another).
QT_WINDOWS_STAMP = $(wildcard $(or $(XDG_CACHE_HOME),$(HOME)/.cache)/korvane/qt-*-windows-x86_64/korvane-qt-build.stamp)

configure-windows: deps-windows
	@if [ -z "$$KORVANE_QT_WINDOWS_PREFIX" ] && [ -z "$(QT_WINDOWS_STAMP)" ]; then \
		echo "No Qt for Windows is built yet: run make qt-windows first (about an hour)" >&2; \
		exit 1; \
	fi
	cmake -S . -B $(WINDOWS_DIR) -G Ninja \
		-DCMAKE_TOOLCHAIN_FILE=cmake/windows/mingw-w64-x86_64.cmake \
		-DCMAKE_BUILD_TYPE=Release -DKORVANE_TESTS=ON -DKORVANE_BENCH=OFF

compile-windows: configure-windows
	cmake --build $(WINDOWS_DIR) -j $(JOBS)

# The same build directory as configure-windows, as make run and make test share
# build/: make windows leaves the tests out of it, and builds only what the release
# holds.
windows: qt-windows
	cmake -S . -B $(WINDOWS_DIR) -G Ninja \
		-DCMAKE_TOOLCHAIN_FILE=cmake/windows/mingw-w64-x86_64.cmake \
		-DCMAKE_BUILD_TYPE=Release -DKORVANE_TESTS=OFF -DKORVANE_BENCH=OFF
	cmake --build $(WINDOWS_DIR) -j $(JOBS) --target windows_release

# The project's version, as CMakeLists.txt's project() names it.
WINDOWS_VERSION = $(shell grep -m1 -o 'korvane VERSION [0-9.]*' CMakeLists.txt | cut -d' ' -f3)

check-windows-release: windows
	$(MAKE) windows-release-tests

# The release tests alone, on what make windows made.
windows-release-tests:
	./scripts/install-deps check-windows
	tests/windows_release/installer_test.sh $(WINDOWS_DIR)/korvane-$(WINDOWS_VERSION)-setup.exe
	tests/windows_release/zip_test.sh \
		$(WINDOWS_DIR)/korvane-$(WINDOWS_VERSION)-windows-x86_64.zip

# The Windows build's tests beside the release, under Wine: the engine's and the
# replayer's unit tests, every scenario file through both replayers compared byte for
# byte, the window tests on the offscreen platform, korvane.exe driven on an X server of
# its own, PRINT on a private print queue (as root), then the release tests. The Linux
# build (make build-test) comes first: its replayer and its page checks are what the
# Windows program's outputs are compared with. The release is built and its tests run
# one after the other, never beside the Linux build's installation of packages; the
# release tests run also when a test of the build failed, and either fails the target.
check-windows: build-test
	$(MAKE) windows
	./scripts/install-deps check-windows
	cmake -S . -B $(WINDOWS_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release \
		-DCMAKE_TOOLCHAIN_FILE=cmake/windows/mingw-w64-x86_64.cmake \
		-DKORVANE_TESTS=ON -DKORVANE_BENCH=OFF \
		-DKORVANE_NATIVE_REPLAY=$(abspath $(BUILD_DIR))/tools/sheet_replay/sheet_replay \
		-DKORVANE_NATIVE_PRINTED_PAGE_CHECK=$(abspath $(BUILD_DIR))/tests/printed_page_check
	cmake --build $(WINDOWS_DIR) -j $(JOBS)
	status=0; \
	ctest --test-dir $(WINDOWS_DIR) --output-on-failure -j $(JOBS) || status=1; \
	$(MAKE) windows-release-tests || status=1; \
	exit $$status

# korvane.exe's start-up and memory under Wine against a bare window of the toolkit built
# the same way (bench/wine_startup.sh), from the zip that make windows made.
bench-wine: windows
	cmake -S . -B $(WINDOWS_DIR) -G Ninja \
		-DCMAKE_TOOLCHAIN_FILE=cmake/windows/mingw-w64-x86_64.cmake \
		-DCMAKE_BUILD_TYPE=Release -DKORVANE_TESTS=OFF -DKORVANE_BENCH=ON
	cmake --build $(WINDOWS_DIR) -j $(JOBS) --target bare_window
	./scripts/install-deps check-windows
	bench/wine_startup.sh

clean: clean-windows
clean-windows:
	rm -rf $(WINDOWS_DIR)
