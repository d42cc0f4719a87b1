# A thin wrapper over CMake. `make run` and `make test` do all the set-up.
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
WINDOWS_BUILD ?= build-windows
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps build run test sanitize fuzz bench package windows-toolchain windows windows-test windows-smoke clean

all: build

deps:
	@./scripts/install-deps

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@if [ -z "$${DISPLAY:-}$${WAYLAND_DISPLAY:-}$${QT_QPA_PLATFORM:-}" ]; then \
		echo "No display found: start it under a virtual display with 'xvfb-run make run'."; exit 1; fi
	$(BUILD)/bin/qorvel3d

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DQORVEL3D_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && QT_QPA_PLATFORM=offscreen \
		ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0 \
		UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --output-on-failure -j $(JOBS)

# Each fuzz target for FUZZ_SECONDS, from the seed files in tests/fuzz/corpus.
fuzz:
	@./scripts/install-deps fuzz
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQORVEL3D_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	@for f in $(FUZZ_BUILD)/fuzz/fuzz_*; do \
		name=$$(basename $$f | sed 's/^fuzz_//'); mkdir -p $(FUZZ_BUILD)/corpus/$$name; \
		echo "fuzzing $$name for $(FUZZ_SECONDS) s"; \
		UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 $$f -max_total_time=$(FUZZ_SECONDS) -timeout=10 \
			-rss_limit_mb=4096 -print_final_stats=1 $(FUZZ_BUILD)/corpus/$$name tests/fuzz/corpus/$$name \
			2>$(FUZZ_BUILD)/fuzz-$$name.log || { tail -n 60 $(FUZZ_BUILD)/fuzz-$$name.log; exit 1; }; \
		grep -E "^stat::number_of_executed_units|^Done" $(FUZZ_BUILD)/fuzz-$$name.log; \
	done

bench: build
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@for b in $(BUILD)/bench/bench_*; do QT_QPA_PLATFORM=offscreen $$b -median 9; done
	@./bench/startup.sh $(BUILD)
	@./bench/track-loop.sh $(BUILD)

# The Debian package, build/qorvel3d_VERSION_ARCH.deb, checked by lintian.
package: build
	@./scripts/install-deps package
	cmake --build $(BUILD) --target package
	lintian --fail-on error,warning $(BUILD)/qorvel3d_*.deb

# Windows (x86_64), cross-built here: the libraries from Debian's source packages
# (built once into a cache), then the programs and the tests, and the portable
# folder zipped as $(WINDOWS_BUILD)/Qorvel3D-VERSION-win64.zip.
windows-toolchain:
	@./scripts/windows-toolchain

# The enciphered texts are written by the build machine's own qorvel3d-auxtext.
windows: build windows-toolchain
	cmake -S . -B $(WINDOWS_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release \
		-DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/windows/mingw-w64-x86_64.cmake \
		-DCMAKE_PREFIX_PATH="$$(./scripts/windows-toolchain --prefix)" \
		-DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
		-DQORVEL3D_HOST_AUXTEXT=$(CURDIR)/$(BUILD)/bin/qorvel3d-auxtext
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	cmake --build $(WINDOWS_BUILD) --target portable

# The tests under Wine, offscreen, in a Wine prefix of the build's own; then what
# was skipped there, with the reasons.
windows-test: windows
	./windows/wine-prefix $(WINDOWS_BUILD)/wine
	cd $(WINDOWS_BUILD) && { ctest --output-on-failure -j $(JOBS); status=$$?; \
		echo "skipped under Wine:"; grep -h "^SKIP\|^skipped:" Testing/Temporary/LastTest.log; exit $$status; }

# The portable programs under Wine with the Windows platform: the main window,
# the replay's JSON and the enciphered texts, against the Linux build's.
windows-smoke: windows
	./windows/wine-prefix $(WINDOWS_BUILD)/wine
	./windows/smoke $(BUILD) $(WINDOWS_BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(WINDOWS_BUILD)
