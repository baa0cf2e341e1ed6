#pragma once
// Triangle meshes from OBJ files, the subset of "v x y z" and "f i j k"
// records (1-based vertex indices, all vertices before all faces). Every 'v'
// and 'f' character starts a record wherever it stands, so the file holds
// nothing else. The file is read twice: once to count, once to build.

#include <functional>
#include <string>

#include "math/vectors.h"

class ObjReader {
public:
    using TriangleSink = std::function<void(const Vec3f& a, const Vec3f& b, const Vec3f& c)>;

    // Checks the ".obj" ending and counts the records (first pass). The name
    // is opened as given, relative to the working directory.
    explicit ObjReader(const char* filename);

    int getVertexCount() const { return vcount; }
    int getFaceCount() const { return fcount; }

    // Second pass: hands the corners of each face, in file order, to addTriangle.
    void readTriangles(const TriangleSink& addTriangle) const;

private:
    std::string filename;
    int vcount = 0;
    int fcount = 0;
};
