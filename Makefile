# Kestrel: the two quick-start commands are `make demo` and `make test`.
# Each installs what is missing (Debian packages), configures, builds and runs.

SHELL := /bin/bash
CMAKE ?= cmake
JOBS  ?= $(shell nproc)
FUZZ_SECONDS ?= 600

.PHONY: all deps deps-demo deps-windows native windows demo test test-native test-windows \
        asan tsan fuzz fuzz-replay bench clean

# What the demo runs: the plug-in, the renderer, the two sheet programs, the editor snapshots and the
# editor's capture from an X server. Tests, benchmarks and fuzz replays are left for `make native` and
# `make test`.
DEMO_TARGETS := kestrel_plugin kestrel-render kestrel_skinsheet kestrel_controlsheet kestrel_editorshot \
                kestrel_x11shot

all: native

deps:
	@scripts/install-deps.sh

deps-demo:
	@scripts/install-deps.sh --demo

deps-windows:
	@scripts/install-deps.sh --windows

native: deps
	$(CMAKE) --preset linux -DKESTREL_TESTS=ON -DKESTREL_BENCH=ON >/dev/null
	$(CMAKE) --build --preset linux -j $(JOBS)

windows: deps-windows
	$(CMAKE) --preset win32 >/dev/null
	$(CMAKE) --build --preset win32 -j $(JOBS)

demo: deps-demo
	$(CMAKE) --preset linux -DKESTREL_TESTS=OFF -DKESTREL_BENCH=OFF >/dev/null
	$(CMAKE) --build --preset linux -j $(JOBS) --target $(DEMO_TARGETS)
	@scripts/demo.sh build/linux

test-native: native
	set -o pipefail; ctest --preset linux -j $(JOBS) 2>&1 | tee build/linux/native-tests.log | tail -n 25

test-windows: windows
	scripts/run-wine-tests.sh build/win32 build/linux

test: test-native test-windows
	@scripts/summary.sh

asan: deps
	$(CMAKE) --preset asan >/dev/null
	$(CMAKE) --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

tsan: deps
	$(CMAKE) --preset tsan >/dev/null
	$(CMAKE) --build --preset tsan -j $(JOBS)
	ctest --preset tsan -j $(JOBS)

# Fuzz every target for FUZZ_SECONDS each (default 10 minutes), starting from the
# committed seeds; new finds go to build/fuzz/corpus-<name>/.
fuzz: deps
	$(CMAKE) --preset fuzz >/dev/null
	$(CMAKE) --build --preset fuzz -j $(JOBS)
	@scripts/fuzz.sh build/fuzz $(FUZZ_SECONDS)

bench: native
	build/linux/bench/kestrel_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

clean:
	rm -rf build out
