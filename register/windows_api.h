#pragma once

// The Windows API as the core uses it: without the rarely used parts and
// without the min and max macros, which would clash with the standard
// library's.

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif
