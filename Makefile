# The front door: every target installs what is missing, configures and builds as needed.
.PHONY: all deps build test test-asan bench fuzz format clean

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

# Each libFuzzer target for FUZZ_SECONDS (default 60), built with clang in build-fuzz/.
fuzz: deps
	bash scripts/run-fuzz.sh

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build build-asan build-fuzz
