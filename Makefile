# Every target installs what is missing first, then builds with CMake.
.PHONY: run test tsan bench soak build release package fuzz crashtest bootstrap format clean web serve-web

JOBS ?= $(shell nproc)
# Extra options for `make run`, e.g. ARGS="--level 2-3" or ARGS="--scene gallery".
ARGS ?=

bootstrap:
	@bash scripts/bootstrap.sh

build: bootstrap
	@cmake --preset dev >/dev/null
	@cmake --build --preset dev -j $(JOBS)

release: bootstrap
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

# Only what the game needs to start: the game, its tools and its data (no tests, no benchmarks).
run: bootstrap
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target game
	./build/release/tidyshop $(ARGS)

# The browser tests play the site `make web` builds.
test: build web
	ctest --preset dev -j $(JOBS)

# The static web site: build/web/site (index.html, the game's .js/.wasm, its data, the service
# worker and manifest). Libraries for the browser are built once and cached under ~/.cache.
web: bootstrap
	@JOBS=$(JOBS) bash scripts/web/build-site.sh

# Serves build/web/site on 127.0.0.1 with the cross-origin isolation headers it needs.
PORT ?= 8080
serve-web: web
	python3 scripts/web/serve.py build/web/site --port $(PORT)

# A Debian package of the release build: build/release/tidyshop_<version>_<arch>.deb
package: release
	@cd build/release && cpack -G DEB

# The tests that cross threads (bundle loading, the advert network) under ThreadSanitizer, on the
# data folder of the dev build.
tsan: build
	@cmake --preset tsan >/dev/null
	@cmake --build --preset tsan -j $(JOBS)
	ctest --preset tsan -j $(JOBS)

bench: release web
	@cmake --build --preset release --target benchmarks -j $(JOBS)
	@for b in build/release/bench/bench_*; do echo "== $$b"; $$b; done
	@echo "== speed and memory goals (bench/goals.sh)"
	@bash bench/goals.sh build/release
	@echo "== web goals (bench/web/goals.sh, on the site of make web)"
	@bash bench/web/goals.sh

# Saving under kill -9 at random moments; every save file must stay whole (docs/reliability.md).
crashtest: release
	python3 scripts/crashtest.py --game build/release/tidyshop --trials 1000

# Each fuzz program runs this long, all at once; seeds come from the dev build's data.
FUZZ_SECONDS ?= 60
fuzz: build
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@FUZZ_SECONDS=$(FUZZ_SECONDS) bash scripts/fuzz.sh

# 100 000 random drags across the shipped levels, every board invariant checked after each release.
SOAK_MOVES ?= 100000
soak: release
	@cmake --build --preset release --target soak_board -j $(JOBS)
	./build/release/tests/soak_board --moves $(SOAK_MOVES)

format:
	@find src tests bench tools -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf build
