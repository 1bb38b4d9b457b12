# SPDX-License-Identifier: GPL-3.0-or-later
# KORVANE's commands. Each installs what it needs that is missing (scripts/install-deps
# GROUP), then configures, builds and tests through the CMake presets of
# CMakePresets.json, one build folder per preset: `cmake --list-presets=all` lists them,
# and `cmake --preset P`, `cmake --build --preset P`, `ctest --preset P` do by hand (or
# from an IDE) what these do.
#
# The program (preset default, build/)
#   make, make build   builds the program alone, without the tests
#   make run           builds it and starts it
#   make configure     configures build/
# The tests (preset test, build-test/; preset wasm, build-wasm/ and build-web/)
#   make test          builds the program with every test, and the web edition (the
#                      engine and the replayer in WebAssembly, with Debian's emscripten)
#                      with its tests; runs every test of the program, then the web
#                      edition's under Node, among them every scenario file through both
#                      replayers, compared byte for byte
#   make build-test    builds the program and its tests; make configure-test configures
#   make check-sanitize  every test again under the address, leak and undefined-behaviour
#                      sanitizers (preset sanitize, build-sanitize/)
#   make coverage      every test on an instrumented build (preset coverage,
#                      build-coverage/): the line and branch coverage of sheet/, gui/ and
#                      printing/, printed and as HTML in build-coverage/coverage/index.html
#   make fuzz          each libFuzzer target for FUZZ_SECONDS (30) from its seed corpus
#                      (preset fuzz, clang, build-fuzz/); make fuzz-build only builds them
# The benchmarks (preset bench, build-bench/, optimised)
#   make bench         the engine's benchmarks; make bench-build builds every benchmark
#   make bench-gui     start-up, a keystroke, PRINT and huge pastes, on a private Xvfb
# The Debian package (preset package, build-package/)
#   make package       build-package/korvane_VERSION_ARCH.deb
#   make check-package builds the package, installs it, starts the installed program
#                      under Xvfb, prints one page from it on a private print queue and
#                      removes the package again (needs root or sudo)
# The Debian source package (build-debian/; its chroot in ~/.cache/korvane/debian/)
#   make source-package  build-debian/korvane-VERSION.tar.xz, the release tarball (git
#                      archive of HEAD, without debian/), and the source package made from
#                      it with dpkg-source
#   make check-debian  builds the source package in a clean Debian 12 chroot with sbuild,
#                      running its tests; lintian --pedantic (any error or warning fails);
#                      autopkgtest of the installed program in the same chroot; a second
#                      build at another path, byte for byte the same (scripts/check-debian)
# The web edition (preset wasm, build-wasm/; the page in build-web/)
#   make web           builds the page into build-web/, a static folder, without the tests;
#                      make configure-wasm configures, make build-wasm builds the tests too
#   make run-web       builds the page and serves it on 127.0.0.1 (WEB_PORT, 8080)
#   make bench-web     the page in headless Chromium: its size, a load until the sheet is
#                      interactive, a keystroke to the screen
# The Windows edition (preset windows, build-windows/: mingw-w64, Release)
#   make qt-windows    builds Qt for Windows into ~/.cache/korvane, once (how long it
#                      takes: docs/building.md); make windows and check-windows do it
#                      when it is missing
#   make windows       build-windows/korvane-VERSION-windows-x86_64.zip and the installer
#                      build-windows/korvane-VERSION-setup.exe, without the tests
#   make check-windows every test of the Windows build under Wine, after make build-test,
#                      whose Linux programs it compares with: the engine's and the
#                      replayer's tests, every scenario file through both replayers, the
#                      window tests offscreen, the program on an X server of its own,
#                      PRINT on a private print queue, the zip and the installer
#   make check-windows-release  make windows, then the release tests alone under Wine: the
#                      installer installs, the installed program starts and closes, the
#                      uninstaller leaves nothing behind, the unpacked zip starts with only
#                      its own DLLs; make windows-release-tests runs them on what is built
#   make compile-windows  builds the program, printing.dll, the tests and the start-up
#                      floor for Windows (build-windows/bin/); make configure-windows
#                      configures
#   make bench-wine    the start-up of the release under Wine against a bare window of the
#                      toolkit built the same way
# Housekeeping
#   make deps, deps-test, deps-web, deps-windows  install what a group needs
#   make clean         removes every build folder; clean-wasm, clean-windows,
#                      clean-sanitize, clean-coverage and clean-fuzz one each
#   make help          prints this list
#
# JOBS (the machine's cores) caps how many tests run at once and how many compilers.

JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 30
WEB_PORT ?= 8080

# Each command is a chain of steps that parallelise themselves (ninja, ctest -j); run
# one after the other, two installations of packages never wait on apt's locks.
.NOTPARALLEL:

