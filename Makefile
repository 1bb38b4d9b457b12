# make test   installs what is missing, builds, runs every test
# make run    installs what is missing, builds, starts the program
# make bench  builds optimised and runs the benchmarks
# make bench-windows  builds optimised and times start-up and a keystroke (Xvfb)
BUILD_DIR ?= build
BENCH_DIR ?= build-bench
JOBS ?= $(shell nproc)

.PHONY: all deps configure build test run bench bench-build bench-windows clean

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

clean:
	rm -rf $(BUILD_DIR) $(BENCH_DIR)
