# Two commands do everything on a fresh machine:
#   make play   builds the program and its data into build-play/play and starts a local game
#   make test   builds everything (warnings as errors, ASan + UBSan) and runs every test
# Each first installs the Debian packages it needs when they are missing (packaging/build-deps).
#   make deb      builds the Debian package into build-deb/
#   make install  installs the program built by make play (PREFIX=/usr/local, DESTDIR=...)
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

.PHONY: play build-play test build-test soak bench deb install fuzz clean

build-play:
	packaging/build-deps play
	cmake -S . -B build-play -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVR_BUILD_TESTS=OFF -DVR_BUILD_BENCH=OFF
	cmake --build build-play -j $(JOBS)

# The game tells why it could not start (a terminal smaller than 80 x 25, say) on the screen and
# in GATWRT.ERR: make play then fails with what was logged, whatever the door's exit code.
play: build-play
	@cd build-play/play && logged=$$(cat GATWRT.ERR 2>/dev/null | wc -c) && \
	  ../virelanthorne LOCAL; status=$$?; \
	  if [ "$$status" -ne 0 ]; then exit "$$status"; fi; \
	  if [ "$$(cat GATWRT.ERR 2>/dev/null | wc -c)" -gt "$$logged" ]; then \
	    echo "make play: the game failed; build-play/play/GATWRT.ERR says:" >&2; \
	    tail -c +"$$((logged + 1))" GATWRT.ERR >&2; exit 1; \
	  fi

build-test:
	packaging/build-deps test
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVR_WERROR=ON -DVR_SANITIZE=ON
	cmake --build build -j $(JOBS)
	packaging/unpack-binkd build

test: build-test
	cd build && ctest --output-on-failure -j $(JOBS)

# The long soak of the real program on many nodes (README, "The soak"); SOAK_ARGS changes it,
# e.g. make soak SOAK_ARGS="--seed 7 --nodes 4 --calls 40".
SOAK_ARGS ?= --nodes 14 --calls 500 --days 6 --seconds 840
soak: build-test
	build/tests/soak/soak $(SOAK_ARGS)

bench:
	packaging/build-deps test
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVR_BUILD_TESTS=OFF
	cmake --build build-bench -j $(JOBS)
	bench/run-all build-bench

deb:
	packaging/build-deps deb
	packaging/make-deb build-deb

install: build-play
	cmake --install build-play --prefix $(PREFIX)

clean:
	rm -rf build build-play build-bench build-fuzz build-deb build-deb-again
