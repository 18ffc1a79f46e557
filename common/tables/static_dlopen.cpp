// SPDX-License-Identifier: GPL-3.0-or-later
// SQLite can load extensions with dlopen, which a static C library can
// only do with the shared libraries of the glibc it was linked with, and
// warns of at link time. The programs load no extension: linked statically,
// they take this dlopen instead (-Wl,--wrap=dlopen), which loads nothing, so
// that the C library's is never linked in.
#include <cstddef>

extern "C" void* __wrap_dlopen(const char* /*file*/, int /*mode*/) { return nullptr; }
