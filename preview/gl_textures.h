#pragma once
// The preview's OpenGL copies of decoded textures: made on first use and
// kept for the rest of the run (several materials may share one image),
// known by the texture's serial.

#include <GL/gl.h>

class Texture;

// The texture's colours: mip-mapped, repeated in both directions like the
// traced lookup, and filtered linearly between texels and between levels.
GLuint colourTexture(const Texture& texture);

// A cut-out face is drawn between these two: the texture's coverage
// (Texture::coverageByte) multiplies the fragment's alpha on the second
// texture unit, which takes the face's coordinates with
// glMultiTexCoord2f(GL_TEXTURE1, ...), and fragments whose alpha is below
// one half are not drawn, so what lies behind a hole shows through it, as
// in the traced image. endCutout() leaves the first unit active, the second
// off and the alpha test off: faces drawn after are drawn as before.
void beginCutout(const Texture& coverage);
void endCutout();
