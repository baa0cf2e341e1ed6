#pragma once
// What an OBJ file says beyond its shape: vertex normals ("vn x y z"),
// texture coordinates ("vt u [v [w]]"), the material libraries it names
// ("mtllib a.mtl ...") and the materials its faces take ("usemtl NAME", the
// name being the rest of the line). The mesh reader's scan hands over each
// statement that is not a record, each face and each corner; a corner's
// normal and texture numbers ("a/b/c", "a//c", "a/b") are read where it is
// written and counted as the vertex numbers are: from 1, or back from the
// latest statement before the face when negative; a number that names none
// (0, beyond the list, or back before its start) gives the corner none, as
// common loaders read it. What is kept needs no text: 4 bytes a corner for
// each of the two numbers and 4 bytes a face for its material, only once the
// file has given any.

#include <cstddef>
#include <cstdint>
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
        SourcePosition at;  // set by finish()
    };

    // `name` names the file in messages and must outlive this object.
    explicit ObjAttributes(const char* name) : name(name) {}

    // The scan's findings, in file order, with the text they are in. A
    // number that cannot be read stops the program at its line and column.
    void readStatement(const std::string& text, std::size_t start, std::size_t end);
    void faceStart();
    void corner(const std::string& text, std::size_t offset);

    // Once the scan is done: places the named statements in the text.
    void finish(const std::string& text);

    // Whether every corner of a face, the file's corners number first to
    // end - 1, gives a normal, and whether every one gives coordinates.
    struct FaceGives {
        bool normals;
        bool coordinates;
    };
    FaceGives faceGives(std::size_t first, std::size_t end) const;

    // Fills `corners` from corners number c0, c1 and c2 of the file, of a
    // face that gives `face`: normals and coordinates only where the whole
    // face gives them, so that no face is smooth or textured in part.
    void fill(std::size_t c0, std::size_t c1, std::size_t c2, const FaceGives& face, TriangleCorners& corners) const;

    // The "mtllib" names, in file order.
    const std::vector<Named>& libraries() const { return libraryNames; }
    // The "usemtl" statement in force at face number `face`; null before the first.
    const Named* materialOf(std::size_t face) const;
    // The "s" statement (its argument, empty where none) in force at face
    // number `face`; null before the first.
    const Named* smoothingOf(std::size_t face) const;
    bool hasSmoothingStatements() const { return !smoothingNames.empty(); }
    // The normal written for corner number `corner`; null where none is.
    const Vec3f* writtenNormal(std::size_t corner) const;

private:
    // A corner's number list: one entry a corner, -1 where none is given,
    // started (filled back with -1) at the first corner that gives one.
    struct Numbers {
        std::vector<std::int32_t> index;  // 0-based; may lie beyond the list until finish()
        void put(std::size_t cornerNumber, std::int32_t value);
        std::int32_t at(std::size_t cornerNumber) const {
            return cornerNumber < index.size() ? index[cornerNumber] : -1;
        }
    };
    // A written number as a 0-based index into a list of `count` entries so
    // far, or -1 where it names none.
    static std::int32_t resolve(long long written, std::size_t count);
    SourcePosition positionOf(const std::string& text, std::size_t offset) const;
    // A corner's index into the normals, or the coordinates; -1 where it gives none.
    std::int32_t normalOf(std::size_t corner) const;
    std::int32_t coordinatesOf(std::size_t corner) const;

    const char* name;
    std::vector<Vec3f> normals;
    std::vector<Vec2f> coordinates;
    std::vector<Named> libraryNames;
    std::vector<Named> materialNames;
    std::vector<Named> smoothingNames;
    Numbers normalNumbers, coordinateNumbers;
    std::vector<std::int32_t> faceMaterials;  // index into materialNames, -1 for none; started at the first usemtl
    std::vector<std::size_t> smoothingFrom;   // per "s" statement, the number of the first face after it
    std::size_t corners = 0;
    std::size_t faces = 0;
};
