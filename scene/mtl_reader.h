#pragma once
// Material libraries (MTL files) that OBJ meshes name with "mtllib". Of each
// "newmtl NAME" block the reader keeps what the programs' materials can
// show: Kd, Ks, Ns, Ni, d (or Tr = 1 - d), "illum 3" (a mirror) and the
// diffuse texture map_Kd (PNG, JPEG or TGA), which is read at once. Every
// other statement (Ka, Ke, other illum values, other maps, ...) is ignored.
// A name is the rest of its line without the blanks around it, so it may
// hold spaces. Comments run from a '#' at the start of a word to the line end.
//
// A number that cannot be read, a statement that lacks its values or a
// texture that cannot be read stops the program with the MTL file's line and
// column. docs/scene-format.md gives the mapping onto the scene's materials.

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/source_position.h"
#include "image/texture.h"
#include "math/vectors.h"
#include "shading/Material.h"

struct MtlMaterial {
    std::string name;
    Vec3f diffuse{1, 1, 1};  // Kd
    Vec3f specular;          // Ks
    float exponent = 1;      // Ns
    float index = 1;         // Ni
    float dissolve = 1;      // d, or 1 - Tr: below 1 the surface lets light through
    bool mirror = false;     // illum 3
    std::shared_ptr<const Texture> texture;  // map_Kd

    // The scene material this stands for: Phong, textured where a map is given.
    std::unique_ptr<Material> makeMaterial() const;
};

class MtlLibrary {
public:
    // Reads the MTL file at `path` (already located) and adds its
    // materials; a name defined again replaces the earlier one. `shownName`
    // names the file in messages; `namedAt` is where the mesh names it.
    void read(const std::string& path, const std::string& shownName, const SourcePosition& namedAt);

    // Null when no file read defines the name.
    const MtlMaterial* find(const std::string& name) const;

    // The files read, as "\"a.mtl\"" or "\"a.mtl\", \"b.mtl\"", for messages.
    std::string fileNames() const;

    // Reads MTL text as the file `shownName` (its textures are looked for
    // beside `path`).
    void readText(const std::string& text, const std::string& path, const std::string& shownName);

private:
    std::vector<MtlMaterial> materials;
    // Each name's latest definition in `materials`: a mesh may name as many
    // materials as its library defines, each looked up once.
    std::unordered_map<std::string, std::size_t> latest;
    std::vector<std::string> files;
    // Texture files read so far, by path: materials that name one file share it.
    std::vector<std::pair<std::string, std::shared_ptr<const Texture>>> textures;
    // The names messages refer to, alive as long as the library.
    std::vector<std::unique_ptr<std::string>> names;

    friend class MtlStatements;
};
