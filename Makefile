# make run        installs what the game needs, builds the game alone, and starts it
# make game       the same without starting it
# make test       installs everything, builds, and runs every test
# make bench      builds and prints the benchmarks
# make web        builds the game for the browser: the page alone in build-web/
# make web-serve  builds it and serves it on http://127.0.0.1:8000/
# make web-zip    the page as one zip for a game portal (build/quilbara-web.zip)
# make deb        the Debian package, in build-deb/
# make uninstall  removes what `cmake --install build` installed
BUILD ?= build
WEB ?= build-web
WEB_TREE ?= $(BUILD)/web-page-tree
DEB ?= build-deb
JOBS ?= $(shell nproc)
PORT ?= 8000

.PHONY: run game test bench build deps deps-all sanitize clean web web-serve web-zip deb uninstall

deps:
	scripts/install-deps.sh

deps-all:
	scripts/install-deps.sh --all

configure = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

game: deps
	$(configure)
	cmake --build $(BUILD) --target quilbara -j $(JOBS)

run: game
	./$(BUILD)/quilbara

build: deps-all
	$(configure)
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS) --timeout 600
	scripts/sanitize-tests.sh
	scripts/fuzz-smoke.sh

bench: build
	scripts/run-benchmarks.sh $(BUILD)

web: deps-all
	JOBS=$(JOBS) scripts/build-web.sh $(BUILD) $(WEB) $(WEB_TREE)

web-serve: web
	@echo "Quilbara on http://127.0.0.1:$(PORT)/ (Ctrl+C stops it)"
	cd $(WEB) && python3 -m http.server --bind 127.0.0.1 $(PORT)

# The page's files, compressed, at the zip's top, as portals ask.
web-zip: web
	python3 -c 'import os, sys, zipfile; page, out = sys.argv[1:]; \
	  z = zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED, compresslevel=9); \
	  [z.write(os.path.join(page, f), f) for f in sorted(os.listdir(page)) \
	   if os.path.isfile(os.path.join(page, f))]; z.close()' \
	  $(WEB) $(BUILD)/quilbara-web.zip
	@echo $(BUILD)/quilbara-web.zip

deb:
	scripts/install-deps.sh --deb
	JOBS=$(JOBS) scripts/make-deb.sh $(DEB)

uninstall:
	scripts/uninstall.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(WEB) $(DEB) build-sanitize build-fuzz
