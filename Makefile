# Thin wrappers over CMake; see README.md.
BUILD := build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all configure test demo bench fuzz clean

all: configure
	cmake --build $(BUILD) -j $(JOBS)

configure:
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release

test: all
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

demo: all
	tools/demo.sh $(BUILD)

bench: all
	cmake --build $(BUILD) --target bench

# Runs every fuzz target for FUZZ_SECONDS seconds (clang build in build-fuzz/).
FUZZ_SECONDS ?= 60
fuzz:
	tools/fuzz.sh $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD)
