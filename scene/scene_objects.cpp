// The scene reader's object half: groups and everything that can stand in
// them (primitives, transforms, OBJ meshes and grids).

#include <cstring>
#include <string>

#include "accel/Grid.h"
#include "base/check.h"
#include "base/file_suffix.h"
#include "accel/Group.h"
#include "geometry/Plane.h"
#include "geometry/Sphere.h"
#include "geometry/Transform.h"
#include "geometry/Triangle.h"
#include "accel/embree_mesh.h"
#include "math/matrix.h"
#include "scene/mesh_materials.h"
#include "scene/named_file.h"
#include "scene/obj_reader.h"
#include "scene/scene_parser.h"

// What an object is made of is the stage's business: the current colour in
// the colour dialects, the current material otherwise. make(surface) builds
// the object for either; the result is owned by the scene at once.
template <class Make>
auto SceneParser::createWithSurface(const SceneLexer& in, Make make) {
    return traits->colorMaterials ? keep(ownedObjects, make(current_color))
                                  : keep(ownedObjects, make(currentMaterial(in.objectAt())));
}

Material* SceneParser::currentMaterial(const SourcePosition& objectAt) const {
    const int numMaterials = static_cast<int>(materials.size());
    CHECK_INPUT(materialIndex >= 0 && materialIndex < numMaterials, objectAt,
                materialIndex == -1 ? std::string("an object before any \"MaterialIndex\" has no material")
                                    : "MaterialIndex " + std::to_string(materialIndex) +
                                          " names no material: the Materials section has " +
                                          std::to_string(numMaterials));
    return materials[materialIndex];
}

Group* SceneParser::parseGroup(SceneLexer& in) {
    const SceneLexer::Section reading(in, "Group");
    char token[MAX_PARSER_TOKEN_LENGTH];
    in.expectToken("{");
    in.getToken(token);
    if (traits->numObjectsSpelling) {
        CHECK_INPUT(!strcmp(token, "num_objects") || !strcmp(token, "numObjects"), in.tokenAt(),
                    in.expected("\"num_objects\" or \"numObjects\"", token));
    } else {
        CHECK_INPUT(!strcmp(token, "num_objects"), in.tokenAt(), in.expected("\"num_objects\"", token));
    }
    const int numObjects = in.readInt();
    CHECK_INPUT(numObjects >= 0, in.numberAt(), "a negative number of objects");
    CHECK_INPUT_LIMIT(numObjects, MAX_SECTION_COUNT, in.numberAt(), "group members");
    // The group is made once its members are read, so memory follows what
    // the file holds rather than what it announces.
    std::vector<Object3D*> members;
    while (true) {
        in.getToken(token);
        // Material entries are no members and may stand anywhere before "}".
        if (parseSurfaceEntry(in, token)) continue;
        if (static_cast<int>(members.size()) == numObjects) break;
        Object3D* object = parseObject(in, token);
        checkMade(in, object, token);
        members.push_back(object);
    }
    CHECK_INPUT(!strcmp(token, "}"), in.tokenAt(),
                in.expected("\"}\" after the group's " + std::to_string(numObjects) + " objects", token));
    Group* made = keep(ownedObjects, std::make_unique<Group>(numObjects));
    for (Object3D* member : members) made->addObject(member);
    return made;
}

// "MaterialIndex" n, or in the colour dialects "Material" "{" "diffuseColor"
// vec "}": what the objects read from now on are made of, inside or outside
// this group. False, reading nothing, for any other token.
bool SceneParser::parseSurfaceEntry(SceneLexer& in, const char* token) {
    if (traits->colorMaterials) {
        if (strcmp(token, "Material") != 0) return false;
        const SceneLexer::Section reading(in, "Material");
        in.expectToken("{");
        in.expectToken("diffuseColor");
        current_color = in.readVec3f();
        in.expectToken("}");
        return true;
    }
    if (strcmp(token, "MaterialIndex") != 0) return false;
    materialIndex = in.readInt();
    return true;
}

// Stops on an object keyword that made nothing: "Box", or in the colour
// dialects' simplest one the objects it does not read.
void SceneParser::checkMade(const SceneLexer& in, const Object3D* object, const char* keyword) const {
    CHECK_INPUT(object != NULL, in.tokenAt(), "\"" + std::string(keyword) + "\" makes no object in this program");
}

// Null for a keyword that is known but creates nothing; the caller stops on that.
Object3D* SceneParser::parseObject(SceneLexer& in, char* token) {
    const SourcePosition writtenAt = in.tokenAt();
    Object3D* object = readObject(in, token);
    if (object != nullptr) object->setSourcePosition(writtenAt);
    return object;
}

