#include "preview/gl_textures.h"

#include <GL/glu.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "geometry/triangle_corners.h"
#include "image/texture.h"

namespace {

// A mip-mapped, repeated, linearly filtered OpenGL texture of the texels
// texelsOf() gives (bottom row first, as OpenGL takes it for t = 0), kept
// in `made` by the texture's serial.
template <typename TexelsOf>
GLuint madeOnce(std::unordered_map<std::uint64_t, GLuint>& made, const Texture& texture, GLenum format,
                TexelsOf texelsOf) {
    const auto found = made.find(texture.serial());
    if (found != made.end()) return found->second;
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    // Rows of three bytes, or one, are not padded to four.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gluBuild2DMipmaps(GL_TEXTURE_2D, format, texture.width(), texture.height(), format, GL_UNSIGNED_BYTE,
                      texelsOf());
    made.emplace(texture.serial(), name);
    return name;
}

}  // namespace

GLuint colourTexture(const Texture& texture) {
    static std::unordered_map<std::uint64_t, GLuint> made;
    return madeOnce(made, texture, GL_RGB, [&texture] { return texture.rgbBytes(); });
}

void beginCutout(const Texture& coverage) {
    static std::unordered_map<std::uint64_t, GLuint> made;
    std::vector<unsigned char> bytes;  // alive until the texels are taken
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, madeOnce(made, coverage, GL_ALPHA, [&coverage, &bytes] {
        bytes.reserve(std::size_t(coverage.width()) * std::size_t(coverage.height()));
        for (int j = 0; j < coverage.height(); ++j)
            for (int i = 0; i < coverage.width(); ++i) bytes.push_back(coverage.coverageByte(i, j));
        return static_cast<const unsigned char*>(bytes.data());
    }));
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0);
    glAlphaFunc(GL_GEQUAL, TriangleCorners::kSolidCoverage);
    glEnable(GL_ALPHA_TEST);
}

void endCutout() {
    glDisable(GL_ALPHA_TEST);
    glActiveTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0);
}
