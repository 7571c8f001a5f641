# The two set-up commands: `make run` plays the game, `make test` passes the tests.
ARGS ?=
JOBS ?= $(shell nproc)

.PHONY: deps configure build run test asan tsan bench format clean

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

# One table of every performance figure with its goal (bench/bench_table.cpp); a few minutes.
bench: build
	@./build/bench/bench_table

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	rm -rf build build-asan build-tsan
