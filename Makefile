# SPDX-License-Identifier: GPL-3.0-or-later
# Thin wrapper around CMake; build/ is the build tree.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local

.PHONY: all build check demo install package bench clean

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD)

# Quiet: the makefiles CMake writes name no directory they enter.
build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) $(if $(wildcard $(BUILD)/Makefile),-- --no-print-directory)

check: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

demo: build
	BUILD=$(BUILD) sh demo/tour.sh

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The package is built in a tree of its own: linked dynamically, as Debian
# wants, and reproducible (its times are those of the last commit).
PACKAGE_BUILD ?= build-package
SOURCE_DATE_EPOCH ?= $(shell git log -1 --format=%ct 2>/dev/null || echo 0)
export SOURCE_DATE_EPOCH

# Debian's hardening and reproducibility flags, where dpkg-buildflags is there.
PACKAGE_CXXFLAGS := $(shell dpkg-buildflags --get CPPFLAGS 2>/dev/null) $(shell dpkg-buildflags --get CXXFLAGS 2>/dev/null)
PACKAGE_LDFLAGS := $(shell dpkg-buildflags --get LDFLAGS 2>/dev/null)

package:
	cmake -S . -B $(PACKAGE_BUILD) -DGLYPHORA_STATIC=OFF -DGLYPHORA_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  "-DCMAKE_CXX_FLAGS=$(PACKAGE_CXXFLAGS)" "-DCMAKE_EXE_LINKER_FLAGS=$(PACKAGE_LDFLAGS)"
	cmake --build $(PACKAGE_BUILD) -j $(JOBS)
	rm -rf $(PACKAGE_BUILD)/packages
	cd $(PACKAGE_BUILD) && cpack -G DEB
	dpkg-deb --info $(PACKAGE_BUILD)/packages/*.deb
	dpkg-deb --contents $(PACKAGE_BUILD)/packages/*.deb

bench: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target bench

clean:
	rm -rf $(BUILD)
