#include "scene/obj_reader.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "base/check.h"
#include "scene/file_extension.h"

namespace {

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using OpenFile = std::unique_ptr<FILE, FileCloser>;

struct Face {
    int f0, f1, f2;
};

// The numbers of a record whose letter has just been read.
Vec3f readVertex(FILE* file) {
    float x, y, z;
    const int scanned = std::fscanf(file, "%f %f %f", &x, &y, &z);
    CHECK(scanned == 3);
    return Vec3f(x, y, z);
}

Face readFace(FILE* file) {
    Face face;
    const int scanned = std::fscanf(file, "%d %d %d", &face.f0, &face.f1, &face.f2);
    CHECK(scanned == 3);
    return face;
}

}  // namespace

ObjReader::ObjReader(const char* name) : filename(name) {
    const char* ext = fileExtension(name);
    CHECK(!strcmp(ext,".obj"));
    FILE* file = std::fopen(name, "r");
    CHECK(file != NULL);
    const OpenFile closeAtEnd(file);
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
        if (c == 'v') {
            CHECK(fcount == 0);
            readVertex(file);
            ++vcount;
        } else if (c == 'f') {
            readFace(file);
            ++fcount;
        }
    }
}

void ObjReader::readTriangles(const TriangleSink& addTriangle) const {
    FILE* file = std::fopen(filename.c_str(), "r");
    CHECK(file != NULL);
    const OpenFile closeAtEnd(file);
    std::vector<Vec3f> verts;
    verts.reserve(vcount);
    int new_vcount = 0;
    int new_fcount = 0;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
        if (c == 'v') {
            CHECK(new_fcount == 0);
            verts.push_back(readVertex(file));
            ++new_vcount;
        } else if (c == 'f') {
            CHECK(vcount == new_vcount);
            const Face face = readFace(file);
            const int f0 = face.f0, f1 = face.f1, f2 = face.f2;
            CHECK(f0 > 0 && f0 <= vcount);
            CHECK(f1 > 0 && f1 <= vcount);
            CHECK(f2 > 0 && f2 <= vcount);
            addTriangle(verts[f0 - 1], verts[f1 - 1], verts[f2 - 1]);
            ++new_fcount;
        }
    }
    CHECK(fcount == new_fcount);
    CHECK(vcount == new_vcount);
}
