#pragma once
// Reading textures: PNG (decoded by libpng), JPEG (by libjpeg) and
// uncompressed TGA (true colour or grey, either row order, by a reader of its
// own). Alpha is dropped; colour bytes are kept as stored. A texture whose
// header asks for more than Texture::MAX_SIDE texels along a side, or more
// than Texture::MAX_TEXELS in all, is refused before anything is allocated
// for it; below that, PNG and JPEG texels are kept as the rows are decoded,
// so a header that announces more texels than the file holds costs only the
// rows it holds before the decoder refuses it. Nothing here prints or stops: a refusal comes back as a sentence
// for the caller to report where the texture was named.

#include <memory>
#include <string>

#include "image/texture.h"

struct TextureRead {
    std::unique_ptr<Texture> texture;  // null when refused
    std::string error;                 // why, when refused
};

// The file's format is told by its first bytes (PNG, JPEG), else by the
// name's ".tga" suffix (any case).
TextureRead readTextureFile(const char* path);

// The same for bytes already in memory; `tgaName` says whether bytes of no
// known signature are read as TGA.
TextureRead decodeTexture(const std::string& bytes, bool tgaName);
