#pragma once
// What an OBJ file says beyond its shape: vertex normals ("vn x y z"),
// texture coordinates ("vt u [v [w]]"), the material libraries it names
// ("mtllib a.mtl ...") and the materials its faces take ("usemtl NAME", the
// name being the rest of the line). Read from the file's text, line by line
// (a statement is a line whose first word is its keyword), beside the reader
// of the mesh's shape, which hands over where each face corner is written:
// the corner's normal and texture numbers ("a/b/c", "a//c", "a/b") are read
// from there, counted as the vertex numbers are (from 1, or back from the
// latest when negative).

#include <cstddef>
#include <string>
#include <vector>

#include "base/source_position.h"
#include "geometry/triangle_corners.h"
#include "math/vectors.h"

class ObjAttributes {
public:
    // A statement's argument and where it stands.
    struct Named {
        std::string name;
        std::size_t offset;
    };

    // `text` is the file's; `name` names it in messages. Both must outlive
    // this object.
    ObjAttributes(const std::string& text, const char* name);

    // Reads the statement in text[start, end) if it is one of these; a
    // number that cannot be read stops the program at its line and column.
    void readStatement(std::size_t start, std::size_t end);

    // Whether the file holds any of these statements.
    bool any() const { return hasNormals() || hasCoordinates() || !materialNames.empty() || !libraryNames.empty(); }

    bool hasNormals() const { return !normals.empty(); }
    bool hasCoordinates() const { return !coordinates.empty(); }

    // Fills `corners` for the corners written at these three offsets:
    // normals where all three give one, coordinates where all three give
    // them. A normal or texture number that names none stops the program at
    // the corner.
    void fill(const std::size_t cornerOffsets[3], TriangleCorners& corners) const;

    // The "mtllib" names, in file order.
    const std::vector<Named>& libraries() const { return libraryNames; }
    // The "usemtl" statement in force at a face written at `offset`; null
    // before the first.
    const Named* materialAt(std::size_t offset) const;

    // Where byte `offset` of the text stands (lines end at LF, CRLF or a lone CR).
    SourcePosition positionOf(std::size_t offset) const;

private:
    // The normal (0-based, or -1 for none) or coordinate one corner names.
    int normalOf(std::size_t cornerOffset) const;
    int coordinateOf(std::size_t cornerOffset) const;
    // Number `written` of the list of statements at `offsets`, for a corner
    // at `cornerOffset`: 0-based, after checking it names one.
    int resolve(long long written, const std::vector<std::size_t>& offsets, std::size_t cornerOffset,
                std::size_t numberOffset, const char* what) const;

    const std::string& text;
    const char* name;
    std::vector<Vec3f> normals;
    std::vector<std::size_t> normalOffsets;
    std::vector<Vec2f> coordinates;
    std::vector<std::size_t> coordinateOffsets;
    std::vector<Named> libraryNames;
    std::vector<Named> materialNames;
    mutable std::vector<std::size_t> lineStarts;  // made on the first positionOf
};
