# The two set-up commands: `make run` plays the game, `make test` passes the tests.
ARGS ?=
JOBS ?= $(shell nproc)
# Where `make install` puts the game (DESTDIR=... stages it under another root, as packagers do).
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: deps configure build build-game run test asan tsan bench soak long-game fuzz format clean install package package-check killtest web web-test web-bench

deps:
	@bash scripts/deps

configure: deps
	@cmake --preset default >/dev/null

build: configure
	@cmake --build --preset default -j $(JOBS)

# The game's program and what its install needs (the manual page), nothing else: no tests, no
# benchmarks. Ninja prints only what goes wrong.
build-game: configure
	@echo "make: building the game (build/cave-merge)" >&2
	@cmake --build --preset default -j $(JOBS) --target cave-merge cave_manpage -- --quiet

run: build-game
	@./build/cave-merge $(ARGS)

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

# The program installed stripped of its symbols and debugging information, as packages are.
install: build-game
	DESTDIR="$(DESTDIR)" cmake --install build --strip --prefix "$(PREFIX)"

# The Debian package, build/package/cave-merge_<version>_<arch>.deb.
package: build-game
	cd build && rm -rf package && cpack -G DEB

# Builds the package, unpacks it into a scratch root and checks it there (scripts/package-check).
package-check: deps
	@JOBS=$(JOBS) bash scripts/package-check

# Every fuzz target (clang, libFuzzer, AddressSanitizer and UBSan) for FUZZ_SECONDS each,
# FUZZ_PARALLEL at a time; fails on a crash, a sanitizer report or an input slower than 1 s.
FUZZ_SECONDS ?= 60
FUZZ_PARALLEL ?= 2
fuzz:
	@bash scripts/deps fuzz
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	bash fuzz/run.sh --seconds $(FUZZ_SECONDS) --parallel $(FUZZ_PARALLEL)

# One table of every performance figure with its goal (bench/bench_table.cpp); a few minutes.
bench: build
	@bash scripts/deps bench
	@./build/bench/bench_table

# The autoplayer plays HOURS hours of game time headless (one hour takes some 3 s) while the
# invariants a player relies on are checked every minute and memory is watched; a report at the end.
HOURS ?= 1
soak: build
	./build/cave-merge-soak --hours $(HOURS)

# Eight hours of the built-in player (about half a minute): the content keeps it buying and
# beating new caves (tools/check_long_game.py says what is checked).
long-game: build-game
	python3 tools/check_long_game.py --hours 8

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	rm -rf build build-asan build-tsan build-fuzz build-web/CMakeFiles build-web/site

# The browser build, into build-web/site (index.html, cave-merge.js, .wasm and .data): its
# libraries are built from Debian's sources once, into build-web/deps (scripts/web-deps).
WEB_ENV = NODE_PATH=/usr/share/nodejs EMCC_SKIP_SANITY_CHECK=1
web:
	@bash scripts/deps web
	@JOBS=$(JOBS) bash scripts/web-deps build-web
	@$(WEB_ENV) cmake --preset web >/dev/null
	@$(WEB_ENV) cmake --build --preset web -j $(JOBS)

# The page in headless chromium: buys by real pointer events, plays, reloads, compares
# (tests/web/page_test.py); WEB_SCREENSHOTS=DIR keeps its screenshots there.
WEB_SCREENSHOTS ?= build-web/screenshots
web-test: web
	@python3 tests/web/page_test.py --site build-web/site --screenshots $(WEB_SCREENSHOTS)

# The busy game's frame in headless chromium against the native one, one row of the table
# (T12; `make bench` has it too once build-web/site is built).
web-bench: web build
	@CAVE_BENCH_PARTS=web ./build/bench/bench_table

# The save kill harness: kills the game with SIGKILL at random moments of its saves and checks
# every file afterwards (tests/killtest); in one of the folders each trial also starts a second copy,
# which must end at once. TRIALS=N, LANES=N (data folders in parallel).
TRIALS ?= 1000
LANES ?= 4
killtest: build
	./build/tests/save-kill-harness --trials $(TRIALS) --lanes $(LANES)
