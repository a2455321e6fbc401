# make play: install what is missing, build, start the game.
# make test: install what is missing, build, run every test.
BUILD ?= build
JOBS ?= $(shell nproc)
# The command line that starts the game. `make play` runs it through run-game, and so does a test of
# `make test` (headless, for a few frames, on a scratch save), so that `make play` cannot break unseen.
GAME = $(BUILD)/game/vostrel

.PHONY: deps configure build test play run-game clean

deps:
	bash scripts/install-deps.sh
	bash scripts/install-fonts.sh

configure: deps
	cmake -S . -B $(BUILD) -G Ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ctest --output-on-failure -j $(JOBS)
	@cat $(BUILD)/test_output/web_figures.txt 2>/dev/null || true

play: build
	@$(MAKE) --no-print-directory run-game

# Starts the game as built, without building it first.
run-game:
	$(GAME)

clean:
	rm -rf $(BUILD)