Object3D* SceneParser::readObject(SceneLexer& in, char* token) {
    const SceneLexer::Object level(in);
    using Reader = Object3D* (*)(SceneParser&, SceneLexer&);
    // Known to every stage, but read only where the stage has these objects.
    static const struct {
        const char* keyword;
        Reader read;
    } extendedObjects[] = {
        {"Plane", [](SceneParser& p, SceneLexer& in) -> Object3D* { return p.parsePlane(in); }},
        {"Triangle", [](SceneParser& p, SceneLexer& in) -> Object3D* { return p.parseTriangle(in); }},
        {"TriangleMesh", [](SceneParser& p, SceneLexer& in) -> Object3D* { return p.parseTriangleMesh(in); }},
        {"Transform", [](SceneParser& p, SceneLexer& in) -> Object3D* { return p.parseTransform(in); }},
    };
    if (!strcmp(token, "Group")) return parseGroup(in);
    if (!strcmp(token, "Sphere")) return parseSphere(in);
    if (!strcmp(token, "Box")) return nullptr;
    for (const auto& entry : extendedObjects) {
        if (!strcmp(token, entry.keyword)) return traits->extendedObjects ? entry.read(*this, in) : nullptr;
    }
    if (traits->gridObjects && !strcmp(token, "Grid")) return parseGrid(in);
    in.unknownToken("parseObject", "an object", token);
}

Sphere* SceneParser::parseSphere(SceneLexer& in) {
    const SceneLexer::Section reading(in, "Sphere");
    in.expectToken("{");
    in.expectToken("center");
    const Vec3f center = in.readVec3f();
    in.expectToken("radius");
    const float radius = in.readFloat();
    in.expectToken("}");
    const SphereRoots roots = traits->sphereRoots;
    return createWithSurface(in, [&](auto surface) { return std::make_unique<Sphere>(center, radius, surface, roots); });
}

Plane* SceneParser::parsePlane(SceneLexer& in) {
    const SceneLexer::Section reading(in, "Plane");
    in.expectToken("{");
    in.expectToken("normal");
    const Vec3f normal = in.readVec3f();
    in.expectToken("offset");
    const float offset = in.readFloat();
    in.expectToken("}");
    return createWithSurface(in, [&](auto surface) { return std::make_unique<Plane>(normal, offset, surface); });
}

Triangle* SceneParser::parseTriangle(SceneLexer& in) {
    const SceneLexer::Section reading(in, "Triangle");
    in.expectToken("{");
    in.expectToken("vertex0");
    const Vec3f a = in.readVec3f();
    in.expectToken("vertex1");
    const Vec3f b = in.readVec3f();
    in.expectToken("vertex2");
    const Vec3f c = in.readVec3f();
    in.expectToken("}");
    return createWithSurface(in, [&](auto surface) { return std::make_unique<Triangle>(a, b, c, surface); });
}

namespace {

// Where the mesh named `filename` in the scene `sceneName` is read: as
// written, or beside the scene when the working folder has nothing under
// the name. Where neither has it, both places are named; where there is one
// place (or the name's ending is wrong), the mesh reader says why.
std::string meshPath(const char* filename, const std::string& sceneName, const SourcePosition& nameAt) {
    if (!endsWith(filename, ".obj")) return filename;
    const NamedFile located = locateNamedFile(filename, sceneName, false);
    CHECK_INPUT(located.found() || located.tried.size() == 1, nameAt,
                "cannot open \"" + std::string(filename) + "\": no such file, tried " + located.triedText());
    return located.found() ? located.path : filename;
}

}  // namespace

// "{" "obj_file" name ["use_mtl"] ["smooth"] "}", the two words in either
// order, each at most once. With use_mtl the faces take the mesh's own
// materials where it names them; with smooth its smoothing groups give
// normals to the corners that have none written. Either makes it an
// extension mesh (as a file beyond the plain subset does), whose hits bound
// their point's rounding.
Group* SceneParser::parseTriangleMesh(SceneLexer& in) {
    const SceneLexer::Section reading(in, "TriangleMesh");
    char filename[MAX_PARSER_TOKEN_LENGTH];
    in.expectToken("{");
    in.expectToken("obj_file");
    in.getToken(filename, SceneLexer::Token::Name);
    const SourcePosition nameAt = in.tokenAt();
    char token[MAX_PARSER_TOKEN_LENGTH];
    bool useMtl = false, smooth = false;
    for (in.getToken(token); strcmp(token, "}") != 0; in.getToken(token)) {
        bool& word = !strcmp(token, "use_mtl") ? useMtl : smooth;
        const bool known = !strcmp(token, "use_mtl") || !strcmp(token, "smooth");
        CHECK_INPUT(known && !word, in.tokenAt(),
                    known ? "\"" + std::string(token) + "\" is given twice"
                          : in.expected(useMtl || smooth ? "\"}\"" : "\"}\", \"use_mtl\" or \"smooth\"", token));
        word = true;
    }

    const std::string path = meshPath(filename, sourceName, nameAt);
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
            materials->readLibrary(library.name, library.at);
    }
    Group* mesh = makeMeshGroup(faces, useMtl || smooth || reader.isExtensionMesh());
    TriangleCorners* corners = nullptr;  // one record per triangle, made for the first that needs one
    int index = 0;
    const ObjAttributes::Named* lastNamed = nullptr;
    const MtlMaterial* entry = nullptr;
    reader.readTrianglesWithCorners([&](const Vec3f& a, const Vec3f& b, const Vec3f& c,
                                        const TriangleCorners* extra, const ObjAttributes::Named* named) {
        if (materials != nullptr && named != lastNamed) {
            lastNamed = named;
            entry = named == nullptr ? nullptr : materials->find(named->name, named->at);
        }
        Triangle* triangle;
        if (entry == nullptr)
            triangle =
                createWithSurface(in, [&](auto surface) { return std::make_unique<Triangle>(a, b, c, surface); });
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
        if (mesh->isExtensionMesh()) triangle->setBoundsItsHits();
        mesh->addObject(triangle);
        ++index;
    }, smooth ? ObjReader::Normals::Smoothed : ObjReader::Normals::Written);
    return mesh;
}

