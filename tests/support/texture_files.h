#pragma once
// Writes small pictures for the texture tests: PNG through libpng, JPEG
// through libjpeg, TGA byte by byte. Pixels are given top row first, as the
// files store them (TGA can also be written bottom row first), each RGB.

#include <cstddef>
#include <cstdio>
// jpeglib.h uses size_t and FILE without including their headers.
#include <jpeglib.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace test_support {

using Texels = std::vector<unsigned char>;  // width * height * 3, top row first

// colorType: PNG_COLOR_TYPE_RGB, _RGB_ALPHA, _GRAY (the red bytes),
// _GRAY_ALPHA, _PALETTE (each distinct colour and alpha one entry, the alphas
// in a tRNS chunk where `alpha` is given); bitDepth 8 or 16. `alpha` holds
// width * height bytes, top row first; left empty, the alpha channel is 0
// everywhere.
inline void writePng(const std::filesystem::path& path, int width, int height, const Texels& rgb,
                     int colorType = PNG_COLOR_TYPE_RGB, int bitDepth = 8, bool interlaced = false,
                     const Texels& alpha = {}) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) throw std::runtime_error("cannot write " + path.string());
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) throw std::runtime_error("libpng failed writing " + path.string());
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, bitDepth, colorType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    std::vector<unsigned char> paletteAlpha;
    std::vector<std::vector<unsigned char>> rows(height);
    const int bytesPerSample = bitDepth / 8;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t texel = std::size_t(y) * width + x;
            const unsigned char* p = &rgb[texel * 3];
            const unsigned char a = alpha.empty() ? 0 : alpha[texel];
            std::vector<unsigned char> samples;
            if (colorType == PNG_COLOR_TYPE_PALETTE) {
                std::size_t entry = 0;
                while (entry < palette.size() &&
                       !(palette[entry].red == p[0] && palette[entry].green == p[1] && palette[entry].blue == p[2] &&
                         paletteAlpha[entry] == a))
                    ++entry;
                if (entry == palette.size()) {
                    palette.push_back(png_color{p[0], p[1], p[2]});
                    paletteAlpha.push_back(a);
                }
                samples = {static_cast<unsigned char>(entry)};
            } else if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
                samples = {p[0]};
                if (colorType == PNG_COLOR_TYPE_GRAY_ALPHA) samples.push_back(a);
            } else {
                samples = {p[0], p[1], p[2]};
                if (colorType == PNG_COLOR_TYPE_RGB_ALPHA) samples.push_back(a);
            }
            for (unsigned char s : samples)
                for (int b = 0; b < bytesPerSample; ++b) rows[y].push_back(s);  // 16 bits: s * 257
        }
    }
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette.data(), int(palette.size()));
    if (colorType == PNG_COLOR_TYPE_PALETTE && !alpha.empty())
        png_set_tRNS(png, info, paletteAlpha.data(), int(paletteAlpha.size()), nullptr);
    png_write_info(png, info);
    std::vector<png_bytep> pointers;
    for (auto& row : rows) pointers.push_back(row.data());
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

inline void writeJpeg(const std::filesystem::path& path, int width, int height, const Texels& rgb,
                      bool progressive = false) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) throw std::runtime_error("cannot write " + path.string());
    jpeg_compress_struct encoder;
    jpeg_error_mgr errors;
    encoder.err = jpeg_std_error(&errors);
    jpeg_create_compress(&encoder);
    jpeg_stdio_dest(&encoder, file);
    encoder.image_width = width;
    encoder.image_height = height;
    encoder.input_components = 3;
    encoder.in_color_space = JCS_RGB;
    jpeg_set_defaults(&encoder);
    jpeg_set_quality(&encoder, 100, TRUE);
    if (progressive) jpeg_simple_progression(&encoder);
    jpeg_start_compress(&encoder, TRUE);
    while (encoder.next_scanline < encoder.image_height) {
        JSAMPROW row = const_cast<unsigned char*>(&rgb[std::size_t(encoder.next_scanline) * width * 3]);
        jpeg_write_scanlines(&encoder, &row, 1);
    }
    jpeg_finish_compress(&encoder);
    jpeg_destroy_compress(&encoder);
    std::fclose(file);
}

// Uncompressed 24-bit TGA; bottomFirst stores the bottom row first (the
// format's default), otherwise the top row first (descriptor bit 5).
inline void writeTga(const std::filesystem::path& path, int width, int height, const Texels& rgb, bool bottomFirst) {
    std::string bytes(18, '\0');
    bytes[2] = 2;
    bytes[12] = char(width & 255);
    bytes[13] = char(width >> 8);
    bytes[14] = char(height & 255);
    bytes[15] = char(height >> 8);
    bytes[16] = 24;
    bytes[17] = bottomFirst ? 0 : 0x20;
    for (int row = 0; row < height; ++row) {
        const int y = bottomFirst ? height - 1 - row : row;
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = &rgb[(std::size_t(y) * width + x) * 3];
            bytes += char(p[2]);
            bytes += char(p[1]);
            bytes += char(p[0]);
        }
    }
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace test_support
