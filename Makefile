# make play: install what is missing, build, start the game.
# make test: install what is missing, build, run every test.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: deps configure build test play clean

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
	./$(BUILD)/vostrel

clean:
	rm -rf $(BUILD)
