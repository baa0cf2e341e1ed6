#include "image/texture_file.h"

#include <algorithm>
#include <cctype>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
// jpeglib.h uses size_t and FILE without including their headers.
#include <jpeglib.h>
#include <png.h>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "base/text_input.h"

namespace {

// libjpeg's working memory for one picture (a progressive picture keeps all
// its coefficients); a picture that needs more is refused.
constexpr long kDecoderMemory = 512L << 20;

std::string sizeRefusal(unsigned long long width, unsigned long long height) {
    if (width > unsigned(Texture::MAX_SIDE) || height > unsigned(Texture::MAX_SIDE) ||
        double(width) * double(height) > Texture::MAX_TEXELS)
        return "it is " + std::to_string(width) + " x " + std::to_string(height) + " texels; at most " +
               std::to_string(Texture::MAX_SIDE) + " x " + std::to_string(Texture::MAX_SIDE) + " are accepted";
    if (width == 0 || height == 0) return "it holds no texels";
    return "";
}

std::vector<unsigned char> texelBytes(int width, int height) {
    return std::vector<unsigned char>(std::size_t(width) * std::size_t(height) * 3);
}

// Texel rows as a decoder hands them over, in a buffer that grows with the
// rows actually decoded (to at most the whole picture): a header that
// announces more texels than the file holds costs only the rows it does
// hold, and the decoder's own refusal names the texture.
class DecodedRows {
public:
    // The most the rows grow to, once the picture's header is read.
    void expect(std::size_t mostBytes) { most = mostBytes; }

    // Room for the next row of `rowBytes`, for the decoder to fill.
    unsigned char* next(std::size_t rowBytes) {
        const std::size_t needed = bytes.size() + rowBytes;
        if (needed > bytes.capacity()) bytes.reserve(std::max(needed, std::min(most, 2 * bytes.capacity())));
        bytes.resize(needed);
        return &bytes[needed - rowBytes];
    }

    // Keeps only the first `keptBytes` of the row last given.
    void keep(std::size_t rowBytes, std::size_t keptBytes) { bytes.resize(bytes.size() - (rowBytes - keptBytes)); }

    // The rows as given, `width` texels each, turned bottom row first.
    std::vector<unsigned char> bottomFirst(int width, int height) {
        const std::size_t row = std::size_t(width) * 3;
        for (std::size_t top = 0, bottom = std::size_t(height) - 1; top < bottom; ++top, --bottom)
            std::swap_ranges(&bytes[top * row], &bytes[top * row] + row, &bytes[bottom * row]);
        return std::move(bytes);
    }

