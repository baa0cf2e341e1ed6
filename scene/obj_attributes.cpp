/*
 * Collects what an OBJ scan reports about normals, texture coordinates, materials and smoothing,
 * and answers for it by corner or face number. The scan's calls must come in file order: the
 * running counts number the corners and faces, and the list lengths at that moment resolve
 * negative references. A reference beyond its list is kept as it is and turned away only by the
 * lookups, when the lists are complete. Once the scan is over, finish turns byte offsets into
 * lines and columns, which messages about the named statements need.
 */
#include "scene/obj_attributes.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string_view>

#include "base/text_input.h"
#include "scene/statement_words.h"

namespace {

using statement_words::isBlank;
using statement_words::parseFloat;
using statement_words::parseInteger;
using statement_words::Word;
using statement_words::wordsOf;

// The texture and normal parts of the corner written at `offset` ("a",
// "a/b", "a//c", "a/b/c"); empty where not given.
struct CornerParts {
    Word texture{{}, 0};
    Word normal{{}, 0};
};

// With "7/2/5" at offset 10 the texture part is "2" at 12 and the normal part "5" at 14; "7//5"
// leaves the texture part empty.
CornerParts partsAt(const std::string& text, std::size_t offset) {
    std::size_t end = offset;
    while (end < text.size() && !isBlank(text[end]) && text[end] != '\n' && text[end] != '#') ++end;
    const std::string_view word = std::string_view(text).substr(offset, end - offset);
    CornerParts parts;
    const std::size_t slash = word.find('/');
    if (slash == std::string_view::npos) return parts;
    const std::size_t second = word.find('/', slash + 1);
    const std::size_t textureEnd = second == std::string_view::npos ? word.size() : second;
    parts.texture = Word{word.substr(slash + 1, textureEnd - slash - 1), offset + slash + 1};
    if (second != std::string_view::npos) parts.normal = Word{word.substr(second + 1), offset + second + 1};
    return parts;
}

// The unit vector along (x, y, z). The components are first scaled by a
// power of two, exactly, so that the largest lies in [0.5, 1): the squares
// in the length then neither overflow nor vanish (a normal written as
// (3, 0, 4) times 2^-140 or 2^100 is (0.6, 0, 0.8)), and a vector whose
// squares fitted before normalises to the same bits. A zero vector, or one
// with a component that is not finite, is left as Normalize leaves it.
Vec3f unitVector(float x, float y, float z) {
    // frexp leaves the exponent unspecified for an infinity or a NaN, so these skip the scaling.
    if (std::isfinite(x) && std::isfinite(y) && std::isfinite(z)) {
        const float largest = std::max({std::fabs(x), std::fabs(y), std::fabs(z)});
        int exponent = 0;
        // For (3, 0, 4) the largest is 4 = 0.5 * 2^3, so the vector becomes (0.375, 0, 0.5). Zero
        // gives exponent 0 and stays zero.
        std::frexp(largest, &exponent);
        x = std::ldexp(x, -exponent);
        y = std::ldexp(y, -exponent);
        z = std::ldexp(z, -exponent);
    }
    Vec3f unit(x, y, z);
    unit.Normalize();
    return unit;
}

}  // namespace

// If corners 0 to 2 give nothing and corner 3 gives 5, the list becomes -1, -1, -1, 5. Corner
// numbers must rise from call to call, or the resize would cut off entries already stored.
void ObjAttributes::Numbers::put(std::size_t cornerNumber, std::int32_t value) {
    if (index.empty() && value < 0) return;
    index.resize(cornerNumber, -1);
    index.push_back(value);
}

SourcePosition ObjAttributes::positionOf(const std::string& text, std::size_t offset) const {
    return LineIndex(text).at(name, offset);
}

void ObjAttributes::readStatement(const std::string& text, std::size_t start, std::size_t end) {
    const std::vector<Word> words = wordsOf(text, start, end);
    if (words.empty()) return;
    const std::string_view keyword = words[0].text;
    // Reads at most three values, optional ones included, so a bad third number of a "vt" is
    // reported although it is not kept. Values not written stay 0, and words after the third are
    // ignored.
    const auto numbers = [&](std::size_t required, float* values) {
        for (std::size_t i = 1; i < words.size() && i <= 3; ++i) {
            const bool read = parseFloat(words[i].text, values[i - 1]);
            CHECK_INPUT(read, positionOf(text, words[i].offset),
                        "expected a number, found \"" + std::string(words[i].text) + "\"");
        }
        CHECK_INPUT(words.size() > required, positionOf(text, words[0].offset),
                    "\"" + std::string(keyword) + "\" needs " + std::to_string(required) + " numbers, found " +
                        std::to_string(words.size() - 1));
    };
    if (keyword == "vn") {
        float xyz[3] = {0, 0, 0};
        numbers(3, xyz);
        // A zero vector is stored too: leaving it out would shift the number of each later normal.
        normals.push_back(unitVector(xyz[0], xyz[1], xyz[2]));
    } else if (keyword == "vt") {
        float uvw[3] = {0, 0, 0};
        numbers(1, uvw);
        coordinates.emplace_back(uvw[0], uvw[1]);
    } else if (keyword == "mtllib") {
        for (std::size_t i = 1; i < words.size(); ++i)
            libraryNames.push_back(Named{std::string(words[i].text), words[i].offset, {}});
    } else if (keyword == "usemtl" && words.size() > 1) {
        // A "usemtl" without a name is passed over, so the material before it stays in force.
        materialNames.push_back(Named{std::string(statement_words::wordsFrom(text, words, 1)), words[1].offset, {}});
    } else if (keyword == "s") {
        // A bare "s" is kept with an empty name and placed at its keyword, so that a message can
        // still point at it.
        const std::size_t at = words.size() > 1 ? words[1].offset : words[0].offset;
        smoothingNames.push_back(Named{std::string(statement_words::wordsFrom(text, words, 1)), at, {}});
        // The count of faces so far is the number of the next face. These entries run parallel to
        // smoothingNames and never decrease, which the binary search in smoothingOf relies on.
        smoothingFrom.push_back(faces);
    }
}

