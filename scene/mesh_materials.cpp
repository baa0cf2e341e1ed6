/*
 * Joins a mesh's library and material names to the entries in libraries, and those entries to
 * scene materials. readLibrary has to run before find can return an entry of that library, and
 * materialOf takes what find returned.
 */
#include "scene/mesh_materials.h"

#include <utility>

#include "scene/named_file.h"

MeshMaterials::MeshMaterials(std::string objPath) : objPath(std::move(objPath)) {}

void MeshMaterials::readLibrary(const std::string& name, const SourcePosition& at) {
    const NamedFile located = locateNamedFile(name, objPath, true);
    CHECK_INPUT(located.found(), at,
                "cannot open \"" + name + "\": no such file, tried " + located.triedText());
    libraries.read(located.path, located.path, at);
}

const MtlMaterial* MeshMaterials::find(const std::string& name, const SourcePosition& at) {
    const MtlMaterial* entry = libraries.find(name);
    if (entry == nullptr && reportedMissing.insert(name).second) {
        const std::string files = libraries.fileNames();
        at.report("no material \"" + name + "\" in " + (files.empty() ? "any material library" : files));
    }
    return entry;
}

Material* MeshMaterials::materialOf(const MtlMaterial* entry) {
    // operator[] adds a null pointer for a new entry, filled just below, so later calls with the
    // same entry address get the same Material.
    std::unique_ptr<Material>& material = made[entry];
    if (material == nullptr) material = entry->makeMaterial();
    return material.get();
}
