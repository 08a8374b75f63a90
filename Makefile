# The two commands of the project: `make play` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

.PHONY: play test build setup bench clean format-check format install uninstall

setup:
	@bash scripts/setup

build: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	./$(BUILD)/lanesplit $(ARGS)

test: build format-check
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# CI fails on a file that clang-format would change; `make format` fixes them.
format-check: setup
	@bash scripts/check-format

format:
	@bash scripts/check-format --fix

# The game, its desktop entry, icons and metainfo under PREFIX; uninstall removes them again.
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

uninstall:
	cmake -DPREFIX=$(PREFIX) -P $(BUILD)/lanesplit_uninstall.cmake

bench: build
	bash bench/run

clean:
	rm -rf $(BUILD)
