#pragma once
// The five ray-casting programs are one progression. Everything that differs
// between them is described here, once: the scene reader, the primitives and
// the drivers read a StageTraits instead of asking which program they are in.

enum class Stage { Silhouette, Shapes, Lumen, Voxel, Studio };

// How a sphere chooses its root (see Sphere::intersect).
enum class SphereRoots {
    UnitDirectionSmaller,  // direction taken as unit length, always the smaller root
    Smaller,               // always the smaller root: a ray starting inside misses
    Full                   // the smaller root beyond tmin, else the larger one
};

struct StageTraits {
    Stage stage;
    const char* name;

    // Objects.
    SphereRoots sphereRoots;
    bool colorMaterials;  // objects take a colour (the "Material" block), print it, own their material

    // Scene file, top level and scene-wide sections.
    bool readsPerspectiveCamera;  // false: the keyword is accepted but its block is not read
    bool readsLights;             // false: the keyword is accepted but its block is not read
    bool pointLights;             // "PointLight" entries in the lights section
    bool materialsSection;        // "Materials" at the top level
    bool checkerboards;           // "Checkerboard" entries in the materials section
    const char* otherMaterialCheck;  // check expression for an entry that is not a known material

    // Scene file, groups and objects.
    bool numObjectsSpelling;   // "numObjects" accepted beside "num_objects"
    bool extendedObjects;      // "Plane", "Triangle", "TriangleMesh", "Transform" create objects
    bool gridObjects;          // "Grid" is an object keyword

    // Rendering: silhouette's depth image and depthShading.
    float depthLo, depthHi;  // distance shown white, distance shown black

    // The renderer bounds every group (its grid needs the bounds), so a mesh
    // without faces is refused where the scene names it.
    bool boundsEveryGroup;

    // Why every mesh is traced by asking its triangles, for the refusal of
    // an option that would choose otherwise; null where a mesh may be traced
    // by Embree.
    const char* exactMeshesOnly;
    // The program traces shadow, mirror and refraction rays, whose start
    // --offset-rays moves.
    bool secondaryRays;
};

const StageTraits& traitsOf(Stage stage);
