# The two commands of the project: `make play` and `make test`.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

.PHONY: play test test-normal build setup bench clean format-check format install uninstall test-sanitize lint package

setup:
	@bash scripts/setup

build: setup
	@cmake -S . -B "$(BUILD)" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build "$(BUILD)" -j $(JOBS)

play: build
	"./$(BUILD)/lanesplit" $(ARGS)

# Every test twice: the release build, then the same suite under the sanitizers (CI runs this).
test: test-normal test-sanitize

test-normal: build format-check
	cd "$(BUILD)" && ctest --output-on-failure -j $(JOBS)

# The same suite built in Debug (assertions on) under AddressSanitizer and UBSan, in its own
# folder. Leak reports from system libraries (fonts, D-Bus, Mesa, X11, SDL) are suppressed by
# name in scripts/lsan.supp; leak detection stays on for everything of ours. No test is left
# out: the windowed runs are the slowest, and the whole suite still takes minutes, not hours.
test-sanitize: export ASAN_OPTIONS = detect_leaks=1:check_initialization_order=1:abort_on_error=0
test-sanitize: export LSAN_OPTIONS = suppressions='$(CURDIR)/scripts/lsan.supp':print_suppressions=0
test-sanitize: export UBSAN_OPTIONS = print_stacktrace=1:halt_on_error=1
test-sanitize: setup
	@cmake -S . -B "$(SANITIZE_BUILD)" -DCMAKE_BUILD_TYPE=Debug -DLS_SANITIZE=ON >/dev/null
	@cmake --build "$(SANITIZE_BUILD)" -j $(JOBS)
	cd "$(SANITIZE_BUILD)" && ctest --output-on-failure -j $(JOBS)

# clang-tidy over every source of ours, with the compile commands of the normal build;
# `make lint SINCE=main` reads only what changed since main.
lint: build
	@bash scripts/lint "$(BUILD)" $(JOBS) $(if $(SINCE),--since $(SINCE))

# CI fails on a file that clang-format would change; `make format` fixes them.
format-check: setup
	@bash scripts/check-format

format:
	@bash scripts/check-format --fix

# The game, its desktop entry, icons and metainfo under PREFIX; uninstall removes them again.
# Every path is quoted: a PREFIX with a space names one folder, never two.
install: build
	cmake --install "$(BUILD)" --prefix "$(PREFIX)"

# A Debian package of the game in $(BUILD)/ (CPack; dependencies from dpkg-shlibdeps), checked
# by lintian.
package: build
	cd $(BUILD) && cpack -G DEB
	lintian --fail-on error $(BUILD)/lanesplit_*.deb

uninstall:
	cmake -DPREFIX="$(PREFIX)" -P "$(BUILD)/lanesplit_uninstall.cmake"

bench: build
	bash bench/run

clean:
	rm -rf "$(BUILD)" "$(SANITIZE_BUILD)"
