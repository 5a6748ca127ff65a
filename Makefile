# make play: install what is needed, build the release game and start it.
# make test: install what is needed, build everything and run every test with CTest.
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: play test setup release debug asan bench clean

setup:
	@bash scripts/setup

release: setup
	cmake --preset release >/dev/null
	cmake --build --preset release --target bladeline -j $(JOBS)

play: release
	./build/release/app/bladeline $(ARGS)

debug: setup
	cmake --preset debug >/dev/null
	cmake --build --preset debug -j $(JOBS)

test: debug
	ctest --preset debug -j $(JOBS)

asan: setup
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

bench: setup
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)
	@for b in build/release/bench/*/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf build
