#pragma once

// Hints to the compiler for the reader's code that runs per byte:
// ORTELAN_INLINE for a small function that must be inlined into its loop,
// ORTELAN_NOINLINE for code that runs rarely, so that what runs per byte
// around it stays small enough to be inlined.
#if defined(__GNUC__) || defined(__clang__)
#define ORTELAN_INLINE inline __attribute__((always_inline))
#define ORTELAN_NOINLINE __attribute__((noinline))
#elif defined(_MSC_VER)
#define ORTELAN_INLINE __forceinline
#define ORTELAN_NOINLINE __declspec(noinline)
#else
#define ORTELAN_INLINE inline
#define ORTELAN_NOINLINE
#endif
