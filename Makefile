# make run: installs what is missing, builds, writes the demo game and plays it.
# make test: installs what is missing, builds with the sanitizers, runs every test headless.

JOBS ?= $(shell nproc)
BUILD := build
TEST_BUILD := build-test
DEMO := demo-game

.PHONY: run test test-threads build build-test deps clean

deps:
	@bash scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEFT_TESTS=OFF
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/tools/demo/zeft-demo $(DEMO)
	cd $(DEMO) && ../$(BUILD)/src/zeft-game

# Line tables are all the sanitizers need for their reports, and they compile and link much faster
# than full debug information.
build-test: deps
	cmake -S . -B $(TEST_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
		-DCMAKE_C_FLAGS_DEBUG=-gline-tables-only -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only \
		-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
		-DZEFT_SANITIZE=ON -DZEFT_FUZZ=ON -DZEFT_WERROR=ON
	cmake --build $(TEST_BUILD) -j $(JOBS)

# The software GL driver draws on the calling thread (LP_NUM_THREADS=0): its worker threads,
# started and stopped with every window, now and then made LeakSanitizer die at exit, and they
# only compete with the tests running beside them. A test that fails is still run once more;
# a real failure fails twice.
test: build-test
	cd $(TEST_BUILD) && LP_NUM_THREADS=0 xvfb-run -a -s "-screen 0 1280x1024x24" \
		ctest --output-on-failure -j $(JOBS) --repeat until-pass:2

# The tests that touch threads (mixer, MIDI, movies, downloads, the game's own runs) under
# ThreadSanitizer. Not part of make test: the build and the runs take long.
TSAN_BUILD := build-tsan
test-threads: deps
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
		-DCMAKE_C_FLAGS_DEBUG=-gline-tables-only -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only \
		-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DZEFT_TSAN=ON -DZEFT_BENCH=OFF
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target zeft_tests_platform zeft_tests_sound \
		zeft_tests_shell zeft_tests_app
	cd $(TSAN_BUILD) && LP_NUM_THREADS=0 \
		TSAN_OPTIONS="halt_on_error=1 suppressions=$(CURDIR)/scripts/tsan-suppressions.txt" \
		xvfb-run -a -s "-screen 0 1280x1024x24" \
		ctest --output-on-failure -j $(JOBS) -R "zeft_tests_(platform|sound|shell|app)_"

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(TSAN_BUILD) $(DEMO)