.PHONY: all help deps deps-test deps-web deps-windows configure build run configure-test \
	build-test test check-sanitize coverage fuzz-build fuzz bench-build bench bench-gui \
	package check-package source-package check-debian configure-wasm build-wasm web run-web bench-web qt-windows \
	configure-windows compile-windows windows windows-release-tests check-windows-release \
	check-windows bench-wine clean clean-wasm clean-windows clean-sanitize clean-coverage \
	clean-fuzz

all: build

help:
	@sed -n '2,/^$$/s/^# \{0,1\}//p' Makefile

deps:
	./scripts/install-deps build
deps-test:
	./scripts/install-deps test
deps-web:
	./scripts/install-deps web
deps-windows:
	./scripts/install-deps windows

configure: deps
	cmake --preset default
build: configure
	cmake --build --preset default -j $(JOBS)
run: build
	build/app/korvane

configure-test: deps-test
	cmake --preset test
build-test: configure-test
	cmake --build --preset test -j $(JOBS)

# The web edition's tests compare its replayer with the one of build-test, and the page's
# tests in build-test load the page that build-wasm writes: both are built before either
# runs its tests.
test: build-test build-wasm
	ctest --preset test -j $(JOBS)
	ctest --preset wasm -j $(JOBS)

check-sanitize: deps-test
	cmake --preset sanitize
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

# The script configures, builds and runs the tests itself (it says how it counts).
coverage:
	./scripts/install-deps coverage
	JOBS=$(JOBS) scripts/coverage

fuzz-build:
	./scripts/install-deps fuzz
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
fuzz: fuzz-build
	scripts/run-fuzzers $(FUZZ_SECONDS)

bench-build: deps-test
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)
bench: bench-build
	build-bench/bench/sheet_bench
bench-gui: bench-build
	for section in startup keystroke print paste; do bench/gui.sh $$section || exit 1; done

# cpack installs into a staging tree and packs that; a package of an older version is
# removed first, so that exactly one korvane_*.deb is there afterwards.
package:
	./scripts/install-deps package
	cmake --preset package
	cmake --build --preset package -j $(JOBS)
	rm -f build-package/korvane_*.deb
	cpack --preset package
# The script builds the package itself (make package).
check-package:
	scripts/check-package

# The script installs what it needs (scripts/install-deps debian) and times each step.
source-package:
	scripts/check-debian --source
check-debian:
	JOBS=$(JOBS) scripts/check-debian

configure-wasm: deps-web
	cmake --preset wasm
build-wasm: configure-wasm
	cmake --build --preset wasm -j $(JOBS)
web: configure-wasm
	cmake --build --preset web -j $(JOBS)
run-web: web
	node web/serve.mjs build-web $(WEB_PORT)

# playwright-core as tests/web/ pins it, installed apart from the test build's copy so
# that the benchmark needs no test build; it drives Debian's chromium (the test group).
WEB_BENCH_MODULES = build-bench/web-modules
bench-web: web deps-test
	@command -v npm >/dev/null || { echo "bench-web needs npm (and Node.js 20 or later)" >&2; exit 1; }
	mkdir -p $(WEB_BENCH_MODULES)
	cp tests/web/package.json tests/web/package-lock.json $(WEB_BENCH_MODULES)/
	cd $(WEB_BENCH_MODULES) && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error
	node bench/web.mjs build-web $(WEB_BENCH_MODULES)/node_modules

# Qt for Windows is built once into the user's cache; configuring without it says so.
qt-windows: deps-windows
	scripts/build-qt-windows
configure-windows: deps-windows
	cmake --preset windows
compile-windows: configure-windows
	cmake --build --preset windows -j $(JOBS)
windows: qt-windows configure-windows
	cmake --build --preset windows-release -j $(JOBS)

# The release tests try what make windows packed; in check-windows they pack it afresh
# (a CTest fixture) and run with every other test of the build.
windows-release-tests:
	./scripts/install-deps check-windows
	ctest --preset windows-release -j $(JOBS)
check-windows-release: windows windows-release-tests

check-windows: build-test qt-windows
	./scripts/install-deps check-windows
	cmake --preset windows
	cmake --build --preset windows -j $(JOBS)
	ctest --preset windows -j $(JOBS)

# From the zip that make windows made, with bare_window.exe beside it.
bench-wine: windows
	./scripts/install-deps check-windows
	cmake --build --preset windows -j $(JOBS) --target bare_window
	bench/wine_startup.sh

clean: clean-wasm clean-windows clean-sanitize clean-coverage clean-fuzz
	rm -rf build build-test build-bench build-package build-debian
clean-wasm:
	rm -rf build-wasm build-web
clean-windows:
	rm -rf build-windows
clean-sanitize:
	rm -rf build-sanitize
clean-coverage:
	rm -rf build-coverage
clean-fuzz:
	rm -rf build-fuzz
