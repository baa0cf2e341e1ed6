#include "scene/camera_section.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "base/check.h"
#include "base/replaced_file.h"
#include "camera/OrthographicCamera.h"
#include "camera/PerspectiveCamera.h"
#include "scene/scene_parser.h"

namespace {

const char* const kContents = "the camera";

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool sameBits(const Vec3f& a, const Vec3f& b) {
    return sameBits(a.x(), b.x()) && sameBits(a.y(), b.y()) && sameBits(a.z(), b.z());
}

Vec3f normalised(Vec3f v) {
    v.Normalize();
    return v;
}

// The float `steps` representable values away from x.
float stepped(float x, int steps) {
    for (; steps > 0; --steps) x = std::nextafter(x, HUGE_VALF);
    for (; steps < 0; ++steps) x = std::nextafter(x, -HUGE_VALF);
    return x;
}

// A vector the reader's normalisation turns into exactly `unit`. A unit
// vector that normalisation made (the direction and up of a perspective
// camera always are) has one, but seldom of float length exactly 1: the
// candidates are `unit` scaled by lengths within 1 +- 2^-7, nearest first,
// each component then moved by up to one step. An orthographic camera's
// direction, which its rotations leave a few steps off unit length, may have
// none: it is written as it is, and its block renders a view that differs by
// those few steps.
Vec3f normalisedBack(const Vec3f& unit) {
    const double lengthStep = std::ldexp(1.0, -16);
    for (int k = 0; k <= 512; ++k)
        for (int sign : {1, -1}) {
            if (k == 0 && sign < 0) continue;
            const double scale = 1 + sign * k * lengthStep;
            const Vec3f base(float(unit.x() * scale), float(unit.y() * scale), float(unit.z() * scale));
            const int offsets[3] = {0, -1, 1};
            for (int i = 0; i < 27; ++i) {
                const Vec3f candidate(stepped(base.x(), offsets[i % 3]), stepped(base.y(), offsets[i / 3 % 3]),
                                      stepped(base.z(), offsets[i / 9]));
                if (sameBits(normalised(candidate), unit)) return candidate;
            }
        }
    return unit;
}

// Degrees that the reader turns into exactly `radians`: the nearest float
// to the angle in degrees is one for every float angle the reader accepts
// (each float in (0, 180) was tried: DegreesToRadians rounds it back).
float degreesBack(float radians) { return float(double(radians) * 180 / 3.14159265358979323846); }

// Nine significant digits read back as the same float.
std::string number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", double(value));
    return text;
}

std::string field(const char* name, const Vec3f& v) {
    return std::string("    ") + name + " " + number(v.x()) + " " + number(v.y()) + " " + number(v.z()) + "\n";
}

std::string field(const char* name, float value) { return std::string("    ") + name + " " + number(value) + "\n"; }

}  // namespace

CameraSection sectionOf(const Camera& camera) {
    if (const auto* perspective = dynamic_cast<const PerspectiveCamera*>(&camera)) {
        CameraSection section{true, perspective->getCenter(), normalisedBack(perspective->getDirection()),
                              normalisedBack(perspective->getUp()), degreesBack(perspective->getAngle())};
        if (perspective->hasAperture()) {
            section.aperture = perspective->getAperture();
            section.focusDistance = perspective->getFocusDistance();
        }
        return section;
    }
    const auto* orthographic = dynamic_cast<const OrthographicCamera*>(&camera);
    CHECK(orthographic != nullptr);
    return {false, orthographic->getCenter(), normalisedBack(orthographic->getDirection()),
            normalisedBack(orthographic->getUp()), orthographic->getSize()};
}

std::string CameraSection::text() const {
    std::string text = std::string(perspective ? "PerspectiveCamera" : "OrthographicCamera") + " {\n" +
                       field("center", center) + field("direction", direction) + field("up", up) +
                       field(perspective ? "angle" : "size", lens);
    if (perspective && aperture > 0) text += field("aperture", aperture) + field("focusDistance", focusDistance);
    return text + "}\n";
}

// As the scene reader makes it from the numbers text() writes.
std::unique_ptr<Camera> CameraSection::camera() const {
    if (perspective)
        return std::make_unique<PerspectiveCamera>(center, direction, up, DegreesToRadians(lens), aperture,
                                                   focusDistance);
    return std::make_unique<OrthographicCamera>(center, direction, up, lens);
}

void writeCameraSection(const CameraSection& section, const char* path) {
    const std::string text = section.text();
    ReplacedFile file(path, kContents);
    const bool written = std::fwrite(text.data(), 1, text.size(), file.stream()) == text.size();
    CHECK(written);
    file.commit();
}

void checkCameraSectionName(const char* path) { ReplacedFile probe(path, kContents); }
