# make play: install what is missing, build, start the game.
# make test: install what is missing, build, run every test, then the sanitizer pass.
BUILD ?= build
JOBS ?= $(shell nproc)
# Added to the configure step, e.g. CMAKE_ARGS=-DCMAKE_BUILD_TYPE=Release for a release build in its own
# BUILD folder.
CMAKE_ARGS ?=
# The command line that starts the game. `make play` runs it through run-game, and so does a test of
# `make test` (headless, on a scratch save), so that `make play` cannot break unseen.
GAME = $(BUILD)/game/vostrel
# The sanitizer pass: the tests of these folders once more, built with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer in a folder of their own, tests only. SAN_TESTS= (empty) takes every folder.
SAN_BUILD ?= build-asan
SAN_TESTS ?= engine/core;game/career;engine/net;game/species_visuals;game/fighters;game/ranch_menus
# The fuzz targets (fuzz/) are built in the same folder; make test runs each for a short while from the
# committed corpus (ctest's fuzz.* tests), make fuzz for FUZZ_SECONDS each, FUZZ_JOBS at once.
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= $(JOBS)

.PHONY: deps configure build test sanitize sanitize-build fuzz play run-game clean

deps:
	bash scripts/install-deps.sh
	bash scripts/install-fonts.sh

configure: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_ARGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ctest --output-on-failure -j $(JOBS)
	@cat $(BUILD)/test_output/web_figures.txt 2>/dev/null || true
	@$(MAKE) --no-print-directory sanitize

sanitize: sanitize-build
	cd $(SAN_BUILD) && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ctest --output-on-failure -j $(JOBS)

sanitize-build: deps
	cmake -S . -B $(SAN_BUILD) -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	    -DVOSTREL_SANITIZE=address,undefined -DVOSTREL_FUZZ=ON "-DVOSTREL_TEST_MODULES=$(SAN_TESTS)" \
	    -DVOSTREL_BUILD_BENCHMARKS=OFF
	cmake --build $(SAN_BUILD) --target vostrel_tests vostrel_fuzzers -j $(JOBS)

fuzz: sanitize-build
	bash fuzz/run.sh fuzz $(SAN_BUILD)/fuzz $(FUZZ_SECONDS) $(FUZZ_JOBS)

play: build
	@$(MAKE) --no-print-directory run-game

# Starts the game as built, without building it first.
run-game:
	$(GAME)

clean:
	rm -rf $(BUILD) $(SAN_BUILD)
