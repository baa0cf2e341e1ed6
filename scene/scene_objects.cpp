// The scene reader's object half: groups and everything that can stand in
// them (primitives, transforms, OBJ meshes and grids).

#include <cstring>
#include <string>

#include "accel/Grid.h"
#include "base/check.h"
#include "geometry/Group.h"
#include "geometry/Plane.h"
#include "geometry/Sphere.h"
#include "geometry/Transform.h"
#include "geometry/Triangle.h"
#include "math/matrix.h"
#include "base/file_suffix.h"
#include "scene/expect_token.h"
#include "scene/mesh_materials.h"
#include "scene/named_file.h"
#include "scene/obj_reader.h"
#include "scene/scene_parser.h"

// What an object is made of is the stage's business: the current colour in
// the colour dialects, the current material otherwise. make(surface) builds
// the object for either; the result is owned by the scene at once.
template <class Make>
auto SceneParser::createWithSurface(Make make) {
    return traits->colorMaterials ? keep(ownedObjects, make(current_color))
                                  : keep(ownedObjects, make(currentMaterial()));
}

Material* SceneParser::currentMaterial() const {
    const int numMaterials = static_cast<int>(materials.size());
    CHECK_INPUT(materialIndex >= 0 && materialIndex < numMaterials, objectAt,
                materialIndex == -1 ? std::string("an object before any \"MaterialIndex\" has no material")
                                    : "MaterialIndex " + std::to_string(materialIndex) +
                                          " names no material: the Materials section has " +
                                          std::to_string(numMaterials));
    return materials[materialIndex];
}

Group* SceneParser::parseGroup() {
    const Reading reading(*this, "Group");
    char token[MAX_PARSER_TOKEN_LENGTH];
    EXPECT_TOKEN("{");
    getToken(token);
    if (traits->numObjectsSpelling) {
        if (strcmp(token, "num_objects") != 0 && strcmp(token, "numObjects") != 0)
            reportExpected("\"num_objects\" or \"numObjects\"", token);
        CHECK(!strcmp(token, "num_objects") || !strcmp(token, "numObjects"));
    } else {
        if (strcmp(token, "num_objects") != 0) reportExpected("\"num_objects\"", token);
        CHECK(!strcmp(token, "num_objects"));
    }
    const int numObjects = readInt();
    CHECK_INPUT(numObjects >= 0, numberAt, "a negative number of objects");
    reportIfAbove(numberAt, numObjects, MAX_SECTION_COUNT, "group members");
    CHECK_LIMIT(numObjects, MAX_SECTION_COUNT, "group members");
    // The group is made once its members are read, so memory follows what
    // the file holds rather than what it announces.
    std::vector<Object3D*> members;
    while (true) {
        getToken(token);
        // Material entries are no members and may stand anywhere before "}".
        if (parseSurfaceEntry(token)) continue;
        if (static_cast<int>(members.size()) == numObjects) break;
        Object3D* object = parseObject(token);
        checkMade(object, token);
        members.push_back(object);
    }
    if (strcmp(token, "}") != 0)
        reportExpected("\"}\" after the group's " + std::to_string(numObjects) + " objects", token);
    CHECK(!strcmp(token, "}"));
    Group* made = keep(ownedObjects, std::make_unique<Group>(numObjects));
    for (Object3D* member : members) made->addObject(member);
    return made;
}

// "MaterialIndex" n, or in the colour dialects "Material" "{" "diffuseColor"
// vec "}": what the objects read from now on are made of, inside or outside
// this group. False, reading nothing, for any other token.
bool SceneParser::parseSurfaceEntry(const char* token) {
    if (traits->colorMaterials) {
        if (strcmp(token, "Material") != 0) return false;
        const Reading reading(*this, "Material");
        EXPECT_TOKEN("{");
        EXPECT_TOKEN("diffuseColor");
        current_color = readVec3f();
        EXPECT_TOKEN("}");
        return true;
    }
    if (strcmp(token, "MaterialIndex") != 0) return false;
    materialIndex = readInt();
    return true;
}

