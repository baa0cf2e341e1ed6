#include "image/texture.h"

#include <atomic>
#include <cmath>
#include <utility>

#include "base/check.h"

namespace {

// Where a coordinate falls among `size` texel centres that repeat with
// period 1: the index of the centre at or below it (0 .. size - 1), the
// next one (wrapping round) and how far past the first it lies, in [0, 1).
struct Between {
    int first;
    int second;
    float fraction;
};

Between between(float coordinate, int size) {
    double c = std::isfinite(coordinate) ? double(coordinate) : 0.0;
    c -= std::floor(c);  // [0, 1]: a tiny negative c may round up to exactly 1
    const double x = c * size - 0.5;
    const double below = std::floor(x);
    int first = static_cast<int>(below);
    const float fraction = static_cast<float>(x - below);
    if (first < 0) first += size;
    if (first >= size) first -= size;
    const int second = first + 1 == size ? 0 : first + 1;
    return Between{first, second, fraction};
}

// A colour or a coverage, a fraction t of the way from a to b.
template <class T>
T mix(const T& a, const T& b, float t) {
    return a * (1 - t) + b * t;
}

// What lies at (u, v) between the four nearest texel centres, each read by
// valueAt(i, j), filtered bilinearly.
template <class ValueAt>
auto bilinear(float u, float v, int w, int h, ValueAt valueAt) {
    const Between across = between(u, w);
    const Between up = between(v, h);
    const auto lower = mix(valueAt(across.first, up.first), valueAt(across.second, up.first), across.fraction);
    const auto upper = mix(valueAt(across.first, up.second), valueAt(across.second, up.second), across.fraction);
    return mix(lower, upper, up.fraction);
}

std::atomic<std::uint64_t> nextSerial{1};

}  // namespace

Texture::Texture(int width, int height, std::vector<unsigned char> rgb, std::vector<unsigned char> alpha)
    : w(width), h(height), bytes(std::move(rgb)), alphaBytes(std::move(alpha)), serialNumber(nextSerial++) {
    CHECK(w > 0 && h > 0);
    CHECK(bytes.size() == std::size_t(w) * std::size_t(h) * 3);
    CHECK(alphaBytes.empty() || alphaBytes.size() == std::size_t(w) * std::size_t(h));
    // Texels hold whole numbers: one at half coverage or more holds at least
    // half a unit above it (128 of 255, a grey sum of 383 of 765), far more
    // than the filter's rounding can take away.
    halfCovered = true;
    for (int j = 0; j < h && halfCovered; ++j)
        for (int i = 0; i < w && halfCovered; ++i) halfCovered = coverageBytes(i, j) >= 0.5f * coverageScale();
}

Vec3f Texture::texel(int i, int j) const {
    const unsigned char* p = &bytes[(std::size_t(j) * std::size_t(w) + std::size_t(i)) * 3];
    return Vec3f(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f);
}

Vec3f Texture::sample(float u, float v) const {
    return bilinear(u, v, w, h, [this](int i, int j) { return texel(i, j); });
}

float Texture::coverageBytes(int i, int j) const {
    const std::size_t at = std::size_t(j) * std::size_t(w) + std::size_t(i);
    if (hasAlpha()) return alphaBytes[at];
    const unsigned char* p = &bytes[at * 3];
    return float(p[0] + p[1] + p[2]);
}

unsigned char Texture::coverageByte(int i, int j) const {
    // A colour sum s is s / 3 over 255; its thirds round to nearest.
    const int sum = int(coverageBytes(i, j));
    return (unsigned char)(hasAlpha() ? sum : (sum + 1) / 3);
}

float Texture::coverage(float u, float v) const {
    const float filtered = bilinear(u, v, w, h, [this](int i, int j) { return coverageBytes(i, j); });
    return filtered / coverageScale();
}
