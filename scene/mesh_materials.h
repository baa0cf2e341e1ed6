#pragma once
// The MTL materials of one OBJ mesh, for a scene that asks for them
// ("use_mtl"): the libraries its "mtllib" statements name, found beside the
// mesh when not in the working folder, and the scene materials made from
// their entries, one per entry used, owned here for as long as the scene.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/source_position.h"
#include "scene/mtl_reader.h"
#include "shading/Material.h"

class MeshMaterials {
public:
    // objPath: where the mesh was read (libraries are looked for beside it).
    explicit MeshMaterials(std::string objPath);

    // Reads the library `name`, written at `at` in the mesh. A library found
    // nowhere stops the program with both places tried named.
    void readLibrary(const std::string& name, const SourcePosition& at);

    // The entry a "usemtl name" at `at` selects; null when no library read
    // defines it, after one warning per name: `no material "NAME" in <files>`.
    const MtlMaterial* find(const std::string& name, const SourcePosition& at);

    // The scene material of an entry found here, made on first use.
    Material* materialOf(const MtlMaterial* entry);

private:
    std::string objPath;
    MtlLibrary libraries;
    std::set<std::string> reportedMissing;
    std::map<const MtlMaterial*, std::unique_ptr<Material>> made;
};
