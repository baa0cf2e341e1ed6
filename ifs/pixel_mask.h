#pragma once
// One bit per pixel of an image, which many workers may set at once: the
// white pixels of a picture whose pixels are all either black or white. A
// bit is only ever set, never cleared, so the order in which workers set
// them cannot change the result.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "math/vectors.h"

class PixelMask {
public:
    PixelMask(int width, int height)
        : width(width), height(height), words((std::size_t(width) * std::size_t(height) + 63) / 64) {}

    // Marks the pixel a point of the unit square falls in, the square
    // filling the image; a point outside it marks nothing.
    void mark(const Vec2f& p) {
        int x, y;
        if (pixelIndex(p.x(), width, x) && pixelIndex(p.y(), height, y)) set(x, y);
    }

    bool isSet(int x, int y) const {
        const std::size_t index = std::size_t(y) * std::size_t(width) + std::size_t(x);
        return (words[index / 64].load(std::memory_order_relaxed) >> (index % 64)) & 1;
    }

private:
    // The pixel index of a coordinate in [0, 1) scaled to `size` pixels,
    // truncated toward zero; false when it lies outside the image (NaN
    // included). Truncation maps exactly the values in (-1, size) into
    // 0 .. size - 1.
    static bool pixelIndex(float coordinate, int size, int& index) {
        float scaled = size * coordinate;
        if (!(scaled > -1 && scaled < size)) return false;
        index = static_cast<int>(scaled);
        return true;
    }

    void set(int x, int y) {
        const std::size_t index = std::size_t(y) * std::size_t(width) + std::size_t(x);
        std::atomic<std::uint64_t>& word = words[index / 64];
        const std::uint64_t bit = std::uint64_t(1) << (index % 64);
        // Most points land on pixels already set: reading first leaves the
        // word's cache line shared instead of taking it for a write.
        if ((word.load(std::memory_order_relaxed) & bit) == 0) word.fetch_or(bit, std::memory_order_relaxed);
    }

    int width, height;
    std::vector<std::atomic<std::uint64_t>> words;  // value-initialised: all clear
};
