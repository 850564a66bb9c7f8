# The commands a person types. Everything else is CMake.
BUILD_DIR  ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS       ?= $(shell nproc)
# WERROR=1 turns warnings into errors (CI does this).
WERROR     ?= 0
CMAKE_ARGS ?=

CMAKE_FLAGS = -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DVM_WERROR=$(if $(filter 1,$(WERROR)),ON,OFF) $(CMAKE_ARGS)

.PHONY: all deps configure build run test bench fuzz soak clean seed-catalog

all: build

deps:
	@scripts/install-deps

configure: deps
	@mkdir -p $(BUILD_DIR) && cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) > $(BUILD_DIR)/configure.log 2>&1 \
		|| (cat $(BUILD_DIR)/configure.log; exit 1)

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/bin/vandermoot $(ARGS)

# CTEST_ARGS adds to the ctest line, as .ci/run does: --schedule-random, -L process (the tests
# that start processes), --repeat until-fail:N.
CTEST_ARGS ?=
test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure --timeout 300 -j $(JOBS) $(CTEST_ARGS)

bench: build
	$(BUILD_DIR)/bin/vm_bench $(ARGS)

# Rewrites the committed seed catalog from this build's generator and packaged levels.
seed-catalog: build
	$(BUILD_DIR)/bin/levelgen --catalog > tests/dungeon/fixtures/seed-catalog.txt.new \
		|| (rm -f tests/dungeon/fixtures/seed-catalog.txt.new; exit 1)
	mv tests/dungeon/fixtures/seed-catalog.txt.new tests/dungeon/fixtures/seed-catalog.txt

# The fuzz targets of fuzz/, built with clang in build-fuzz and run FUZZ_SECONDS each.
FUZZ_SECONDS ?= 60
fuzz: deps
	@BUILD_DIR=build-fuzz FUZZ_SECONDS=$(FUZZ_SECONDS) JOBS=$(JOBS) WERROR=$(WERROR) fuzz/run

# The long soak (scripts/soak): the scripted player over SOAK_FLOORS floors of each playable job
# under the sanitizers, killed and restarted at random, then the fuzz targets SOAK_FUZZ_SECONDS each.
SOAK_FLOORS       ?= 200
SOAK_FUZZ_SECONDS ?= 600
soak: deps
	@SOAK_FLOORS=$(SOAK_FLOORS) SOAK_FUZZ_SECONDS=$(SOAK_FUZZ_SECONDS) JOBS=$(JOBS) scripts/soak

clean:
	rm -rf $(BUILD_DIR)