namespace {

// Counts one level of objects read inside one another for as long as it lives.
class NestingLevel {
public:
    NestingLevel(int& depth, const SourcePosition& at) : depth(depth) {
        ++depth;
        if (depth > MAX_NESTING_DEPTH) at.report("objects nested more than " + std::to_string(MAX_NESTING_DEPTH) + " deep");
        CHECK_LIMIT(depth, MAX_NESTING_DEPTH, "levels of objects nested in one another");
    }
    ~NestingLevel() { --depth; }
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;

private:
    int& depth;
};

}  // namespace

// Stops on an object keyword that made nothing: "Box", or in the colour
// dialects' simplest one the objects it does not read.
void SceneParser::checkMade(const Object3D* object, const char* keyword) const {
    if (object == NULL) tokenAt.report("\"" + std::string(keyword) + "\" makes no object in this program");
    CHECK(object != NULL);
}

// Null for a keyword that is known but creates nothing; the caller stops on that.
Object3D* SceneParser::parseObject(char* token) {
    const SourcePosition writtenAt = tokenAt;
    Object3D* object = readObject(token);
    if (object != nullptr) object->setSourcePosition(writtenAt);
    return object;
}

Object3D* SceneParser::readObject(char* token) {
    objectAt = tokenAt;
    NestingLevel level(nesting, objectAt);
    using Reader = Object3D* (*)(SceneParser&);
    // Known to every stage, but read only where the stage has these objects.
    static const struct {
        const char* keyword;
        Reader read;
    } extendedObjects[] = {
        {"Plane", [](SceneParser& p) -> Object3D* { return p.parsePlane(); }},
        {"Triangle", [](SceneParser& p) -> Object3D* { return p.parseTriangle(); }},
        {"TriangleMesh", [](SceneParser& p) -> Object3D* { return p.parseTriangleMesh(); }},
        {"Transform", [](SceneParser& p) -> Object3D* { return p.parseTransform(); }},
    };
    if (!strcmp(token, "Group")) return parseGroup();
    if (!strcmp(token, "Sphere")) return parseSphere();
    if (!strcmp(token, "Box")) return nullptr;
    for (const auto& entry : extendedObjects) {
        if (!strcmp(token, entry.keyword)) return traits->extendedObjects ? entry.read(*this) : nullptr;
    }
    if (traits->gridObjects && !strcmp(token, "Grid")) return parseGrid();
    unknownToken("parseObject", "an object", token);
}

Sphere* SceneParser::parseSphere() {
    const Reading reading(*this, "Sphere");
    EXPECT_TOKEN("{");
    EXPECT_TOKEN("center");
    const Vec3f center = readVec3f();
    EXPECT_TOKEN("radius");
    const float radius = readFloat();
    EXPECT_TOKEN("}");
    const SphereRoots roots = traits->sphereRoots;
    return createWithSurface([&](auto surface) { return std::make_unique<Sphere>(center, radius, surface, roots); });
}

Plane* SceneParser::parsePlane() {
    const Reading reading(*this, "Plane");
    EXPECT_TOKEN("{");
    EXPECT_TOKEN("normal");
    const Vec3f normal = readVec3f();
    EXPECT_TOKEN("offset");
    const float offset = readFloat();
    EXPECT_TOKEN("}");
    return createWithSurface([&](auto surface) { return std::make_unique<Plane>(normal, offset, surface); });
}

Triangle* SceneParser::parseTriangle() {
    const Reading reading(*this, "Triangle");
    EXPECT_TOKEN("{");
    EXPECT_TOKEN("vertex0");
    const Vec3f a = readVec3f();
    EXPECT_TOKEN("vertex1");
    const Vec3f b = readVec3f();
    EXPECT_TOKEN("vertex2");
    const Vec3f c = readVec3f();
    EXPECT_TOKEN("}");
    return createWithSurface([&](auto surface) { return std::make_unique<Triangle>(a, b, c, surface); });
}

