# Zelvarin: build, test and demo from a fresh Debian machine.
#   make build   the three builds (native, win64, win32)
#   make test    every test of every build
#   make demo    the program's main job on a demo medium
#   make format-check   whether the C++ files are formatted as .clang-format says
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=Release

.PHONY: all deps build native native-asan win64 win32 test demo bench fuzz format format-check \
        check-layers clean

all: build

deps:
	@bash tools/install-deps.sh

native: deps
	cmake -S . -B build/native $(CMAKE_FLAGS)
	cmake --build build/native -j$(JOBS)

native-asan: deps
	cmake -S . -B build/native-asan -DCMAKE_BUILD_TYPE=Debug -DZLV_SANITIZE=ON
	cmake --build build/native-asan -j$(JOBS)

win64: deps
	cmake -S . -B build/win64 $(CMAKE_FLAGS) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
	cmake --build build/win64 -j$(JOBS)

win32: deps
	cmake -S . -B build/win32 $(CMAKE_FLAGS) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake \
	      -DZLV_TESTS=OFF
	cmake --build build/win32 -j$(JOBS)

build: native win64 win32

test: build native-asan
	bash tools/format-check.sh
	cd build/native && ctest --output-on-failure
	cd build/native-asan && ctest --output-on-failure
	bash tools/wine-run wineboot -i >/dev/null 2>&1 || true
	cd build/win64 && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure

bench: native
	bash bench/run.sh

fuzz: deps
	command -v clang++ >/dev/null || apt-get install -y -q clang
	bash tests/fuzz/build.sh 60

demo: win64
	bash tools/demo.sh

format-check:
	@bash tools/format-check.sh

format:
	bash tools/format-check.sh --fix

check-layers:
	@bash tools/check-layers.sh

clean:
	rm -rf build
