#include "scene/obj_attributes.h"

#include <algorithm>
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

// The words of the line from `start` to `end`, with their offsets; a '#'
// at the start of a word ends the line.
struct Word {
    std::string_view text;
    std::size_t offset;
};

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

}  // namespace

ObjAttributes::ObjAttributes(const std::string& text, const char* name) : text(text), name(name) {}

void ObjAttributes::readStatement(std::size_t start, std::size_t end) {
    const std::vector<Word> words = wordsOf(text, start, end);
    if (words.empty()) return;
    const std::string_view keyword = words[0].text;
    const auto numbers = [&](std::size_t wanted, std::size_t required, float* values) {
        for (std::size_t i = 1; i < words.size() && i <= wanted; ++i) {
            const bool read = parseNumber(words[i].text, values[i - 1]);
            CHECK_INPUT(read, positionOf(words[i].offset),
                        "expected a number, found \"" + std::string(words[i].text) + "\"");
        }
        CHECK_INPUT(words.size() > required, positionOf(words[0].offset),
                    "\"" + std::string(keyword) + "\" needs " + std::to_string(required) + " numbers, found " +
                        std::to_string(words.size() - 1));
    };
    if (keyword == "vn") {
        float xyz[3] = {0, 0, 0};
        numbers(3, 3, xyz);
        Vec3f n(xyz[0], xyz[1], xyz[2]);
        n.Normalize();
        normals.push_back(n);
        normalOffsets.push_back(start);
    } else if (keyword == "vt") {
        float uvw[3] = {0, 0, 0};
        numbers(3, 1, uvw);
        coordinates.emplace_back(uvw[0], uvw[1]);
        coordinateOffsets.push_back(start);
    } else if (keyword == "mtllib") {
        for (std::size_t i = 1; i < words.size(); ++i)
            libraryNames.push_back(Named{std::string(words[i].text), words[i].offset});
    } else if (keyword == "usemtl" && words.size() > 1) {
        const std::size_t from = words[1].offset;
        const std::size_t to = words.back().offset + words.back().text.size();
        materialNames.push_back(Named{text.substr(from, to - from), from});
    }
}

SourcePosition ObjAttributes::positionOf(std::size_t offset) const {
    if (lineStarts.empty()) {
        lineStarts.push_back(0);
        for (std::size_t i = 0; i < text.size(); ++i)
            if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
                lineStarts.push_back(i + 1);
    }
    const auto next = std::upper_bound(lineStarts.begin(), lineStarts.end(), offset);
    const std::size_t line = static_cast<std::size_t>(next - lineStarts.begin());
    return SourcePosition{name, static_cast<int>(line), static_cast<int>(offset - lineStarts[line - 1] + 1)};
}

const ObjAttributes::Named* ObjAttributes::materialAt(std::size_t offset) const {
    const auto after = std::upper_bound(materialNames.begin(), materialNames.end(), offset,
                                        [](std::size_t at, const Named& named) { return at < named.offset; });
    return after == materialNames.begin() ? nullptr : &*(after - 1);
}

int ObjAttributes::resolve(long long written, const std::vector<std::size_t>& offsets, std::size_t cornerOffset,
                           std::size_t numberOffset, const char* what) const {
    // A relative number counts back from the latest statement before the face.
    const long long before =
        static_cast<long long>(std::lower_bound(offsets.begin(), offsets.end(), cornerOffset) - offsets.begin());
    const long long index = written < 0 ? before + written : written - 1;
    const long long count = static_cast<long long>(offsets.size());
    CHECK_INPUT(index >= 0 && index < count, positionOf(numberOffset),
                written < 0 ? "relative " + std::string(what) + " number " + std::to_string(written) +
                                  " reaches before the first"
                            : std::string(what) + " number " + std::to_string(written) +
                                  " names none: the file has " + std::to_string(count));
    return static_cast<int>(index);
}

namespace {

// The parts of a corner word "a", "a/b", "a//c" or "a/b/c" after a: the
// texture number's and the normal number's text and offset (empty where
// not given).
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

}  // namespace

int ObjAttributes::normalOf(std::size_t cornerOffset) const {
    const Word part = partsAt(text, cornerOffset).normal;
    long long written = 0;
    if (part.text.empty() || !parseInteger(part.text, written)) return -1;
    return resolve(written, normalOffsets, cornerOffset, part.offset, "normal");
}

int ObjAttributes::coordinateOf(std::size_t cornerOffset) const {
    const Word part = partsAt(text, cornerOffset).texture;
    long long written = 0;
    if (part.text.empty() || !parseInteger(part.text, written)) return -1;
    return resolve(written, coordinateOffsets, cornerOffset, part.offset, "texture coordinate");
}

void ObjAttributes::fill(const std::size_t cornerOffsets[3], TriangleCorners& corners) const {
    int normal[3], coordinate[3];
    for (int i = 0; i < 3; ++i) {
        normal[i] = normalOf(cornerOffsets[i]);
        coordinate[i] = coordinateOf(cornerOffsets[i]);
    }
    corners.hasNormals = normal[0] >= 0 && normal[1] >= 0 && normal[2] >= 0;
    if (corners.hasNormals)
        for (int i = 0; i < 3; ++i) corners.normals[i] = normals[normal[i]];
    corners.hasCoordinates = coordinate[0] >= 0 && coordinate[1] >= 0 && coordinate[2] >= 0;
    if (corners.hasCoordinates)
        for (int i = 0; i < 3; ++i) corners.coordinates[i] = coordinates[coordinate[i]];
}
