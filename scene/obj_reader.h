#pragma once
// Triangle meshes from Wavefront OBJ files, read as common OBJ loaders read
// them: "v x y z" vertices (further numbers on the line, such as w or a
// colour, are allowed and dropped) and "f" faces whose corners are "a",
// "a/b", "a//c" or "a/b/c", the vertex index a 1-based or, when negative,
// counted back from the latest vertex; vertices may follow faces. The
// corners' texture and normal numbers b and c, and the vt, vn, mtllib and
// usemtl statements, are read by scene/obj_attributes.h. Comments ("#" to the
// line end), blank lines, CRLF or CR line ends and lines continued by a
// backslash are allowed; every other statement (vp, o, g, s, l, p, ...) is
// ignored. A face of n > 3 corners becomes the fan of triangles (1, k, k + 1).
// A file that starts with a UTF-16 or UTF-32 byte-order mark is refused.
//
// Records are read as the plain subset's character-by-character reader reads
// them (see the scanner in obj_reader.cpp): a keyword may touch its number
// ("f1 2 3"), a record may follow the previous one's last number on the same
// line, its numbers may run over line ends, and characters that start no
// record (a NUL, a form feed) are passed over.
//
// The file is read once, whole. Every refusal (a coordinate or corner that
// is not a number, a face of fewer than three corners, a vertex index that
// is zero or names no vertex) is reported with the file, line and column; a
// mesh whose triangles would need more memory than the program may have is
// refused at the place that names it, before any triangle is built.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "base/source_position.h"
#include "math/vectors.h"
#include "scene/obj_attributes.h"

class ObjReader {
public:
    using TriangleSink = std::function<void(const Vec3f& a, const Vec3f& b, const Vec3f& c)>;
    // Also what the triangle's corners carry (null when nothing) and the
    // "usemtl" in force at its face (null before any).
    using DetailedTriangleSink = std::function<void(const Vec3f& a, const Vec3f& b, const Vec3f& c,
                                                    const TriangleCorners* corners,
                                                    const ObjAttributes::Named* material)>;

    // Checks the ".obj" ending and reads the mesh. The name is opened as given,
    // relative to the working directory; `namedAt` is where the scene names it.
    ObjReader(const char* filename, const SourcePosition& namedAt);

    ~ObjReader();

    int getVertexCount() const;
    // The number of triangles, polygons counted as their fans.
    int getFaceCount() const { return triangleCount; }

    // Hands the corners of each triangle, in file order, to addTriangle. Every
    // face's vertex indices have been checked when the file was read.
    void readTriangles(const TriangleSink& addTriangle) const;
    // Where the corners' normals come from: only from the file's "vn"
    // (Written), or where a corner has none written, from its smoothing
    // group (Smoothed; scene/smoothing_groups.h): "s N" with N not 0 puts
    // the faces after it in group N, "s 0" and "s off" make them flat, as
    // are the faces before the first "s"; a file without "s" is one group.
    // A face with no normal at any corner stays flat; one with some keeps
    // them and gets its face normal at the others. Smoothed refuses, at its
    // place, an "s" whose argument is neither a whole number nor "off".
    enum class Normals { Written, Smoothed };
    void readTrianglesWithCorners(const DetailedTriangleSink& addTriangle, Normals normals = Normals::Written) const;

    // The normals, texture coordinates and material statements of the file.
    const ObjAttributes& attributes() const;

    // Whether a reader of the plain subset alone ("v" and "f" records read
    // character by character, "%f %f %f" and "%d %d %d") would read other
    // triangles from the file, or refuse it: the file then has statements,
    // corners or number forms beyond that subset (see obj_reader.cpp).
    bool isExtensionMesh() const { return !plainSubset; }

private:
    struct Statements;

    // Stops, at `namedAt`, on counts beyond an int or triangles that cannot fit in memory.
    void checkMeshFits(std::size_t vertices, std::size_t triangles, const SourcePosition& namedAt) const;
    // Stops on the first corner, in file order, that names no vertex; the
    // file's text tells where it was written.
    void checkCorners(const std::string& text) const;
    void checkCorner(const std::string& text, std::size_t cornerNumber, std::size_t cornerOfFace,
                     long long vcount) const;
    // The smoothing group of face number `face`, as readTrianglesWithCorners says.
    long long smoothingGroupOf(std::size_t face) const;

    std::string filename;  // the name in the messages' positions
    std::unique_ptr<Statements> statements;
    int triangleCount = 0;
    bool plainSubset = true;
};
