# Thin wrappers over CMake; see README.md. Every target but `install` first
# has tools/setup.sh check (as root: install) the system packages it needs.
BUILD := build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
SETUP := tools/setup.sh
PREFIX ?= /usr/local

# A fresh build folder is configured without the tests, which need
# GoogleTest; `make test` switches them on, and they stay on.
CONFIGURE := cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
GENERATED := test -f $(BUILD)/CMakeCache.txt && { test -f $(BUILD)/Makefile || test -f $(BUILD)/build.ninja; }
TESTS_ON := grep -qs '^RT_BUILD_TESTS:BOOL=ON$$' $(BUILD)/CMakeCache.txt && test -f $(BUILD)/CTestTestfile.cmake

CONFIGURE_ONCE := $(GENERATED) || $(CONFIGURE) -DRT_BUILD_TESTS=OFF

.PHONY: all configure configure-tests test demo install bench fuzz clean

all: configure
	cmake --build $(BUILD) -j $(JOBS)

configure:
	@$(SETUP)
	@$(CONFIGURE_ONCE)

# A configure that fails (GoogleTest not found) switches the tests off again,
# so that the folder still builds the programs.
configure-tests:
	@$(SETUP) tests
	@$(TESTS_ON) || $(CONFIGURE) -DRT_BUILD_TESTS=ON || { $(CONFIGURE) -DRT_BUILD_TESTS=OFF > /dev/null; exit 1; }

# A skipped test fails the run: whatever it needed is missing here.
test: configure-tests
	cmake --build $(BUILD) -j $(JOBS)
	@{ ctest --test-dir $(BUILD) --output-on-failure --no-tests=error -j $(JOBS); echo $$? > $(BUILD)/ctest.status; } \
	  | tee $(BUILD)/ctest.log
	@if grep -q '(Skipped)$$' $(BUILD)/ctest.log; then echo "make test: skipped tests (listed above) count as failed"; exit 1; fi
	@exit $$(cat $(BUILD)/ctest.status)

demo: all
	tools/demo.sh $(BUILD)

# Installs the programs, their manual pages, the docs and the examples under
# PREFIX, building what is not built yet; it installs no system packages.
install:
	@$(CONFIGURE_ONCE)
	cmake --build $(BUILD) -j $(JOBS)
	cmake --install $(BUILD) --prefix "$(PREFIX)"

bench: configure
	@$(SETUP) bench
	@if grep -qs '^benchmark_DIR:PATH=.*NOTFOUND' $(BUILD)/CMakeCache.txt; then $(CONFIGURE); fi
	cmake --build $(BUILD) -j $(JOBS) --target bench

# Runs every fuzz target for FUZZ_SECONDS seconds (clang build in build-fuzz/).
FUZZ_SECONDS ?= 60
fuzz:
	tools/fuzz.sh $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD)
