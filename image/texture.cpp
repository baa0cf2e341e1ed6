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

Vec3f mix(const Vec3f& a, const Vec3f& b, float t) { return a * (1 - t) + b * t; }

std::atomic<std::uint64_t> nextSerial{1};

}  // namespace

Texture::Texture(int width, int height, std::vector<unsigned char> rgb)
    : w(width), h(height), bytes(std::move(rgb)), serialNumber(nextSerial++) {
    CHECK(w > 0 && h > 0);
    CHECK(bytes.size() == std::size_t(w) * std::size_t(h) * 3);
}

Vec3f Texture::texel(int i, int j) const {
    const unsigned char* p = &bytes[(std::size_t(j) * std::size_t(w) + std::size_t(i)) * 3];
    return Vec3f(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f);
}

Vec3f Texture::sample(float u, float v) const {
    const Between across = between(u, w);
    const Between up = between(v, h);
    const Vec3f lower = mix(texel(across.first, up.first), texel(across.second, up.first), across.fraction);
    const Vec3f upper = mix(texel(across.first, up.second), texel(across.second, up.second), across.fraction);
    return mix(lower, upper, up.fraction);
}
