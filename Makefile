# The two set-up commands: `make run` plays the game, `make test` passes the tests.
ARGS ?=
JOBS ?= $(shell nproc)

.PHONY: deps configure build run test asan tsan bench format clean killtest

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

bench: build
	@for b in build/bench/*; do echo "== $$b"; $$b; done

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	rm -rf build build-asan build-tsan

# The save kill harness: kills the game with SIGKILL at random moments of its saves and checks
# every file afterwards (tests/killtest). TRIALS=N, LANES=N (data folders in parallel).
TRIALS ?= 1000
LANES ?= 4
killtest: build
	./build/tests/save-kill-harness --trials $(TRIALS) --lanes $(LANES)
