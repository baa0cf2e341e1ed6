#pragma once
// Whole numbers as the GNU-style options take them: digits only, without
// sign, space or leading zero (0 alone is a number).

#include <cstddef>

// The `length` characters at `text` as such a number, read up to a value
// past `limit` (so that a longer one still compares as too large); false for
// anything else.
bool readWhole(const char* text, std::size_t length, long long limit, long long& value);

// "W" (as W x W) or "WxH", each side such a number read up to a value past
// `limit`; false for anything else.
bool readSides(const char* text, long long limit, long long& width, long long& height);
