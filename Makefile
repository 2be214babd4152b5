# make run     build and start Orvindel (on a private virtual desktop when there is no display)
# make test    install what is needed, build, and run every test (unit, sanitizers, fuzzers, gui at scale 1 and 2,
#              and the two-monitor cases on two monitors, on X11; then in headless Wayland sessions:
#              sway at scale 1 and 2 and with its stock tiling, GNOME, and KDE Plasma at scale 1 and 2;
#              and the package, checked and installed on a clean Debian 12)
#              (builds are unity builds: several sources per compiler run, for speed)
# make fuzz    build the fuzzers (clang, libFuzzer) and run each for FUZZ_SECONDS (default 60)
# make bench   run the benchmarks and the side-by-side comparisons with peer tools
# make install install the program, its modules, desktop entry, icons, AppStream metadata, manual page
#              and shell completions under PREFIX (default ~/.local)
# make deb     build the Debian package $(BUILD)/orvindel_<version>_amd64.deb

BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
PREFIX ?= $(HOME)/.local
JOBS ?= $(shell nproc)

.PHONY: all setup build build-asan run test unit asan fuzz gui deb deb-test bench install clean

all: build

setup:
	@tools/setup

# The test builds treat warnings as errors (ORV_WERROR); `make build` and `make run` on their own
# leave the build tree as it was configured (by default they do not).
unit asan gui deb-test test: WERROR = ON
werror = $(if $(WERROR),-DORV_WERROR=$(WERROR))

build: setup
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_UNITY_BUILD=ON $(werror) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

build-asan: setup
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORV_SANITIZE=ON -DCMAKE_UNITY_BUILD=ON $(werror) >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)

run: build
	@tools/run $(BUILD)/bin/orvindel

unit: build
	@cmake --build $(BUILD) --target orv_benchmarks -j $(JOBS)  # built, not run: they must not rot
	@cd $(BUILD) && ctest -L unit -j $(JOBS) --output-on-failure

asan: build-asan
	@cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=0 ctest -L unit -j $(JOBS) --output-on-failure
	@cd $(ASAN_BUILD) && ctest -L own-x11 --output-on-failure

# Built by clang, whose warnings differ from g++'s: the g++ builds hold the warnings.
fuzz: setup
	@cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_UNITY_BUILD=ON -DORV_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_BUILD) --target fuzzers -j $(JOBS)
	@JOBS=$(JOBS) tools/run-fuzzers --build $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The artefacts (pictures for a person to look at, in $(BUILD)/artifacts) are made at both scales.
gui: build
	@tools/test-session -- ctest --test-dir $(BUILD) -L gui --output-on-failure
	@tools/test-session -- ctest --test-dir $(BUILD) -L '^artefact$$' --output-on-failure
	@tools/test-session --scale 2 -- ctest --test-dir $(BUILD) -L gui --output-on-failure
	@tools/test-session --scale 2 -- ctest --test-dir $(BUILD) -L '^artefact$$' --output-on-failure
	@tools/test-session --dual -- ctest --test-dir $(BUILD) -L dual --output-on-failure
	@tools/test-session --dual --scale 2 -- ctest --test-dir $(BUILD) -L dual --output-on-failure
	@tools/test-session --wayland -- ctest --test-dir $(BUILD) -L wayland --output-on-failure
	@tools/test-session --wayland -- ctest --test-dir $(BUILD) -L wl-artefact --output-on-failure
	@tools/test-session --wayland --scale 2 -- ctest --test-dir $(BUILD) -L wayland --output-on-failure
	@tools/test-session --wayland --tiling -- ctest --test-dir $(BUILD) -L wayland --output-on-failure
	@tools/test-session --wayland --tiling -- ctest --test-dir $(BUILD) -L wl-artefact --output-on-failure
	@tools/test-session --gnome -- ctest --test-dir $(BUILD) -L wayland --output-on-failure
	@tools/test-session --gnome -- ctest --test-dir $(BUILD) -L wl-artefact --output-on-failure
	@tools/test-session --kde -- ctest --test-dir $(BUILD) -L wayland --output-on-failure
	@tools/test-session --kde -- ctest --test-dir $(BUILD) -L wl-artefact --output-on-failure
	@tools/test-session --kde --scale 2 -- ctest --test-dir $(BUILD) -L wayland --output-on-failure
	@tools/test-session --wayland --dual -- ctest --test-dir $(BUILD) -L two-outputs --output-on-failure
	@ctest --test-dir $(BUILD) -L own-session --output-on-failure

deb: build
	@rm -f $(BUILD)/orvindel_*.deb
	@cd $(BUILD) && cpack -G DEB >/dev/null
	@ls $(BUILD)/orvindel_*_amd64.deb

deb-test: deb
	@tests/install/deb-package-test.sh $(BUILD)
	@tests/install/clean-system-test.sh $(BUILD)

test: unit asan fuzz gui deb-test

bench: build
	@cmake --build $(BUILD) --target orv_benchmarks -j $(JOBS)
	@tools/bench $(BUILD)

install: build
	@cmake --install $(BUILD) --prefix $(PREFIX) >/dev/null
	@echo "installed $(PREFIX)/bin/orvindel"

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
