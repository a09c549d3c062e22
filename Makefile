# Every target installs what is missing first, then builds with CMake.
.PHONY: run test tsan bench build release bootstrap format clean

JOBS ?= $(shell nproc)
# Until the menus and play screens are built, the board scene is the playable part of the game.
ARGS ?= --scene board

bootstrap:
	@bash scripts/bootstrap.sh

build: bootstrap
	@cmake --preset dev >/dev/null
	@cmake --build --preset dev -j $(JOBS)

release: bootstrap
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

run: release
	./build/release/tidyshop $(ARGS)

test: build
	ctest --preset dev -j $(JOBS)

# The tests that cross threads (bundle loading, the advert network) under ThreadSanitizer, on the
# data folder of the dev build.
tsan: build
	@cmake --preset tsan >/dev/null
	@cmake --build --preset tsan -j $(JOBS)
	ctest --preset tsan -j $(JOBS)

bench: release
	@cmake --build --preset release --target benchmarks -j $(JOBS)
	@for b in build/release/bench/bench_*; do echo "== $$b"; $$b; done

format:
	@find src tests bench tools -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf build
