#pragma once

#include <cstddef>

// The longest field the reader keeps and its encoding check's window; builds
// that test the reader may make them small so that short inputs cross them.
#ifndef ORTELAN_READER_FIELD_CUT
#define ORTELAN_READER_FIELD_CUT (std::size_t{1} << 16)
#endif
#ifndef ORTELAN_READER_ENCODING_WINDOW
#define ORTELAN_READER_ENCODING_WINDOW (std::size_t{1} << 16)
#endif

namespace ortelan {

// A field keeps at most this many characters (see RegisterReader::maxFieldSize).
inline constexpr std::size_t longestFieldKept = ORTELAN_READER_FIELD_CUT;

}  // namespace ortelan
