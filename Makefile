# make test   installs what is missing, builds, runs every test
# make run    installs what is missing, builds, starts the program
# make bench  builds optimised and runs the benchmarks
# make bench-windows  builds optimised and times start-up and a keystroke (Xvfb)
# make package        builds the Debian package, build-package/korvane_VERSION_ARCH.deb
# make check-package  builds the package, installs it, starts the installed program
#                     under Xvfb and removes the package again (needs root or sudo)
BUILD_DIR ?= build
BENCH_DIR ?= build-bench
PACKAGE_DIR ?= build-package
JOBS ?= $(shell nproc)

.PHONY: all deps configure build test run bench bench-build bench-windows package \
	check-package clean

all: build

deps:
	./scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

run: build
	$(BUILD_DIR)/app/korvane

BENCH_TARGETS = sheet_bench startup_probe floor_probe keystroke_probe run_measured

bench-build: deps
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BENCH_DIR) -j $(JOBS) --target $(BENCH_TARGETS)

bench: bench-build
	$(BENCH_DIR)/bench/sheet_bench

bench-windows: bench-build
	BENCH_DIR=$(BENCH_DIR) bench/startup.sh
	BENCH_DIR=$(BENCH_DIR) bench/keystroke.sh

# A Release build of its own, of only what the package holds: the program and the icons
# (the tests and the benchmarks are left unbuilt). cpack installs into a staging tree
# and packs that; a package of an older version is removed first, so that exactly one
# korvane_*.deb is there afterwards.
package: deps
	cmake -S . -B $(PACKAGE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVANE_BENCH=OFF
	cmake --build $(PACKAGE_DIR) -j $(JOBS) --target korvane icons
	rm -f $(PACKAGE_DIR)/korvane_*.deb
	cd $(PACKAGE_DIR) && cpack -G DEB

# The script builds the package itself (make package).
check-package:
	PACKAGE_DIR=$(PACKAGE_DIR) scripts/check-package

clean:
	rm -rf $(BUILD_DIR) $(BENCH_DIR) $(PACKAGE_DIR)