void ObjAttributes::faceStart() {
    if (!materialNames.empty()) {
        // Faces before the first "usemtl" are filled in as -1: after two of them, the third face
        // makes the list -1, -1, 0.
        faceMaterials.resize(faces, -1);
        faceMaterials.push_back(static_cast<std::int32_t>(materialNames.size() - 1));
    }
    ++faces;
}

std::int32_t ObjAttributes::resolve(long long written, std::size_t count) {
    // With 5 entries so far, 1 gives 0, -1 gives 4 and -5 gives 0, while -6 gives -1 and so names
    // none.
    const long long index = written < 0 ? static_cast<long long>(count) + written : written - 1;
    if (written == 0 || index < 0) return -1;
    // Perhaps beyond what is read so far: looked at once the whole file is read.
    return index < INT32_MAX ? static_cast<std::int32_t>(index) : INT32_MAX;
}

void ObjAttributes::corner(const std::string& text, std::size_t offset) {
    const CornerParts parts = partsAt(text, offset);
    long long written = 0;
    if (!parts.normal.text.empty() && parseInteger(parts.normal.text, written))
        normalNumbers.put(corners, resolve(written, normals.size()));
    if (!parts.texture.text.empty() && parseInteger(parts.texture.text, written))
        coordinateNumbers.put(corners, resolve(written, coordinates.size()));
    // Counts corners without numbers too, to keep step with the caller's corner numbers. The gap
    // they leave is filled by a later put, or read as -1 past the list's end.
    ++corners;
}

void ObjAttributes::finish(const std::string& text) {
    // Each list is in file order: one walk over the text places it.
    for (std::vector<Named>* list : {&libraryNames, &materialNames, &smoothingNames}) {
        int line = 1;
        std::size_t lineStart = 0, i = 0;
        for (Named& named : *list) {
            for (; i < named.offset; ++i)
                if (endsLine(text, i)) {
                    ++line;
                    lineStart = i + 1;
                }
            named.at = SourcePosition{name, line, static_cast<int>(named.offset - lineStart + 1)};
        }
    }
    normalNumbers.index.shrink_to_fit();
    coordinateNumbers.index.shrink_to_fit();
    faceMaterials.shrink_to_fit();
}

// The pointer leads into materialNames, so reading a further statement may invalidate it.
const ObjAttributes::Named* ObjAttributes::materialOf(std::size_t face) const {
    if (face >= faceMaterials.size() || faceMaterials[face] < 0) return nullptr;
    return &materialNames[static_cast<std::size_t>(faceMaterials[face])];
}

const ObjAttributes::Named* ObjAttributes::smoothingOf(std::size_t face) const {
    // The last statement read before the face.
    const auto after = std::upper_bound(smoothingFrom.begin(), smoothingFrom.end(), face);
    if (after == smoothingFrom.begin()) return nullptr;
    // With first faces 0, 4, 4, face 3 takes statement 0 and face 4 takes statement 2, the later
    // of the two before it.
    return &smoothingNames[static_cast<std::size_t>(after - smoothingFrom.begin()) - 1];
}

const Vec3f* ObjAttributes::writtenNormal(std::size_t corner) const {
    const std::int32_t n = normalOf(corner);
    return n >= 0 ? &normals[static_cast<std::size_t>(n)] : nullptr;
}

std::int32_t ObjAttributes::normalOf(std::size_t corner) const {
    const std::int32_t n = normalNumbers.at(corner);
    // The list is complete by now, so a number still beyond it names no normal; -1 passes through
    // unchanged.
    return n < static_cast<long long>(normals.size()) ? n : -1;
}

std::int32_t ObjAttributes::coordinatesOf(std::size_t corner) const {
    const std::int32_t t = coordinateNumbers.at(corner);
    return t < static_cast<long long>(coordinates.size()) ? t : -1;
}

// One corner without a usable normal clears the flag for the whole face, and coordinates are
// judged separately. An empty range would report both as given.
ObjAttributes::FaceGives ObjAttributes::faceGives(std::size_t first, std::size_t end) const {
    FaceGives gives{true, true};
    for (std::size_t corner = first; corner < end; ++corner) {
        gives.normals = gives.normals && normalOf(corner) >= 0;
        gives.coordinates = gives.coordinates && coordinatesOf(corner) >= 0;
    }
    return gives;
}

// The flags must come from faceGives over the face holding these three corners: the lookups below
// are not checked again, and a -1 would index far outside the list. Arrays whose flag is false are
// left as the caller passed them.
void ObjAttributes::fill(std::size_t c0, std::size_t c1, std::size_t c2, const FaceGives& face,
                         TriangleCorners& made) const {
    const std::size_t numbers[3] = {c0, c1, c2};
    made.hasNormals = face.normals;
    made.hasCoordinates = face.coordinates;
    for (int i = 0; i < 3; ++i) {
        if (face.normals) made.normals[i] = normals[static_cast<std::size_t>(normalOf(numbers[i]))];
        if (face.coordinates) made.coordinates[i] = coordinates[static_cast<std::size_t>(coordinatesOf(numbers[i]))];
    }
}
