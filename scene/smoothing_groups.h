#pragma once
// Vertex normals made from an OBJ file's smoothing groups ("s N"), for a mesh
// read with the scene's "smooth" word: the triangles of one group that share
// a vertex get, at that vertex, the mean of their face normals weighted by
// each triangle's angle there (so that how a polygon is split into triangles
// does not tilt the normal). Triangles of group 0 ("s 0", "s off") stay
// flat. The triangles are added in file order and the sums kept in double,
// so the normals are the same on every run.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "math/vectors.h"

class SmoothingGroups {
public:
    // For a mesh of `vertexCount` vertices and `cornerCount` face corners
    // (numbered from 0 as the file writes them).
    SmoothingGroups(std::size_t vertexCount, std::size_t cornerCount);

    // The triangle whose corners number corner[i] lie at the points p[i] of
    // the vertices numbered vertex[i] (from 0), in smoothing group `group`.
    void add(const std::size_t (&corner)[3], const std::int32_t (&vertex)[3], const Vec3f (&p)[3], long long group);

    // Once every triangle is added: makes the normals.
    void finish();
    // Then: the normal (of unit length) at corner number `corner`, or null
    // where its triangle is flat or the normals there cancel out.
    const Vec3f* normalAt(std::size_t corner) const;

private:
    struct Sum {
        double x = 0, y = 0, z = 0;
    };
    // The sum's slot of a vertex in a group.
    std::int32_t slotOf(std::int32_t vertex, std::uint32_t group);

    // One slot per vertex and group that a smooth triangle touches: a
    // vertex's first group has its slot in the vertex's entry, the few
    // vertices on a border between groups have the others in a table.
    struct FirstSlot {
        std::int32_t slot = -1;
        std::uint32_t group = 0;
    };
    std::vector<FirstSlot> firstSlots;
    std::unordered_map<std::uint64_t, std::int32_t> otherSlots;
    std::vector<std::int32_t> cornerSlot;  // -1: a flat corner
    std::vector<Sum> sums;
    std::vector<Vec3f> normals;
    std::vector<bool> usable;
    std::unordered_map<long long, std::uint32_t> groupNumbers;  // the groups as written, numbered from 0
};
