# make run   installs what is missing, builds, and starts the game
# make test  installs what is missing, builds, and runs every test
# make bench builds and prints the benchmarks
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: run test bench build deps sanitize clean

deps:
	scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/quilbara

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	scripts/sanitize-tests.sh
	scripts/fuzz-smoke.sh

bench: build
	scripts/run-benchmarks.sh $(BUILD)

clean:
	rm -rf $(BUILD) build-sanitize build-fuzz
