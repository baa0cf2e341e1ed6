#pragma once

#include <ostream>

#include "math/vectors.h"

// Writes a vector as "x,y,z" in the stream's current number format:
// std::cout << Components{v}.
struct Components {
    const Vec3f& v;
};

inline std::ostream& operator<<(std::ostream& out, Components c) {
    return out << c.v.x() << ',' << c.v.y() << ',' << c.v.z();
}
