#include "scene/obj_reader.h"

#include <cctype>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "base/check.h"
#include "base/text_input.h"

namespace {

// A face corner's vertex index, 1-based once a relative index is counted
// back, and where the corner starts in the text: all a message needs should
// it name no vertex, in little room, as a mesh has many corners.
struct WrittenCorner {
    long long index;
    std::size_t offset;
};

// Walks the text statement by statement. A statement is a logical line: a
// backslash right before a line end joins the next line to it.
class ObjScanner {
public:
    ObjScanner(const std::string& text, const char* name) : text(text), name(name) {}

    bool atEnd() const { return pos >= text.size(); }

    // Where a word handed out by word() starts in the text.
    std::size_t offsetOf(std::string_view word) const { return static_cast<std::size_t>(word.data() - text.data()); }

    // The next word of the statement, or an empty one at its end (a line end,
    // a comment, the end of the file). `at` receives the word's position.
    std::string_view word(SourcePosition& at) {
        skipBlanks();
        at = position();
        const std::size_t start = pos;
        if (atEnd() || text[pos] == '\n' || text[pos] == '#') return {};
        while (!atEnd() && !isBlank(text[pos]) && text[pos] != '\n' && !atContinuation()) ++pos;
        return std::string_view(text).substr(start, pos - start);
    }

    // Skips what is left of the statement, comments included, and its line end.
    void endStatement() {
        SourcePosition unused;
        while (!word(unused).empty()) {
        }
        while (!atEnd() && text[pos] != '\n') ++pos;  // a comment
        if (!atEnd()) newLine();
    }

private:
    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

    // A backslash followed by the line end (LF or CRLF).
    bool atContinuation() const {
        if (text[pos] != '\\') return false;
        const std::size_t next = pos + 1 < text.size() && text[pos + 1] == '\r' ? pos + 2 : pos + 1;
        return next < text.size() && text[next] == '\n';
    }

    void skipBlanks() {
        while (!atEnd()) {
            if (isBlank(text[pos])) {
                ++pos;
            } else if (atContinuation()) {
                pos = text.find('\n', pos);
                newLine();
            } else {
                return;
            }
        }
    }

    void newLine() {
        ++pos;
        ++line;
        lineStart = pos;
    }

    SourcePosition position() const { return SourcePosition{name, line, static_cast<int>(pos - lineStart + 1)}; }

    const std::string& text;
    const char* name;
    std::size_t pos = 0;
    int line = 1;
    std::size_t lineStart = 0;
};

std::string quoted(std::string_view word) { return "\"" + std::string(word) + "\""; }

// A number as the C "%f" conversion reads it, filling the whole word. The
// word lies in a text that goes on with a character that ends every number.
bool parseFloat(std::string_view word, float& value) {
    char* end = nullptr;
    value = std::strtof(word.data(), &end);
    return end == word.data() + word.size();
}

// An optionally signed decimal integer filling the whole word; beyond the
// range of long long it saturates, which every range check then refuses.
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

// "a", "a/b", "a//c" or "a/b/c": the vertex index a, and b and c (unused)
// integers where given.
bool parseCorner(std::string_view word, long long& vertex) {
    const std::size_t slash = word.find('/');
    if (!parseInteger(word.substr(0, slash), vertex)) return false;
    if (slash == std::string_view::npos) return true;
    const std::string_view rest = word.substr(slash + 1);
    const std::size_t second = rest.find('/');
    long long unused;
    const std::string_view texture = rest.substr(0, second);
    if (!texture.empty() && !parseInteger(texture, unused)) return false;
    if (second == std::string_view::npos) return true;
    const std::string_view normal = rest.substr(second + 1);
    return normal.empty() || parseInteger(normal, unused);
}

// Reads the statements of one file: vertices, and faces as the corners they
// were written with.
class StatementReader {
public:
    StatementReader(const std::string& text, const char* name, std::vector<Vec3f>& vertices,
                    std::vector<WrittenCorner>& corners, std::vector<std::size_t>& faceStarts)
        : scanner(text, name), vertices(vertices), corners(corners), faceStarts(faceStarts) {
        while (!scanner.atEnd()) readStatement();
        faceStarts.push_back(corners.size());
    }

private:
    void readStatement() {
        SourcePosition at;
        const std::string_view keyword = scanner.word(at);
        if (keyword == "v") readVertex(at);
        if (keyword == "f") readFace(at);
        scanner.endStatement();
    }

    void readVertex(const SourcePosition& keywordAt) {
        float xyz[3] = {0, 0, 0};
        int coordinates = 0;
        SourcePosition at;
        for (std::string_view word = scanner.word(at); !word.empty(); word = scanner.word(at)) {
            float value;
            const bool isNumber = parseFloat(word, value);
            CHECK_INPUT(isNumber, at, "expected a number as coordinate of the vertex, found " + quoted(word));
            if (coordinates < 3) xyz[coordinates] = value;
            ++coordinates;
        }
        CHECK_INPUT(coordinates >= 3, keywordAt,
                    "a vertex needs three coordinates, found " + std::to_string(coordinates));
        vertices.emplace_back(xyz[0], xyz[1], xyz[2]);
    }