// "{" "obj_file" name ["use_mtl"] "}". The name is looked for beside the
// scene when the working folder has nothing under it.
Group* SceneParser::parseTriangleMesh() {
    const Reading reading(*this, "TriangleMesh");
    char filename[MAX_PARSER_TOKEN_LENGTH];
    EXPECT_TOKEN("{");
    EXPECT_TOKEN("obj_file");
    getToken(filename);
    const SourcePosition nameAt = tokenAt;
    char token[MAX_PARSER_TOKEN_LENGTH];
    getToken(token);
    const bool useMtl = !strcmp(token, "use_mtl");
    if (useMtl) getToken(token);
    if (strcmp(token, "}") != 0) reportExpected("\"}\"", token);
    CHECK(!strcmp(token, "}"));

    std::string path = filename;
    if (endsWith(filename, ".obj")) {
        const NamedFile located = locateNamedFile(filename, sourceName, false);
        if (located.found()) path = located.path;
        CHECK_INPUT(located.found() || located.tried.size() == 1, nameAt,
                    "cannot open \"" + std::string(filename) + "\": no such file, tried " + located.triedText());
    }
    const ObjReader reader(path.c_str(), nameAt);
    const int faces = reader.getFaceCount();
    if (faces == 0) {
        CHECK_INPUT(!traits->boundsEveryGroup, nameAt,
                    "the mesh \"" + path + "\" holds no faces, and an empty group has no bounds for the grid");
        SourcePosition{path.c_str()}.report("holds no faces");
    }
    MeshMaterials* materials = nullptr;
    if (useMtl) {
        meshMaterials.push_back(std::make_unique<MeshMaterials>(path));
        materials = meshMaterials.back().get();
        for (const ObjAttributes::Named& library : reader.attributes().libraries())
            materials->readLibrary(library.name, reader.attributes().positionOf(library.offset));
    }
    Group* mesh = keep(ownedObjects, std::make_unique<Group>(faces));
    TriangleCorners* corners = nullptr;  // one record per triangle, made for the first that needs one
    int index = 0;
    const ObjAttributes::Named* lastNamed = nullptr;
    const MtlMaterial* entry = nullptr;
    reader.readTrianglesWithCorners([&](const Vec3f& a, const Vec3f& b, const Vec3f& c,
                                        const TriangleCorners* extra, const ObjAttributes::Named* named) {
        if (materials != nullptr && named != lastNamed) {
            lastNamed = named;
            entry = named == nullptr ? nullptr
                                     : materials->find(named->name, reader.attributes().positionOf(named->offset));
        }
        Triangle* triangle;
        if (entry == nullptr)
            triangle = createWithSurface([&](auto surface) { return std::make_unique<Triangle>(a, b, c, surface); });
        else if (traits->colorMaterials)
            triangle = keep(ownedObjects, std::make_unique<Triangle>(a, b, c, entry->diffuse));
        else
            triangle = keep(ownedObjects, std::make_unique<Triangle>(a, b, c, materials->materialOf(entry)));
        // Texture coordinates matter only to a mesh's own materials.
        if (extra != nullptr && (extra->hasNormals || materials != nullptr)) {
            if (corners == nullptr) {
                ownedCorners.push_back(std::make_unique<TriangleCorners[]>(faces));
                corners = ownedCorners.back().get();
            }
            corners[index] = *extra;
            corners[index].hasCoordinates = extra->hasCoordinates && materials != nullptr;
            triangle->setCorners(&corners[index]);
        }
        mesh->addObject(triangle);
        ++index;
    });
    return mesh;
}

