#include "image/image.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>
#include <utility>

#include "base/file_suffix.h"
#include "base/replaced_file.h"
#include "base/text_input.h"
#include "image/picture_file.h"
#include "image/png_file.h"

namespace {

// Null when the pixels do not fit in memory, so that the constructor can
// refuse them with a check instead of ending in an uncaught exception.
Vec3f* allocatePixels(int w, int h) {
    static_assert(std::is_trivially_copyable<Vec3f>::value && sizeof(Vec3f) == 3 * sizeof(float),
                  "a pixel is three floats, all zero when its bytes are");
    // At least one pixel's room, so that an empty image still owns a block.
    const std::size_t count = std::max<std::size_t>(std::size_t(w) * std::size_t(h), 1);
    return static_cast<Vec3f*>(std::calloc(count, sizeof(Vec3f)));
}

// The bytes left in a file from the current position on.
long long bytesLeft(FILE* file) {
    long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return 0;
    long end = std::ftell(file);
    std::fseek(file, here, SEEK_SET);
    return end < here ? 0 : end - here;
}

// A loader allocates the image its header announces only when the file holds
// its pixel bytes. A shorter file is read on, byte by byte, to the ReadByte
// check that refuses it, so a header that asks for gigabytes costs nothing.
void checkPixelBytesPresent(FILE* file, int width, int height) {
    if (width < 0 || height < 0) return;  // the constructor refuses those
    unsigned long long needed = 3ULL * unsigned(width) * unsigned(height);
    if (static_cast<unsigned long long>(bytesLeft(file)) >= needed) return;
    for (unsigned long long i = 0; i < needed; i++) ReadByte(file);
}

// Where a writer's own name came from: the name itself, as a whole file.
Image::NameSource nameItself(const char* filename) {
    return {SourcePosition{filename}, check::Program{}, "no image file name"};
}

// Every save first checks the name and its suffix (case-sensitive): a name
// that does not end in `suffix` is refused where `source` puts it, saying that
// it must end in `takes`.
void checkFileName(const char* filename, const char* suffix, const char* takes, const Image::NameSource& source) {
    CHECK_INPUT(filename != NULL, source.missingAt, source.missing);
    const char* ext = fileExtension(filename);
    const auto rule = [takes] { return std::string("an image file name must end in ") + takes; };
    if (!std::strcmp(suffix, ".ppm")) {
        CHECK_INPUT(!strcmp(ext,".ppm"), source.at, rule());
    } else if (!std::strcmp(suffix, ".png")) {
        CHECK_INPUT(!strcmp(ext,".png"), source.at, rule());
    } else {
        CHECK_INPUT(!strcmp(ext,".tga"), source.at, rule());
    }
}

// A writer called by its own name takes only its own suffix.
void checkWriterName(const char* filename, const char* suffix) {
    checkFileName(filename, suffix, (std::string("\"") + suffix + "\"").c_str(), nameItself(filename));
}

// The suffix of a picture name that one of the writers takes, else ".tga",
// whose check then refuses it.
const char* writerSuffix(const char* filename) {
    for (const char* suffix : {".png", ".ppm"})
        if (filename != NULL && endsWith(filename, suffix)) return suffix;
    return ".tga";
}

// The four header lines of a PPM are read with a line reader of at most 99
// characters; a line that cannot be read reads as empty.
void readHeaderLine(FILE* file, char (&line)[100]) {
    line[0] = '\0';
    if (std::fgets(line, sizeof line, file) == NULL) line[0] = '\0';
}

// Both file formats store the top row first, each row left to right. An image
// without pixels visits nothing, however many empty rows or columns it claims.
template <class Visit>
void inFileOrder(int width, int height, Visit visit) {
    if (width <= 0 || height <= 0) return;
    for (int y = height - 1; y >= 0; y--)
        for (int x = 0; x < width; x++) visit(x, y);
}

Vec3f colorOfBytes(unsigned char r, unsigned char g, unsigned char b) {
    return Vec3f(r / 255.0f, g / 255.0f, b / 255.0f);
}

}  // namespace

Image::Image(int w, int h) : width(w), height(h) {
    CHECK(w >= 0 && h >= 0);
    CHECK_LIMIT(static_cast<long long>(w) * h, MAX_PIXELS, "pixels");
    data.reset(allocatePixels(w, h));
    CHECK(data != nullptr);
}

Image::Image(Image&& other) noexcept
    : width(std::exchange(other.width, 0)), height(std::exchange(other.height, 0)), data(std::move(other.data)) {}

Image& Image::operator=(Image&& other) noexcept {
    width = std::exchange(other.width, 0);
    height = std::exchange(other.height, 0);
    data = std::move(other.data);
    return *this;
}

void Image::SetAllPixels(const Vec3f& color) {
    std::size_t count = std::size_t(width) * std::size_t(height);
    for (std::size_t i = 0; i < count; i++) data[i] = color;
}

unsigned char ClampColorComponent(float c) {
    float t = c * 255;
    if (!(t >= 0)) return 0;  // negative or NaN
    if (t > 255) return 255;
    return static_cast<unsigned char>(static_cast<int>(t));
}

void WriteByte(FILE* file, unsigned char b) {
    // Straight into the stream's buffer, unlocked: an image file is written
    // by one thread, and a locked call per byte costs more than the rest of
    // the write.
    std::size_t success = putc_unlocked(b, file) != EOF ? 1 : 0;
    CHECK(success == 1);
}

