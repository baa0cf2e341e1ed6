#pragma once
// A texture: 8-bit RGB texels, read as colours byte / 255 with no other
// decoding, and optionally an 8-bit alpha per texel, looked up by texture
// coordinates (u, v) as OBJ gives them. Texel (i, j) has its centre at
// ((i + 0.5) / width, (j + 0.5) / height), and row j = 0 is the picture's
// bottom row (v = 0). Lookups filter bilinearly between the four nearest
// centres and repeat the picture in both directions.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "math/vectors.h"

class Texture {
public:
    // The largest texture accepted along either side, and in all.
    static constexpr int MAX_SIDE = 16384;
    static constexpr double MAX_TEXELS = 1e9;

    // rgb holds width * height * 3 bytes, row after row from the bottom row
    // up, each texel red, green, blue; alpha is empty (the picture has no
    // alpha channel) or holds width * height bytes in the same order.
    Texture(int width, int height, std::vector<unsigned char> rgb, std::vector<unsigned char> alpha = {});

    int width() const { return w; }
    int height() const { return h; }
    bool hasAlpha() const { return !alphaBytes.empty(); }

    // The texel's colour, byte / 255 per component.
    Vec3f texel(int i, int j) const;
    // The texels' bytes as the constructor took them (bottom row first).
    const unsigned char* rgbBytes() const { return bytes.data(); }
    // A number no other texture made by this process has, unlike its
    // address, which a later texture may reuse: what the preview knows its
    // copy of the texture by.
    std::uint64_t serial() const { return serialNumber; }

    // The filtered colour at (u, v). Coordinates that are not finite read as 0.
    Vec3f sample(float u, float v) const;

    // How much of the surface the texture covers at (u, v), from 0 to 1,
    // filtered as sample() filters colours: the alpha channel where the
    // picture has one, else its grey level (the mean of red, green and blue).
    float coverage(float u, float v) const;
    // Whether the coverage is at least one half everywhere: every texel's
    // is (alpha 128 or more, or a grey mean of 127.5 or more), and a
    // filtered value lies between the texels' own. Such a texture cuts nothing.
    bool halfCoveredEverywhere() const { return halfCovered; }
    // Texel (i, j)'s coverage as a byte, coverage * 255 rounded to nearest:
    // at least 128 exactly where the texel's coverage is at least one half.
    unsigned char coverageByte(int i, int j) const;

private:
    // Texel (i, j)'s coverage times coverageScale(): its alpha byte, or the
    // sum of its colour bytes.
    float coverageBytes(int i, int j) const;
    float coverageScale() const { return hasAlpha() ? 255.0f : 3 * 255.0f; }

    int w;
    int h;
    std::vector<unsigned char> bytes;
    std::vector<unsigned char> alphaBytes;
    bool halfCovered;
    std::uint64_t serialNumber;
};