// Any number of transformations, then exactly one object. With points mapped
// as matrix * p, the object is moved by the transformations in reverse order
// of writing, and after them by the "Matrix" entries.
Transform* SceneParser::parseTransform() {
    struct Transformation {
        const char* keyword;
        Matrix (*read)(SceneParser&);  // reads the numbers between the braces
        bool actsLast;                 // multiplied on the left
    };
    static const Transformation transformations[] = {
        {"Scale", [](SceneParser& p) { return Matrix::MakeScale(p.readVec3f()); }, false},
        {"XRotate", [](SceneParser& p) { return Matrix::MakeXRotation(DegreesToRadians(p.readFloat())); }, false},
        {"YRotate", [](SceneParser& p) { return Matrix::MakeYRotation(DegreesToRadians(p.readFloat())); }, false},
        {"ZRotate", [](SceneParser& p) { return Matrix::MakeZRotation(DegreesToRadians(p.readFloat())); }, false},
        {"Rotate",
         [](SceneParser& p) {
             const Vec3f axis = p.readVec3f();
             const float degrees = p.readFloat();
             return Matrix::MakeAxisRotation(axis, DegreesToRadians(degrees));
         },
         false},
        {"Translate", [](SceneParser& p) { return Matrix::MakeTranslation(p.readVec3f()); }, false},
        {"Matrix",
         [](SceneParser& p) {
             // Row by row: the k-th number goes to row k / 4, column k % 4.
             Matrix given;
             given.SetToIdentity();
             for (int k = 0; k < 16; ++k) given.Set(k % 4, k / 4, p.readFloat());
             return given;
         },
         true},
    };
    auto find = [](const char* token) -> const Transformation* {
        for (const Transformation& t : transformations) {
            if (!strcmp(token, t.keyword)) return &t;
        }
        return nullptr;
    };

    char token[MAX_PARSER_TOKEN_LENGTH];
    Matrix matrix;
    matrix.SetToIdentity();
    const Reading reading(*this, "Transform");
    EXPECT_TOKEN("{");
    getToken(token);
    for (const Transformation* t = find(token); t != nullptr; t = find(token)) {
        const Reading readingFactor(*this, t->keyword);
        EXPECT_TOKEN("{");
        const Matrix factor = t->read(*this);
        EXPECT_TOKEN("}");
        matrix = t->actsLast ? factor * matrix : matrix * factor;
        getToken(token);
    }
    Object3D* object = parseObject(token);
    checkMade(object, token);
    EXPECT_TOKEN("}");
    Transform* transform = keep(ownedObjects, std::make_unique<Transform>(matrix, object));
    return transform;
}

// A grid holding no objects, only the cells flagged by one sphere.
Grid* SceneParser::parseGrid() {
    const Reading reading(*this, "Grid");
    EXPECT_TOKEN("{");
    EXPECT_TOKEN("min");
    const Vec3f min = readVec3f();
    EXPECT_TOKEN("max");
    const Vec3f max = readVec3f();
    EXPECT_TOKEN("numCells");
    const int nx = readInt();
    const SourcePosition cellsAt = numberAt;
    const int ny = readInt();
    const int nz = readInt();
    CHECK_INPUT(nx > 0 && ny > 0 && nz > 0, cellsAt, "a grid needs at least one cell along each axis");
    // In double: three ints multiply beyond any integer type.
    const double numCells = static_cast<double>(nx) * ny * nz;
    static_assert(MAX_GRID_CELLS == Grid::MAX_CELLS, "a grid the reader accepts must be one the grid accepts");
    reportIfAbove(cellsAt, numCells, MAX_GRID_CELLS, "grid cells");
    CHECK_LIMIT(numCells, MAX_GRID_CELLS, "grid cells");
    EXPECT_TOKEN("rasterizeSphere");
    EXPECT_TOKEN("{");
    EXPECT_TOKEN("center");
    const Vec3f center = readVec3f();
    EXPECT_TOKEN("radius");
    const float radius = readFloat();
    EXPECT_TOKEN("}");
    EXPECT_TOKEN("}");
    Grid* grid = keep(ownedObjects, std::make_unique<Grid>(min, max, nx, ny, nz, currentMaterial()));
    grid->rasterizeSphere(center, radius);
    return grid;
}
