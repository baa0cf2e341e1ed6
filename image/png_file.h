#pragma once
// An image as an 8-bit RGB PNG, encoded by libpng: the pixels the TGA writer
// stores, clamped alike (ClampColorComponent) and the top row first, so the
// picture is the right way up. The file holds only the header, the pixel
// data and its end: no gamma, colour-space, profile, time or text chunk, and
// the compression and filter settings are fixed, so its bytes depend only on
// the pixels and the library's version.

#include <cstdio>

#include "image/image.h"

// Writes the whole PNG to `file` from its current position. A write that
// fails (a full disk, a file-size limit) stops the program with a check; the
// stream is left open for the caller, who owns it.
void WritePNG(const Image& image, FILE* file);
