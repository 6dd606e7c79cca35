# Two commands do everything on a fresh machine:
#   make play   builds the program and its data into build-play/play and starts a local game
#   make test   builds everything (warnings as errors, ASan + UBSan) and runs every test
JOBS ?= $(shell nproc)

.PHONY: play test build-test soak bench fuzz clean

play:
	cmake -S . -B build-play -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVR_BUILD_TESTS=OFF -DVR_BUILD_BENCH=OFF
	cmake --build build-play -j $(JOBS)
	cd build-play/play && ../virelanthorne LOCAL

build-test:
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVR_WERROR=ON -DVR_SANITIZE=ON
	cmake --build build -j $(JOBS)

test: build-test
	cd build && ctest --output-on-failure -j $(JOBS)

# The long soak of the real program on many nodes (README, "The soak"); SOAK_ARGS changes it,
# e.g. make soak SOAK_ARGS="--seed 7 --nodes 4 --calls 40".
SOAK_ARGS ?= --nodes 14 --calls 500 --days 6 --seconds 840
soak: build-test
	build/tests/soak/soak $(SOAK_ARGS)

bench:
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVR_BUILD_TESTS=OFF
	cmake --build build-bench -j $(JOBS)
	bench/run-all build-bench

clean:
	rm -rf build build-play build-bench build-fuzz
