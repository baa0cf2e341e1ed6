/*
 * Builds one averaged unit normal for each vertex and smoothing group that meet in a triangle.
 * add() finds or makes the pair's slot, notes it for the corner and adds the weighted face normal
 * to the slot's sum. finish() turns the sums into normals and empties the working tables, so the
 * order is add(), then finish(), then normalAt(). One slot number indexes sums, normals and usable
 * alike.
 */
#include "scene/smoothing_groups.h"

#include <cmath>

namespace {

struct Vector {
    double x, y, z;
};

Vector between(const Vec3f& from, const Vec3f& to) {
    return {double(to.x()) - from.x(), double(to.y()) - from.y(), double(to.z()) - from.z()};
}

Vector cross(const Vector& a, const Vector& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double dot(const Vector& a, const Vector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

double length(const Vector& a) { return std::sqrt(dot(a, a)); }

// The angle at `at` between the edges to `p` and `q`.
double angleAt(const Vec3f& at, const Vec3f& p, const Vec3f& q) {
    const Vector u = between(at, p), v = between(at, q);
    // atan2 needs no unit edges and stays accurate near 0 and 180 degrees, where an arc cosine
    // loses digits.
    return std::atan2(length(cross(u, v)), dot(u, v));
}

}  // namespace

SmoothingGroups::SmoothingGroups(std::size_t vertexCount, std::size_t cornerCount)
    : firstSlots(vertexCount), cornerSlot(cornerCount, -1) {}

std::int32_t SmoothingGroups::slotOf(std::int32_t vertex, std::uint32_t group) {
    FirstSlot& first = firstSlots[static_cast<std::size_t>(vertex)];
    const std::int32_t next = static_cast<std::int32_t>(sums.size());
    if (first.slot < 0) {
        first = FirstSlot{next, group};
    } else if (first.group != group) {
        // The key holds the group in the high half and the vertex in the low: group 2, vertex 5
        // gives 0x200000005. emplace leaves an existing entry alone, so a known pair returns its
        // old slot.
        const auto found = otherSlots.emplace((std::uint64_t(group) << 32) | std::uint32_t(vertex), next);
        if (!found.second) return found.first->second;
    } else {
        return first.slot;
    }
    sums.emplace_back();
    return next;
}

void SmoothingGroups::add(const std::size_t (&corner)[3], const std::int32_t (&vertex)[3], const Vec3f (&p)[3],
                          long long group) {
    if (group == 0) return;
    // The face normal by the right-hand rule over p0 -> p1 -> p2, as the
    // triangle's own; a degenerate triangle adds nothing.
    const Vector n = cross(between(p[0], p[1]), between(p[1], p[2]));
    const double size = length(n);
    // Written as a negation so that NaN is refused too; the corners then keep -1 and count as
    // flat.
    if (!(size > 0) || !std::isfinite(size)) return;
    const std::uint32_t groupNumber =
        groupNumbers.emplace(group, static_cast<std::uint32_t>(groupNumbers.size())).first->second;
    for (int i = 0; i < 3; ++i) {
        const std::int32_t slot = slotOf(vertex[i], groupNumber);
        cornerSlot[corner[i]] = slot;
        // Dividing by size makes n a unit normal, so only the angle weighs. A square's corner
        // split by the diagonal gets 45 + 45 degrees, the same as unsplit.
        const double weight = angleAt(p[i], p[(i + 1) % 3], p[(i + 2) % 3]) / size;
        // Taken only after slotOf(), which may grow sums and move its elements.
        Sum& sum = sums[static_cast<std::size_t>(slot)];
        sum.x += n.x * weight;
        sum.y += n.y * weight;
        sum.z += n.z * weight;
    }
}

void SmoothingGroups::finish() {
    normals.resize(sums.size());
    usable.resize(sums.size());
    for (std::size_t i = 0; i < sums.size(); ++i) {
        const Vector sum{sums[i].x, sums[i].y, sums[i].z};
        const double size = length(sum);
        usable[i] = size > 0 && std::isfinite(size);
        if (usable[i]) normals[i] = Vec3f(float(sum.x / size), float(sum.y / size), float(sum.z / size));
    }
    // From here add() would index an empty firstSlots, so no triangle may follow.
    firstSlots = {};
    otherSlots = {};
    sums = {};
}

// The pointer leads into normals and lasts no longer than this object. Before finish() usable is
// empty, so a smooth corner must not be asked for.
const Vec3f* SmoothingGroups::normalAt(std::size_t corner) const {
    const std::int32_t slot = cornerSlot[corner];
    if (slot < 0 || !usable[static_cast<std::size_t>(slot)]) return nullptr;
    return &normals[static_cast<std::size_t>(slot)];
}
