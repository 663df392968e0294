# make test           set up, build and run every test suite
# make test-sanitize  the same suites under AddressSanitizer and UndefinedBehaviorSanitizer
# make run            set up, build and start the demo on the current display
# make designer       the same for the example designer (boxes and lines to play with)
# make bench          build and run the benchmarks
# make soak SECONDS=N the seeded soak and the history's model under the sanitizers, N seconds per seed, JOBS
#                     seeds at once (SEEDS="1 2 3" picks them; FIRST_SEED moves the default)
# make bench-peer     the surface side by side with Qt Graphics View (ARGS=--large adds 100,000,
#                      --huge 100,000 and 1,000,000, --selection-layer runs ours with the panel's
#                      selection layer); a chart of the figures in build-bench/bench-peer.png
# make install        install the libraries, headers and CMake package (PREFIX=/usr/local)
# make consumer       install into a temporary prefix, build examples/consumer there and run it
# make package        the Debian package libdzdesign-dev, in build/package
# make docs           the API reference (Doxygen), in build/docs/html; warnings fail it
# make fuzz           fuzz the bitmap and the design reader, SECONDS seconds each (FUZZ_JOBS processes)

BUILD      ?= build
SAN_BUILD  ?= build-sanitize
BENCH_BUILD ?= build-bench
FUZZ_BUILD ?= build-fuzz
SECONDS    ?= 60
FUZZ_JOBS  ?= 1
JOBS       ?= $(shell nproc)
PREFIX     ?= /usr/local
CMAKE_GEN  := -G Ninja
# ctest without the padding that makes every line as wide as the longest test name.
CTEST      := $(CURDIR)/scripts/ctest-brief.sh --output-on-failure

.PHONY: deps configure build test test-sanitize install consumer package docs run designer bench bench-build bench-peer fuzz clean soak

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && $(CTEST) -j $(JOBS)

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

consumer: build
	@JOBS=$(JOBS) scripts/check-consumer.sh $(BUILD)

package: build
	@cmake --build $(BUILD) --target package

docs: configure
	@cmake --build $(BUILD) --target docs

test-sanitize: deps
	@cmake -S . -B $(SAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DDZ_SANITIZE=ON > /dev/null
	@cmake --build $(SAN_BUILD) -j $(JOBS)
	cd $(SAN_BUILD) && \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  $(CTEST) -j $(JOBS)

FIRST_SEED ?= 1000
SEEDS      ?= $(shell seq $(FIRST_SEED) $$(( $(FIRST_SEED) + $(JOBS) - 1 )))

soak: deps
	@cmake -S . -B $(SAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DDZ_SANITIZE=ON > /dev/null
	@cmake --build $(SAN_BUILD) -j $(JOBS) --target dzsoak
	@scripts/soak.sh $(SAN_BUILD)/tests/soak/dzsoak $(SECONDS) $(JOBS) $(SEEDS)
	@SOAK_ARGS=--history scripts/soak.sh $(SAN_BUILD)/tests/soak/dzsoak $(SECONDS) $(JOBS) $(SEEDS)

run: deps
	$(if $(DISPLAY),,$(error no display: DISPLAY is not set; start an X server or run under Xvfb))
	@$(MAKE) --no-print-directory build
	cd app && exec $(abspath $(BUILD))/app/Project1

designer: deps
	$(if $(DISPLAY),,$(error no display: DISPLAY is not set; start an X server or run under Xvfb))
	@$(MAKE) --no-print-directory build
	exec $(abspath $(BUILD))/examples/designer

bench-build: deps
	@cmake -S . -B $(BENCH_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DDZ_BUILD_BENCH=ON -DBUILD_TESTING=OFF > /dev/null
	@cmake --build $(BENCH_BUILD) -j $(JOBS)

# Every bench_* program, the side-by-side one (bench_peer) included.
bench: bench-build
	@for b in $(BENCH_BUILD)/bench/bench_*; do \
	  [ -x "$$b" ] || continue; echo "== $$b"; QT_QPA_PLATFORM=offscreen "$$b" || exit 1; done

# The figures also go to $(BENCH_BUILD)/bench-peer.tsv, drawn as $(BENCH_BUILD)/bench-peer.png.
bench-peer: bench-build
	QT_QPA_PLATFORM=offscreen $(BENCH_BUILD)/bench/bench_peer --tsv $(BENCH_BUILD)/bench-peer.tsv $(ARGS)
	QT_QPA_PLATFORM=offscreen $(BENCH_BUILD)/bench/peer_chart $(BENCH_BUILD)/bench-peer.png $(BENCH_BUILD)/bench-peer.tsv

# Both readers, each for SECONDS seconds (FUZZ_JOBS processes): the bitmap reader and
# the design reader. Each corpus grows in $(FUZZ_BUILD)/corpus-<reader> across runs;
# the bitmap seeds are made afresh each time by the tests' bitmap file builder, the
# design seeds are tests/fuzz/design_seeds. A finding is saved in $(FUZZ_BUILD)/findings.
FUZZ_RUN = UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
FUZZ_ARGS = -max_total_time=$(SECONDS) $(if $(filter 1,$(FUZZ_JOBS)),,-fork=$(FUZZ_JOBS) -print_funcs=0) -print_final_stats=1 \
	  -artifact_prefix=$(FUZZ_BUILD)/findings/

fuzz: deps
	@cmake -S . -B $(FUZZ_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DDZ_BUILD_FUZZ=ON -DDZ_INSTALL=OFF -DBUILD_TESTING=OFF > /dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_bmp_reader fuzz_bmp_seeds fuzz_design_reader
	@rm -rf $(FUZZ_BUILD)/seeds && mkdir -p $(FUZZ_BUILD)/seeds $(FUZZ_BUILD)/corpus $(FUZZ_BUILD)/corpus-design $(FUZZ_BUILD)/findings
	@$(FUZZ_BUILD)/tests/fuzz/fuzz_bmp_seeds $(FUZZ_BUILD)/seeds
	$(FUZZ_RUN) $(FUZZ_BUILD)/tests/fuzz/fuzz_bmp_reader $(FUZZ_ARGS) $(FUZZ_BUILD)/corpus $(FUZZ_BUILD)/seeds
	$(FUZZ_RUN) $(FUZZ_BUILD)/tests/fuzz/fuzz_design_reader $(FUZZ_ARGS) -max_len=4096 \
	  $(FUZZ_BUILD)/corpus-design tests/fuzz/design_seeds

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD)
