#pragma once
// The frame both cameras share: a centre, a unit viewing direction and a unit
// up vector, kept in the cameras' own members. These helpers move the frame
// and write it out, so the two cameras differ only where their lenses do.

#include "math/vectors.h"

namespace camera_frame {

// center moves by direction * dist.
void dolly(Vec3f& center, const Vec3f& direction, float dist);

// center moves by dx along the normalised horizontal axis direction x up and
// by dy along the screen's up direction (that axis x direction).
void truck(Vec3f& center, const Vec3f& direction, const Vec3f& up, float dx, float dy);

// Orbits the world origin: rx about up, then ry about the horizontal axis,
// with ry clamped so that the angle between up and the new direction stays
// within [0.01, 3.13]. direction is left as the rotation returns it.
void orbit(Vec3f& center, Vec3f& direction, const Vec3f& up, float rx, float ry);

// Why a frame gives no image (every ray alike, or none that is a number):
// a component that is not a finite number, a zero direction or up, or up
// parallel to the direction. Null for a usable frame; up need not be
// perpendicular to the direction.
const char* frameFault(const Vec3f& center, const Vec3f& direction, const Vec3f& up);

// The five lines of a camera's print: title, centre, direction, up, and the
// lens line "label value". Each line is flushed.
void print(const char* title, const Vec3f& center, const Vec3f& direction, const Vec3f& up, const char* lensLabel,
           float lensValue);

}  // namespace camera_frame
