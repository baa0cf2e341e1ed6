#pragma once
// Triangle meshes from Wavefront OBJ files, read as common OBJ loaders read
// them: "v x y z" vertices (further numbers on the line, such as w or a
// colour, are allowed and dropped) and "f" faces whose corners are "a",
// "a/b", "a//c" or "a/b/c" (only the vertex index a is used), 1-based or, when
// negative, counted back from the latest vertex; vertices may follow faces.
// Comments ("#" to the line end), blank lines, CRLF line ends and lines
// continued by a backslash are allowed; every other statement (vt, vn, vp, o,
// g, s, usemtl, mtllib, l, p, ...) is ignored. A face of n > 3 corners
// becomes the fan of triangles (1, k, k + 1). A file of only "v x y z" and
// "f i j k" lines is read as the plain subset always was.
//
// The file is read once, whole. Every refusal (a coordinate or corner that
// is not a number, a face of fewer than three corners, a vertex index that
// is zero or names no vertex) is reported with the file, line and column.

#include <functional>
#include <memory>
#include <string>

#include "base/source_position.h"
#include "math/vectors.h"

class ObjReader {
public:
    using TriangleSink = std::function<void(const Vec3f& a, const Vec3f& b, const Vec3f& c)>;

    // Checks the ".obj" ending and reads the mesh. The name is opened as given,
    // relative to the working directory; `namedAt` is where the scene names it.
    ObjReader(const char* filename, const SourcePosition& namedAt);

    ~ObjReader();

    int getVertexCount() const;
    // The number of triangles, polygons counted as their fans.
    int getFaceCount() const { return triangleCount; }

    // Hands the corners of each triangle, in file order, to addTriangle. A
    // face's vertex indices are checked when the face is reached, before its
    // triangles are handed on.
    void readTriangles(const TriangleSink& addTriangle) const;

private:
    struct Statements;

    std::string filename;  // the name in the messages' positions
    std::unique_ptr<Statements> statements;
    int triangleCount = 0;
};
