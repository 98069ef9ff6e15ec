# make run   installs what is missing, builds, and starts the game
# make test  installs what is missing, builds, and runs every test
# make bench builds and prints the benchmarks
# make web   builds the game for the browser into build-web/
# make web-serve  builds it and serves it on http://127.0.0.1:8000/
BUILD ?= build
WEB ?= build-web
JOBS ?= $(shell nproc)
PORT ?= 8000

.PHONY: run test bench build deps sanitize clean web web-serve

deps:
	scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/quilbara

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600
	scripts/sanitize-tests.sh
	scripts/fuzz-smoke.sh

bench: build
	scripts/run-benchmarks.sh $(BUILD)

web: build
	JOBS=$(JOBS) scripts/build-web.sh $(BUILD) $(WEB)

web-serve: web
	@echo "Quilbara on http://127.0.0.1:$(PORT)/ (Ctrl+C stops it)"
	cd $(WEB) && python3 -m http.server --bind 127.0.0.1 $(PORT)

clean:
	rm -rf $(BUILD) $(WEB) build-sanitize build-fuzz
