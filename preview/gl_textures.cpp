#include "preview/gl_textures.h"

#include <GL/glu.h>

#include <cstdint>
#include <unordered_map>

#include "image/texture.h"

GLuint colourTexture(const Texture& texture) {
    static std::unordered_map<std::uint64_t, GLuint> made;  // by serial
    const auto found = made.find(texture.serial());
    if (found != made.end()) return found->second;
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    // Rows of three bytes are not padded to four.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The image's bottom row first, as OpenGL takes it for t = 0.
    gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGB, texture.width(), texture.height(), GL_RGB, GL_UNSIGNED_BYTE,
                      texture.rgbBytes());
    made.emplace(texture.serial(), name);
    return name;
}
