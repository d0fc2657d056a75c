# The two commands of the README: `make run` and `make test`.
# Both install the missing Debian packages first (as root), then build in build/.

PACKAGES := cmake ninja-build g++ clang libclang-rt-14-dev pkg-config clang-format \
	qt6-base-dev libqt6opengl6-dev libgl-dev libgl1-mesa-dri libglx-mesa0 \
	libqcustomplot-dev libhpdf-dev libcurl4-openssl-dev libssl-dev libtbb-dev libsleef-dev \
	libgtest-dev libgmock-dev libbenchmark-dev \
	xvfb xauth openbox fonts-liberation2 fonts-dejavu-core fonts-dejavu-extra locales-all \
	poppler-utils python3-numpy python3-scipy python3-ezdxf sox ccache openssl valgrind mold

JOBS ?= $(shell nproc)
BUILD_DIR ?= build
ASAN_DIR ?= build-asan
TSAN_DIR ?= build-tsan
FUZZ_DIR ?= build-fuzz
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Developers who rebuild several checkouts set VENDREL_CCACHE=1 to share compiled objects between them.
ifneq ($(VENDREL_CCACHE),)
CMAKE_FLAGS += -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
endif
# The trees `make test` builds precompile the standard, Qt and GoogleTest headers once a target
# (cmake/Vendrel.cmake) and link with mold.
CI_FLAGS := -DVENDREL_PCH=ON -DVENDREL_LINKER=mold

.PHONY: run test install check build sample-library build-asan build-tsan build-fuzz test-main test-asan test-tsan test-fuzz memcheck

# One dpkg-query for every package: `make test` asks again before each of its steps.
install:
	@installed=" $$(dpkg-query -W -f='$${Package}:$${Status}\n' $(PACKAGES) 2>/dev/null | \
		sed -n 's/:install ok installed$$//p' | tr '\n' ' ') "; \
	missing=$$(for p in $(PACKAGES); do case "$$installed" in *" $$p "*) ;; *) echo $$p ;; esac; done); \
	if [ -n "$$missing" ]; then \
		echo "Installing:" $$missing; \
		if [ "$$(id -u)" != 0 ]; then echo "Run as root to install the missing packages."; exit 1; fi; \
		export DEBIAN_FRONTEND=noninteractive; \
		apt-get update && apt-get install -y --no-install-recommends $$missing; \
	fi

build: install
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The whole program and every test with AddressSanitizer: the tree `make test` runs, built with clang,
# which compiles it in half the time GCC takes (the program's own tree and the ThreadSanitizer tree
# are GCC's). Sources compile eight at a time as one unit, and every header of ours compiles alone
# beside them (VENDREL_HEADER_CHECK), so one that compiles only after its neighbours fails. Each test
# program runs in 8 processes (an instrumented start is slow), its tests dealt among them by the
# seconds each took here, so that the processes take about as long (tests/test_times.txt, written by
# tools/test_times.py).
build-asan: install
	cmake -S . -B $(ASAN_DIR) $(CMAKE_FLAGS) $(CI_FLAGS) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
		-DSANITIZE=address -DCORE_ONLY=OFF \
		-DVENDREL_LIBRARY_UNITY=ON -DVENDREL_TEST_UNITY_BATCH=8 -DVENDREL_HEADER_CHECK=ON -DVENDREL_TEST_SHARDS=8
	cmake --build $(ASAN_DIR) -j $(JOBS)

# The threaded tests of the prediction and the whole acoustic model with ThreadSanitizer.
build-tsan: install
	cmake -S . -B $(TSAN_DIR) $(CMAKE_FLAGS) $(CI_FLAGS) -DSANITIZE=thread -DCORE_ONLY=ON -DVENDREL_LIBRARY_UNITY=ON
	cmake --build $(TSAN_DIR) -j $(JOBS) --target tsan_tests

# The libFuzzer targets of the binary readers, built with clang, AddressSanitizer and UBSan.
build-fuzz: install
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) $(CMAKE_FLAGS) $(CI_FLAGS) -DCORE_ONLY=ON -DVENDREL_FUZZ=ON -DVENDREL_LIBRARY_UNITY=ON \
		-DVENDREL_BENCH=OFF -DSANITIZE=address,undefined
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_targets

# The sample model library, copied into the application data folder's library while that is empty.
sample-library:
	tools/sample_library/install_sample_library.sh

run: build sample-library
	$(BUILD_DIR)/app/vendrel

# The tests in the program's own tree (no sanitizer, glibc's heap checks on the window tests): for a
# developer's quick run; `make test` runs them in the AddressSanitizer tree. Each window test (label
# needs_x11) starts an X server of its own (tools/with_xvfb.sh); widget tests set
# QT_QPA_PLATFORM=offscreen themselves.
test-main: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) -LE 'tsan|fuzz'

# Every test but the threaded and fuzzing groups, with AddressSanitizer watching the window tests'
# message boxes, repaints and focus changes as much as the model.
test-asan: build-asan
	cd $(ASAN_DIR) && ctest --output-on-failure -j $(JOBS) -LE 'tsan|fuzz'

test-tsan: build-tsan
	cd $(TSAN_DIR) && ctest --output-on-failure -j $(JOBS) -L tsan

# Each fuzzer runs a few seconds on its committed seed corpus.
test-fuzz: build-fuzz
	cd $(FUZZ_DIR) && ctest --output-on-failure -j $(JOBS) -L fuzz

# A short window session (render, a cabinet added through the menus and placed, save, reopen,
# report) under valgrind's memcheck, which sees reads and writes of freed or unset memory inside Qt
# too; the tests' deadlines are stretched twentyfold. Not part of `make test`: it takes 6 to 14
# minutes on one core. Run it by hand before landing a change to the windows.
memcheck: build
	cd $(BUILD_DIR) && VENDREL_TEST_WAIT_SCALE=20 xvfb-run -a -s '-screen 0 1280x1024x24' valgrind --tool=memcheck --error-exitcode=99 \
		--leak-check=no --smc-check=all-non-file --num-callers=40 --suppressions=$(CURDIR)/tools/memcheck.supp \
		tests/test_app --gtest_filter='SessionWindow.*'

# Layering and formatting rules of the source tree.
check: install
	tools/check_layers.sh
	tools/check_format.sh

test: install
	$(MAKE) check
	$(MAKE) test-asan
	$(MAKE) test-tsan
	$(MAKE) test-fuzz
