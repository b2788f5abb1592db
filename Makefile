# The front door: every target installs what is missing, configures and builds as needed.
.PHONY: all deps build test test-asan bench bench-startup run fuzz format clean

JOBS ?= $(shell nproc)

all: build

deps:
	@bash scripts/install-deps.sh

build/build.ninja: | deps
	cmake --preset default

build: deps build/build.ninja
	cmake --build --preset default -j $(JOBS)

test: build
	ctest --preset default -j $(JOBS)

build-asan/build.ninja: | deps
	cmake --preset asan

test-asan: deps build-asan/build.ninja
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

bench: build
	@for b in build/bench/bench_*; do [ -x "$$b" ] && { echo "== $$b"; "$$b" || exit 1; }; done

# Start-up time and memory of the real program in a private X server (see bench/startup.py).
bench-startup: build
	python3 bench/startup.py --quillet build/src/quillet --floor build/bench/quillet_startup_floor \
		--library-writer build/bench/quillet_bench_library --keystroke-probe build/bench/quillet_keystroke_probe

# Quillet on a demo library kept in the build folder; your own data folder is never touched. The
# library is copied from examples/ only when missing, so your changes to it survive rebuilds.
DEMO_DATA := $(CURDIR)/build/demo-data
run: build
	@mkdir -p "$(DEMO_DATA)/Quillet"
	@[ -f "$(DEMO_DATA)/Quillet/snippets.txt" ] || cp examples/snippets.txt "$(DEMO_DATA)/Quillet/snippets.txt"
	XDG_DATA_HOME="$(DEMO_DATA)" build/src/quillet

# Each libFuzzer target for FUZZ_SECONDS (default 60), built with clang in build-fuzz/.
fuzz: deps
	bash scripts/run-fuzz.sh

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build build-asan build-fuzz
