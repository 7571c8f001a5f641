# The two set-up commands: `make run` plays the game, `make test` passes the tests.
ARGS ?=
JOBS ?= $(shell nproc)

.PHONY: deps configure build run test asan tsan bench fuzz format clean

deps:
	@bash scripts/deps

configure: deps
	@cmake --preset default >/dev/null

build: configure
	@cmake --build --preset default -j $(JOBS)

run: build
	./build/cave-merge $(ARGS)

test: build
	ctest --preset default -j $(JOBS)

asan: deps
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# The ad tests (suites named Ad...) and any test named Tsan, under ThreadSanitizer.
tsan: deps
	cmake --preset tsan >/dev/null
	cmake --build --preset tsan -j $(JOBS)
	ctest --preset tsan -j $(JOBS) -R '(^|/)Ad[A-Z]|Tsan'

# Every fuzz target (clang, libFuzzer, AddressSanitizer and UBSan) for FUZZ_SECONDS each,
# FUZZ_PARALLEL at a time; fails on a crash, a sanitizer report or an input slower than 1 s.
FUZZ_SECONDS ?= 60
FUZZ_PARALLEL ?= 2
fuzz:
	@bash scripts/deps fuzz
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	bash fuzz/run.sh --seconds $(FUZZ_SECONDS) --parallel $(FUZZ_PARALLEL)

bench: build
	@for b in build/bench/*; do echo "== $$b"; $$b; done

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	rm -rf build build-asan build-tsan build-fuzz
