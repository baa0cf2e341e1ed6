#pragma once
// The preview's OpenGL copies of decoded textures: made on first use and
// kept for the rest of the run (several materials may share one image),
// known by the texture's serial.

#include <GL/gl.h>

class Texture;

// The texture's colours: mip-mapped, repeated in both directions like the
// traced lookup, and filtered linearly between texels and between levels.
GLuint colourTexture(const Texture& texture);