    void readFace(const SourcePosition& keywordAt) {
        faceStarts.push_back(corners.size());
        const long long verticesSoFar = static_cast<long long>(vertices.size());
        SourcePosition at;
        for (std::string_view word = scanner.word(at); !word.empty(); word = scanner.word(at)) {
            long long written = 0;
            const bool isCorner = parseCorner(word, written);
            CHECK_INPUT(isCorner, at, "expected a face corner (v, v/t, v//n or v/t/n with integers), found " + quoted(word));
            const long long index = written < 0 ? verticesSoFar + 1 + written : written;
            corners.push_back(WrittenCorner{index, scanner.offsetOf(word)});
        }
        const std::size_t cornerCount = corners.size() - faceStarts.back();
        CHECK_INPUT(cornerCount >= 3, keywordAt,
                    "a face needs at least three corners, found " + std::to_string(cornerCount));
    }

    ObjScanner scanner;
    std::vector<Vec3f>& vertices;
    std::vector<WrittenCorner>& corners;
    std::vector<std::size_t>& faceStarts;
};

// Says why the corner at `offset` of the text names no vertex.
void reportStrayCorner(const std::string& text, const char* name, std::size_t offset, long long vcount) {
    std::size_t end = offset;
    while (end < text.size() && text[end] != '/' && !std::isspace(static_cast<unsigned char>(text[end])) &&
           text[end] != '\\')
        ++end;
    const std::string_view word = std::string_view(text).substr(offset, end - offset);
    long long written = 0;
    parseInteger(word, written);
    const SourcePosition at = LineIndex(text).at(name, offset);
    const std::string shown(word);
    if (written == 0)
        at.report("vertex index 0 names no vertex: indices count from 1");
    else if (written < 0)
        at.report("relative vertex index " + shown + " reaches before the first vertex");
    else
        at.report("vertex index " + shown + " names no vertex: the file has " + std::to_string(vcount) + " vertices");
}

// Stops on a corner that names no vertex. The first three corners of a face
// have the checks of the plain subset's three indices.
void checkCorner(const WrittenCorner& corner, std::size_t cornerOfFace, long long vcount, const std::string& text,
                 const char* name) {
    static const char* const kChecks[] = {"f0 > 0 && f0 <= vcount", "f1 > 0 && f1 <= vcount",
                                          "f2 > 0 && f2 <= vcount", "corner > 0 && corner <= vcount"};
    if (corner.index > 0 && corner.index <= vcount) return;
    reportStrayCorner(text, name, corner.offset, vcount);
    check::fail(kChecks[cornerOfFace < 3 ? cornerOfFace : 3], __FILE__, __LINE__, __func__);
}

}  // namespace

struct ObjReader::Statements {
    std::string text;  // the file's, for the places of corners that name no vertex
    std::vector<Vec3f> vertices;
    std::vector<WrittenCorner> corners;
    std::vector<std::size_t> faceStarts;  // where each face's corners start, and the end of the last
};

ObjReader::ObjReader(const char* name, const SourcePosition& namedAt)
    : filename(name), statements(std::make_unique<Statements>()) {
    statements->text = readAllText(openInput(name, ".obj", "mesh", namedAt).get());
    StatementReader(statements->text, filename.c_str(), statements->vertices, statements->corners, statements->faceStarts);
    const std::vector<std::size_t>& starts = statements->faceStarts;
    for (std::size_t face = 0; face + 1 < starts.size(); ++face)
        triangleCount += static_cast<int>(starts[face + 1] - starts[face] - 2);
}

ObjReader::~ObjReader() = default;

int ObjReader::getVertexCount() const { return static_cast<int>(statements->vertices.size()); }

void ObjReader::readTriangles(const TriangleSink& addTriangle) const {
    const std::vector<Vec3f>& vertices = statements->vertices;
    const std::vector<WrittenCorner>& corners = statements->corners;
    const std::vector<std::size_t>& starts = statements->faceStarts;
    const long long vcount = static_cast<long long>(vertices.size());
    for (std::size_t face = 0; face + 1 < starts.size(); ++face) {
        const std::size_t first = starts[face];
        const std::size_t end = starts[face + 1];
        for (std::size_t k = first; k < end; ++k)
            checkCorner(corners[k], k - first, vcount, statements->text, filename.c_str());
        const auto vertex = [&](std::size_t k) -> const Vec3f& { return vertices[corners[k].index - 1]; };
        // The fan (1, k, k + 1) over the polygon.
        for (std::size_t k = first + 1; k + 1 < end; ++k) addTriangle(vertex(first), vertex(k), vertex(k + 1));
    }
}