unsigned char ReadByte(FILE* file) {
    unsigned char b = 0;
    std::size_t success = std::fread(&b, 1, 1, file);
    CHECK(success == 1);
    return b;
}

// ---------------------------------------------------------------------------
// PPM

void Image::SavePPM(const char* filename) const {
    checkWriterName(filename, ".ppm");
    ReplacedFile output(filename);
    FILE* file = output.stream();
    std::fprintf(file, "P6\n");
    std::fprintf(file, "# Creator: Image::SavePPM()\n");
    std::fprintf(file, "%d %d\n", width, height);
    std::fprintf(file, "255\n");
    inFileOrder(width, height, [&](int x, int y) {
        const Vec3f& v = GetPixel(x, y);
        WriteByte(file, ClampColorComponent(v.r()));
        WriteByte(file, ClampColorComponent(v.g()));
        WriteByte(file, ClampColorComponent(v.b()));
    });
    output.commit();
}

std::unique_ptr<Image> Image::LoadPPM(const char* filename, const SourcePosition& namedAt) {
    CHECK(filename != NULL);
    const OwnedFile input = openInput(filename, ".ppm", "image", namedAt);
    FILE* file = input.get();
    char tmp[100];
    readHeaderLine(file, tmp);
    CHECK(strstr(tmp,"P6"));
    readHeaderLine(file, tmp);
    CHECK(tmp[0] == '#');
    readHeaderLine(file, tmp);
    int width = 0, height = 0;
    std::sscanf(tmp, "%d %d", &width, &height);
    readHeaderLine(file, tmp);
    CHECK(strstr(tmp,"255"));

    checkPixelBytesPresent(file, width, height);
    auto answer = std::make_unique<Image>(width, height);
    inFileOrder(width, height, [&](int x, int y) {
        unsigned char r = ReadByte(file);
        unsigned char g = ReadByte(file);
        unsigned char b = ReadByte(file);
        answer->SetPixel(x, y, colorOfBytes(r, g, b));
    });
    return answer;
}

// ---------------------------------------------------------------------------
// TGA

void Image::SaveTGA(const char* filename) const {
    checkWriterName(filename, ".tga");
    CHECK(width <= 65535 && height <= 65535);  // the header holds 16-bit sizes
    ReplacedFile output(filename);
    FILE* file = output.stream();
    // The 18-byte header: uncompressed true colour, 24 bits, top row first.
    for (int i = 0; i < 18; i++) {
        unsigned char byte = 0;
        if (i == 2) byte = 2;
        else if (i == 12) byte = width % 256;
        else if (i == 13) byte = width / 256;
        else if (i == 14) byte = height % 256;
        else if (i == 15) byte = height / 256;
        else if (i == 16) byte = 24;
        else if (i == 17) byte = 32;
        WriteByte(file, byte);
    }
    inFileOrder(width, height, [&](int x, int y) {
        const Vec3f& v = GetPixel(x, y);
        WriteByte(file, ClampColorComponent(v.b()));
        WriteByte(file, ClampColorComponent(v.g()));
        WriteByte(file, ClampColorComponent(v.r()));
    });
    output.commit();
}

// ---------------------------------------------------------------------------
// PNG

void Image::SavePNG(const char* filename) const {
    checkWriterName(filename, ".png");
    ReplacedFile output(filename);
    WritePNG(*this, output.stream());
    output.commit();
}

// ---------------------------------------------------------------------------
// Any of the three

void Image::SavePicture(const char* filename) const {
    const char* suffix = writerSuffix(filename);
    if (!std::strcmp(suffix, ".png")) {
        SavePNG(filename);
    } else if (!std::strcmp(suffix, ".ppm")) {
        SavePPM(filename);
    } else {
        SaveTGA(filename);
    }
}

void Image::CheckPictureName(const char* filename) { CheckPictureName(filename, nameItself(filename)); }

void Image::CheckPictureName(const char* filename, const NameSource& source) {
    checkFileName(filename, writerSuffix(filename), PICTURE_SUFFIXES, source);
    ReplacedFile probe(filename);  // removed again: creating it is the writer's test of the folder
}

std::unique_ptr<Image> Image::LoadTGA(const char* filename, const SourcePosition& namedAt) {
    CHECK(filename != NULL);
    const OwnedFile input = openInput(filename, ".tga", "image", namedAt);
    FILE* file = input.get();
    int width = 0, height = 0;
    for (int i = 0; i < 18; i++) {
        unsigned char tmp = ReadByte(file);
        if (i == 2) CHECK(tmp == 2);
        else if (i == 12) width += tmp;
        else if (i == 13) width += 256 * tmp;
        else if (i == 14) height += tmp;
        else if (i == 15) height += 256 * tmp;
        else if (i == 16) CHECK(tmp == 24);
        else if (i == 17) CHECK(tmp == 32);
        else CHECK(tmp == 0);
    }

    checkPixelBytesPresent(file, width, height);
    auto answer = std::make_unique<Image>(width, height);
    inFileOrder(width, height, [&](int x, int y) {
        unsigned char b = ReadByte(file);
        unsigned char g = ReadByte(file);
        unsigned char r = ReadByte(file);
        answer->SetPixel(x, y, colorOfBytes(r, g, b));
    });
    return answer;
}