    const std::vector<unsigned char>& all() const { return bytes; }

private:
    std::size_t most = 0;
    std::vector<unsigned char> bytes;
};

TextureRead refused(std::string why) { return TextureRead{nullptr, std::move(why)}; }

TextureRead made(int width, int height, std::vector<unsigned char> rgb) {
    return TextureRead{std::make_unique<Texture>(width, height, std::move(rgb)), ""};
}

// --- PNG -------------------------------------------------------------------

struct PngSource {
    const unsigned char* data;
    std::size_t size;
    std::size_t at;
    char message[200];
};

void pngRead(png_structp png, png_bytep out, png_size_t length) {
    PngSource* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (length > source->size - source->at) png_error(png, "the file ends inside the picture");
    std::memcpy(out, source->data + source->at, length);
    source->at += length;
}

void pngError(png_structp png, png_const_charp message) {
    PngSource* source = static_cast<PngSource*>(png_get_error_ptr(png));
    std::snprintf(source->message, sizeof source->message, "%s", message);
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

// The seven passes of an interlaced picture, each a smaller picture of its
// own (some empty), read in turn: `visit(pass, columns, rows)`.
template <class Visit>
void forEachPass(png_uint_32 width, png_uint_32 height, Visit visit) {
    for (int pass = 0; pass < 7; ++pass) {
        const png_uint_32 columns = PNG_PASS_COLS(width, pass), rows = PNG_PASS_ROWS(height, pass);
        if (columns > 0 && rows > 0) visit(pass, columns, rows);
    }
}

// The passes' texels, as read one after the other, put in their places.
std::vector<unsigned char> deinterlaced(const std::vector<unsigned char>& passes, int width, int height) {
    std::vector<unsigned char> rgb = texelBytes(width, height);
    const unsigned char* from = passes.data();
    forEachPass(png_uint_32(width), png_uint_32(height), [&](int pass, png_uint_32 columns, png_uint_32 rows) {
        for (png_uint_32 r = 0; r < rows; ++r) {
            const std::size_t y = std::size_t(height) - 1 - PNG_ROW_FROM_PASS_ROW(r, pass);  // bottom row first
            for (png_uint_32 c = 0; c < columns; ++c, from += 3)
                std::memcpy(&rgb[(y * std::size_t(width) + PNG_COL_FROM_PASS_COL(c, pass)) * 3], from, 3);
        }
    });
    return rgb;
}

// Only plain data lives across the jump: the texels belong to the caller.
// Sets message (empty on success), width, height and whether the rows are
// the passes of an interlaced picture.
void decodePng(PngSource& source, DecodedRows& texels, int& width, int& height, bool& interlaced,
               std::string& message) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, pngError, pngWarning);
    if (png == nullptr) {
        message = "the PNG decoder cannot start";
        return;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        message = info == nullptr ? "the PNG decoder cannot start" : std::string("PNG: ") + source.message;
        png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
        return;
    }
    png_set_read_fn(png, &source, pngRead);
    png_set_user_limits(png, Texture::MAX_SIDE, Texture::MAX_SIDE);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info);
    const png_uint_32 h = png_get_image_height(png, info);
    message = sizeRefusal(w, h);
    if (message.empty()) {
        png_set_expand(png);  // palette and low-bit grey to 8 bits, tRNS to alpha
        png_set_strip_16(png);
        png_set_strip_alpha(png);
        png_set_gray_to_rgb(png);
        png_read_update_info(png, info);
        width = int(w);
        height = int(h);
        interlaced = png_get_interlace_type(png, info) == PNG_INTERLACE_ADAM7;
        // Row after row as the file gives them: the picture's top row first,
        // or the rows of each pass in turn. libpng fills a whole row's width
        // even for a pass's shorter rows, so each gets that room at first.
        const std::size_t rowBytes = std::size_t(w) * 3;
        texels.expect(rowBytes * h + (interlaced ? rowBytes : 0));
        if (interlaced)
            forEachPass(w, h, [&](int, png_uint_32 columns, png_uint_32 rows) {
                for (png_uint_32 r = 0; r < rows; ++r) {
                    png_read_row(png, texels.next(rowBytes), nullptr);
                    texels.keep(rowBytes, std::size_t(columns) * 3);
                }
            });
        else
            for (png_uint_32 y = 0; y < h; ++y) png_read_row(png, texels.next(rowBytes), nullptr);
        png_read_end(png, nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
}

TextureRead readPng(const std::string& bytes) {
    PngSource source{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0, ""};
    int width = 0, height = 0;
    bool interlaced = false;
    std::string message;
    DecodedRows texels;
    decodePng(source, texels, width, height, interlaced, message);
    if (!message.empty()) return refused(message);
    if (interlaced) return made(width, height, deinterlaced(texels.all(), width, height));
    return made(width, height, texels.bottomFirst(width, height));
}

// --- JPEG ------------------------------------------------------------------

struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void jpegFail(j_common_ptr decoder) {
    JpegErrors* errors = reinterpret_cast<JpegErrors*>(decoder->err);
    (*decoder->err->format_message)(decoder, errors->message);
    std::longjmp(errors->jump, 1);
}

// A warning means damaged data (a truncated file, a corrupt segment), which
// libjpeg would otherwise paper over: it refuses the picture too.
void jpegMessage(j_common_ptr decoder, int level) {
    if (level < 0) jpegFail(decoder);
}

void decodeJpeg(const std::string& bytes, DecodedRows& texels, int& width, int& height, std::string& message) {
    jpeg_decompress_struct decoder;
    JpegErrors errors;
    decoder.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegFail;
    errors.manager.emit_message = jpegMessage;
    errors.message[0] = '\0';
    if (setjmp(errors.jump)) {
        message = std::string("JPEG: ") + errors.message;
        jpeg_destroy_decompress(&decoder);
        return;
    }
    jpeg_create_decompress(&decoder);
    decoder.mem->max_memory_to_use = kDecoderMemory;
    jpeg_mem_src(&decoder, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&decoder, TRUE);
    message = sizeRefusal(decoder.image_width, decoder.image_height);
    if (message.empty()) {
        decoder.out_color_space = JCS_RGB;
        jpeg_start_decompress(&decoder);
        width = int(decoder.output_width);
        height = int(decoder.output_height);
        texels.expect(std::size_t(width) * std::size_t(height) * 3);
        // The picture's top row first.
        while (decoder.output_scanline < decoder.output_height) {
            JSAMPROW row = texels.next(std::size_t(width) * 3);
            jpeg_read_scanlines(&decoder, &row, 1);
        }
        jpeg_finish_decompress(&decoder);
    }
    jpeg_destroy_decompress(&decoder);
}

TextureRead readJpeg(const std::string& bytes) {
    DecodedRows texels;
    int width = 0, height = 0;
    std::string message;
    decodeJpeg(bytes, texels, width, height, message);
    if (!message.empty()) return refused(message);
    return made(width, height, texels.bottomFirst(width, height));
}

// --- TGA -------------------------------------------------------------------

// Uncompressed true colour (type 2, 24 or 32 bits, blue green red [alpha])
// or grey (type 3, 8 bits), without a colour map. Bit 5 of the descriptor
// puts the top row first, bit 4 the rightmost texel of each row first.
TextureRead readTga(const std::string& bytes) {
    if (bytes.size() < 18) return refused("TGA: the file ends inside its 18-byte header");
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned idLength = byte(0);
    const unsigned mapType = byte(1);
    const unsigned type = byte(2);
    const unsigned w = byte(12) | byte(13) << 8;
    const unsigned h = byte(14) | byte(15) << 8;
    const unsigned bits = byte(16);
    const unsigned descriptor = byte(17);
    if (mapType != 0 || !((type == 2 && (bits == 24 || bits == 32)) || (type == 3 && bits == 8)))
        return refused("TGA: only uncompressed 24- or 32-bit colour and 8-bit grey pictures are read (type " +
                       std::to_string(type) + ", " + std::to_string(bits) + " bits" +
                       (mapType != 0 ? ", with a colour map)" : ")"));
    const std::string tooBig = sizeRefusal(w, h);
    if (!tooBig.empty()) return refused("TGA: " + tooBig);
    const std::size_t stride = bits / 8;
    const std::size_t start = 18 + idLength;
    if (bytes.size() < start || (bytes.size() - start) / stride / w < h)
        return refused("TGA: the file ends inside the picture");
    const bool topFirst = descriptor & 0x20;
    const bool rightFirst = descriptor & 0x10;
    std::vector<unsigned char> rgb = texelBytes(int(w), int(h));
    for (unsigned row = 0; row < h; ++row) {
        const unsigned j = topFirst ? h - 1 - row : row;
        for (unsigned column = 0; column < w; ++column) {
            const unsigned i = rightFirst ? w - 1 - column : column;
            const std::size_t from = start + (std::size_t(row) * w + column) * stride;
            unsigned char* to = &rgb[(std::size_t(j) * w + i) * 3];
            if (stride == 1) {
                to[0] = to[1] = to[2] = byte(from);
            } else {
                to[0] = byte(from + 2);
                to[1] = byte(from + 1);
                to[2] = byte(from);
            }
        }
    }
    return made(int(w), int(h), std::move(rgb));
}

bool startsWith(const std::string& bytes, const char* signature, std::size_t length) {
    return bytes.size() >= length && std::memcmp(bytes.data(), signature, length) == 0;
}

bool hasTgaSuffix(const char* path) {
    const std::size_t length = std::strlen(path);
    if (length < 4) return false;
    const char* suffix = path + length - 4;
    return suffix[0] == '.' && std::tolower(static_cast<unsigned char>(suffix[1])) == 't' &&
           std::tolower(static_cast<unsigned char>(suffix[2])) == 'g' &&
           std::tolower(static_cast<unsigned char>(suffix[3])) == 'a';
}

}  // namespace

TextureRead decodeTexture(const std::string& bytes, bool tgaName) {
    if (startsWith(bytes, "\x89PNG\r\n\x1a\n", 8)) return readPng(bytes);
    if (startsWith(bytes, "\xFF\xD8\xFF", 3)) return readJpeg(bytes);
    if (tgaName) return readTga(bytes);
    return refused("it is not a PNG, JPEG or TGA picture");
}

TextureRead readTextureFile(const char* path) {
    OpenedInput opened = tryOpenInput(path, nullptr, "texture");
    if (opened.file == nullptr) return refused(opened.refusal);
    std::string bytes;
    char chunk[1 << 16];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, opened.file.get())) > 0;) bytes.append(chunk, got);
    if (std::ferror(opened.file.get())) return refused("it cannot be read");
    return decodeTexture(bytes, hasTgaSuffix(path));
}
