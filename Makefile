# The two commands a newcomer needs: `make run` and `make test`.
# Both install any missing Debian packages first (scripts/install-deps.sh), then build with the
# CMake presets (Ninja, ccache).

BUILD_DIR := build
PROGRAM_DIR := $(BUILD_DIR)/Lumora4
SCREENSHOT := $(BUILD_DIR)/screenshot.png

.PHONY: deps configure build run test test-asan package install format clean

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake --preset default >/dev/null

build: configure
	@cmake --build --preset default

run: build
	@bash scripts/run.sh "$(PROGRAM_DIR)" "$(SCREENSHOT)"

test: build
	@cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 --timeout 600
	@bash scripts/test-asan.sh
	@bash scripts/test-tsan.sh

# Optional: a Debian package in build/, or an install under PREFIX (default /usr/local).
package: build
	@cd $(BUILD_DIR) && cpack -G DEB

PREFIX ?= /usr/local
install: build
	@cmake --install $(BUILD_DIR) --prefix $(PREFIX)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD_DIR) build-asan build-tsan