Group* SceneParser::makeMeshGroup(int faces, bool extensionMesh) {
    const bool embree = traits->exactMeshesOnly == nullptr &&
                        (meshEngine == MeshEngine::Fast || (meshEngine == MeshEngine::ByMesh && extensionMesh));
    Group* mesh;
    if (embree)
        mesh = keep(ownedObjects, std::make_unique<EmbreeMesh>(faces));
    else
        mesh = keep(ownedObjects, std::make_unique<Group>(faces));
    if (extensionMesh) mesh->markExtensionMesh();
    return mesh;
}

// Any number of transformations, then exactly one object. With points mapped
// as matrix * p, the object is moved by the transformations in reverse order
// of writing, and after them by the "Matrix" entries.
Transform* SceneParser::parseTransform(SceneLexer& in) {
    struct Transformation {
        const char* keyword;
        Matrix (*read)(SceneLexer&);  // reads the numbers between the braces
        bool actsLast;                // multiplied on the left
    };
    static const Transformation transformations[] = {
        {"Scale", [](SceneLexer& in) { return Matrix::MakeScale(in.readVec3f()); }, false},
        {"XRotate", [](SceneLexer& in) { return Matrix::MakeXRotation(DegreesToRadians(in.readFloat())); }, false},
        {"YRotate", [](SceneLexer& in) { return Matrix::MakeYRotation(DegreesToRadians(in.readFloat())); }, false},
        {"ZRotate", [](SceneLexer& in) { return Matrix::MakeZRotation(DegreesToRadians(in.readFloat())); }, false},
        {"Rotate",
         [](SceneLexer& in) {
             const Vec3f axis = in.readVec3f();
             const float degrees = in.readFloat();
             return Matrix::MakeAxisRotation(axis, DegreesToRadians(degrees));
         },
         false},
        {"Translate", [](SceneLexer& in) { return Matrix::MakeTranslation(in.readVec3f()); }, false},
        {"Matrix",
         [](SceneLexer& in) {
             // Row by row: the k-th number goes to row k / 4, column k % 4.
             Matrix given;
             given.SetToIdentity();
             for (int k = 0; k < 16; ++k) given.Set(k % 4, k / 4, in.readFloat());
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
    const SceneLexer::Section reading(in, "Transform");
    in.expectToken("{");
    in.getToken(token);
    for (const Transformation* t = find(token); t != nullptr; t = find(token)) {
        const SceneLexer::Section readingFactor(in, t->keyword);
        in.expectToken("{");
        const Matrix factor = t->read(in);
        in.expectToken("}");
        matrix = t->actsLast ? factor * matrix : matrix * factor;
        in.getToken(token);
    }
    Object3D* object = parseObject(in, token);
    checkMade(in, object, token);
    in.expectToken("}");
    Transform* transform = keep(ownedObjects, std::make_unique<Transform>(matrix, object));
    return transform;
}

// A grid holding no objects, only the cells flagged by one sphere.
Grid* SceneParser::parseGrid(SceneLexer& in) {
    const SceneLexer::Section reading(in, "Grid");
    in.expectToken("{");
    in.expectToken("min");
    const Vec3f min = in.readVec3f();
    in.expectToken("max");
    const Vec3f max = in.readVec3f();
    in.expectToken("numCells");
    const int nx = in.readInt();
    const SourcePosition cellsAt = in.numberAt();
    const int ny = in.readInt();
    const int nz = in.readInt();
    CHECK_INPUT(nx > 0 && ny > 0 && nz > 0, cellsAt, "a grid needs at least one cell along each axis");
    // In double: three ints multiply beyond any integer type.
    const double numCells = static_cast<double>(nx) * ny * nz;
    static_assert(MAX_GRID_CELLS == Grid::MAX_CELLS, "a grid the reader accepts must be one the grid accepts");
    CHECK_INPUT_LIMIT(numCells, MAX_GRID_CELLS, cellsAt, "grid cells");
    in.expectToken("rasterizeSphere");
    in.expectToken("{");
    in.expectToken("center");
    const Vec3f center = in.readVec3f();
    in.expectToken("radius");
    const float radius = in.readFloat();
    in.expectToken("}");
    in.expectToken("}");
    Grid* grid = keep(ownedObjects, std::make_unique<Grid>(min, max, nx, ny, nz, currentMaterial(in.objectAt())));
    grid->rasterizeSphere(center, radius);
    return grid;
}
