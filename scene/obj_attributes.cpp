#include "scene/obj_attributes.h"

#include <climits>
#include <cstdlib>
#include <string_view>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// A number filling the whole word, as "%f" reads one (so "nan" and "inf"
// too: such a normal leaves its faces flat).
bool parseNumber(std::string_view word, float& value) {
    if (word.empty() || word.size() > 64) return false;
    const std::string copy(word);
    char* end = nullptr;
    value = std::strtof(copy.c_str(), &end);
    return end == copy.c_str() + copy.size();
}

// An optionally signed decimal integer filling the whole word; beyond the
// range of long long it saturates, which the range checks refuse.
bool parseInteger(std::string_view word, long long& value) {
    std::size_t i = 0;
    const bool negative = !word.empty() && word[0] == '-';
    if (!word.empty() && (word[0] == '-' || word[0] == '+')) i = 1;
    if (i == word.size()) return false;
    constexpr long long kSaturated = 1LL << 62;
    long long magnitude = 0;
    for (; i < word.size(); ++i) {
        if (word[i] < '0' || word[i] > '9') return false;
        magnitude = magnitude < kSaturated / 10 ? magnitude * 10 + (word[i] - '0') : kSaturated;
    }
    value = negative ? -magnitude : magnitude;
    return true;
}

struct Word {
    std::string_view text;
    std::size_t offset;
};

// The words of text[start, end); a '#' at the start of a word ends them.
std::vector<Word> wordsOf(const std::string& text, std::size_t start, std::size_t end) {
    std::vector<Word> words;
    for (std::size_t i = start; i < end;) {
        if (isBlank(text[i])) {
            ++i;
            continue;
        }
        if (text[i] == '#') break;
        const std::size_t from = i;
        while (i < end && !isBlank(text[i])) ++i;
        words.push_back(Word{std::string_view(text).substr(from, i - from), from});
    }
    return words;
}

// The texture and normal parts of the corner written at `offset` ("a",
// "a/b", "a//c", "a/b/c"); empty where not given.
struct CornerParts {
    Word texture{{}, 0};
    Word normal{{}, 0};
};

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

bool isLineEnd(const std::string& text, std::size_t i) {
    return text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'));
}

}  // namespace

void ObjAttributes::Numbers::put(std::size_t cornerNumber, std::int32_t value) {
    if (index.empty() && value < 0) return;
    index.resize(cornerNumber, -1);
    index.push_back(value);
}

SourcePosition ObjAttributes::positionOf(const std::string& text, std::size_t offset) const {
    int line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i)
        if (isLineEnd(text, i)) {
            ++line;
            lineStart = i + 1;
        }
    return SourcePosition{name, line, static_cast<int>(offset - lineStart + 1)};
}

void ObjAttributes::readStatement(const std::string& text, std::size_t start, std::size_t end) {
    const std::vector<Word> words = wordsOf(text, start, end);
    if (words.empty()) return;
    const std::string_view keyword = words[0].text;
    const auto numbers = [&](std::size_t required, float* values) {
        for (std::size_t i = 1; i < words.size() && i <= 3; ++i) {
            const bool read = parseNumber(words[i].text, values[i - 1]);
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
        Vec3f n(xyz[0], xyz[1], xyz[2]);
        n.Normalize();
        normals.push_back(n);
    } else if (keyword == "vt") {
        float uvw[3] = {0, 0, 0};
        numbers(1, uvw);
        coordinates.emplace_back(uvw[0], uvw[1]);
    } else if (keyword == "mtllib") {
        for (std::size_t i = 1; i < words.size(); ++i)
            libraryNames.push_back(Named{std::string(words[i].text), words[i].offset, {}});
    } else if (keyword == "usemtl" && words.size() > 1) {
        const std::size_t from = words[1].offset;
        const std::size_t to = words.back().offset + words.back().text.size();
        materialNames.push_back(Named{text.substr(from, to - from), from, {}});
    }
}

void ObjAttributes::faceStart() {
    if (!materialNames.empty()) {
        faceMaterials.resize(faces, -1);
        faceMaterials.push_back(static_cast<std::int32_t>(materialNames.size() - 1));
    }
    ++faces;
}

std::int32_t ObjAttributes::resolve(long long written, std::size_t count) {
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
    ++corners;
}

void ObjAttributes::finish(const std::string& text) {
    // Both lists are in file order: one walk over the text places them all.
    for (std::vector<Named>* list : {&libraryNames, &materialNames}) {
        int line = 1;
        std::size_t lineStart = 0, i = 0;
        for (Named& named : *list) {
            for (; i < named.offset; ++i)
                if (isLineEnd(text, i)) {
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

const ObjAttributes::Named* ObjAttributes::materialOf(std::size_t face) const {
    if (face >= faceMaterials.size() || faceMaterials[face] < 0) return nullptr;
    return &materialNames[static_cast<std::size_t>(faceMaterials[face])];
}

void ObjAttributes::fill(std::size_t c0, std::size_t c1, std::size_t c2, TriangleCorners& made) const {
    const std::size_t numbers[3] = {c0, c1, c2};
    made.hasNormals = true;
    made.hasCoordinates = true;
    for (int i = 0; i < 3; ++i) {
        std::int32_t n = normalNumbers.at(numbers[i]);
        std::int32_t t = coordinateNumbers.at(numbers[i]);
        if (n >= static_cast<long long>(normals.size())) n = -1;
        if (t >= static_cast<long long>(coordinates.size())) t = -1;
        made.hasNormals = made.hasNormals && n >= 0;
        made.hasCoordinates = made.hasCoordinates && t >= 0;
        if (n >= 0) made.normals[i] = normals[static_cast<std::size_t>(n)];
        if (t >= 0) made.coordinates[i] = coordinates[static_cast<std::size_t>(t)];
    }
}
