#include "scene/obj_reader.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <array>
#include <memory>
#include <optional>

#include "base/check.h"
#include "base/memory_limit.h"
#include "base/out_of_memory.h"
#include "base/text_input.h"
#include "geometry/Triangle.h"
#include "scene/obj_attributes.h"
#include "scene/smoothing_groups.h"
#include "scene/statement_words.h"

namespace {

// What a scan of the text finds, in file order.
class ObjSink {
public:
    virtual void vertex(const Vec3f& point) = 0;
    virtual void faceStart() = 0;
    // A face corner: its vertex index as written (negative: counted back from
    // the latest vertex) and where it starts in the text.
    virtual void corner(long long written, std::size_t offset) = 0;
    // A line that holds no record (a comment, "vn", "usemtl", ...): text[start, end).
    virtual void statement(std::size_t start, std::size_t end) = 0;

protected:
    ~ObjSink() = default;
};

// White space as the C conversions skip it, line ends included.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Control characters other than white space (a NUL, an escape, DEL): they
// belong to no word and start nothing.
bool isControl(char c) { return (static_cast<unsigned char>(c) < 0x20 && !isSpace(c)) || c == 0x7f; }

// Whether text[start, end) holds a character the plain subset's reader
// takes for the start of a record.
bool holdsRecordStart(const std::string& text, std::size_t start, std::size_t end) {
    for (std::size_t i = start; i < end; ++i) {
        if (text[i] == 'v' || text[i] == 'f') return true;
    }
    return false;
}

// Whether `number` is `word` (lower case), signed or not, in either case.
bool isWord(const std::string& number, const char* word) {
    std::size_t i = number[0] == '+' || number[0] == '-' ? 1 : 0;
    for (; *word != '\0'; ++word, ++i) {
        if (i >= number.size() || (number[i] | 0x20) != *word) return false;
    }
    return i == number.size();
}

// Whether "%f", at the text where strtof read `number` and stopped before
// `next`, would fail to convert: it reads on through a prefix of a longer
// form that does not complete ("0x" without hexadecimal digits, "inf"
// before a partial "infinity"). Where it reads on and converts ("1e+"), it
// gives strtof's value.
bool scanfFailsOn(const std::string& number, char next) {
    const char lower = static_cast<char>(next | 0x20);
    return (lower == 'x' && isWord(number, "0")) || (lower == 'i' && isWord(number, "inf"));
}

// Scans an OBJ text as a character-by-character reader with "%f" and "%d"
// reads it, and reads every line that does not begin with a record as a
// statement of its own:
// - at the start of a line, its first word decides: "v" or "f", alone or
//   touching its first number, starts a record; anything else (a comment,
//   vt, vn, usemtl, ...) makes the line one statement, skipped whole, so the
//   "f" of "usemtl leaf" starts no face;
// - from a record on, every 'v' or 'f' that is not part of a number starts a
//   record, whose three numbers are read across line ends; the scan goes on
//   right after its last number, and '#' starts a comment to the line end;
//   any other character starts nothing;
// - integers on the line after a face's third corner are further corners,
//   numbers on the line after a vertex's third coordinate are dropped.
// Line ends are LF, CRLF and a lone CR; a backslash right before a line end
// joins the next line to the current one.
//
// It also tells whether the plain subset's reader, which takes every 'v' and
// 'f' for a record and reads "%f %f %f" or "%d %d %d" after it, would have read
// the same records from the text: not so where a line it skips, or a comment
// after a record, holds a 'v' or an 'f' (vt, vn, usemtl, "g leaf", ...), where a
// face has other than three corners or a corner other than a positive index,
// where a vertex follows a face (which that reader refuses), where a number
// runs over a continued line, where a number dropped after a vertex holds a
// 'v' or an 'f' ("inf"), or where "%f" would fail on a coordinate.
class ObjScanner {
public:
    ObjScanner(const std::string& text, const char* name, ObjSink& sink) : text(text), name(name), sink(sink) {}

    void scan() {
        while (!atEnd()) readLine();
    }

    // Whether the plain subset's reader would read the same vertices and
    // faces, in the same order, and nothing else.
    bool readsAsPlainSubset() const { return plainReading; }

    // Where byte `offset` of the text lies.
    SourcePosition positionOf(std::size_t offset) const { return LineIndex(text).at(name, offset); }

private:
    bool atEnd() const { return pos >= text.size(); }

    bool isLineEnd(std::size_t at) const { return endsLine(text, at); }

    // The end of a backslash and the line end right after it, or `at` itself.
    std::size_t afterContinuation(std::size_t at) const {
        if (at >= text.size() || text[at] != '\\') return at;
        std::size_t next = at + 1;
        if (next < text.size() && text[next] == '\r' && next + 1 < text.size() && text[next + 1] == '\n') ++next;
        return next < text.size() && (text[next] == '\n' || text[next] == '\r') ? next + 1 : at;
    }

    // What "%f" and "%d" skip before their number; a continued line, which
    // the plain subset's reader does not skip, is passed over too.
    void skipWhiteSpace() {
        while (!atEnd()) {
            if (isSpace(text[pos])) {
                ++pos;
            } else {
                const std::size_t next = afterContinuation(pos);
                if (next == pos) return;
                plainReading = false;
                pos = next;
            }
        }
    }

    // Blanks that keep to the line (a CRLF's CR among them); whether there were any.
    bool skipBlanks() {
        const std::size_t start = pos;
        while (!atEnd()) {
            if (isSpace(text[pos]) && !isLineEnd(pos)) {
                ++pos;
            } else {
                const std::size_t next = afterContinuation(pos);
                if (next == pos) break;
                pos = next;
            }
        }
        return pos != start;
    }

    void readLine() {
        while (!atEnd() && !isLineEnd(pos) && (isSpace(text[pos]) || isControl(text[pos]))) ++pos;
        const std::size_t next = afterContinuation(pos);
        if (next != pos) {
            pos = next;
            return;
        }
        if (startsRecord()) {
            readRecords();
        } else {
            skipStatement();
        }
    }

    // "v" or "f" as a word of its own or touching its first number.
    bool startsRecord() const {
        if (atEnd() || (text[pos] != 'v' && text[pos] != 'f')) return false;
        const std::size_t next = pos + 1;
        if (next == text.size()) return true;
        const char c = text[next];
        return isSpace(c) || afterContinuation(next) != next || isDigit(c) || c == '+' || c == '-' ||
               (text[pos] == 'v' && c == '.');
    }

    // Records, read as the plain reader reads them, to the end of the line
    // the scan reaches.
    void readRecords() {
        while (!atEnd()) {
            const char c = text[pos];
            if (isLineEnd(pos)) {
                ++pos;
                return;
            }
            if (c == 'v' || c == 'f') {
                const std::size_t keyword = pos++;
                if (c == 'v')
                    readVertex(keyword);
                else
                    readFace(keyword);
            } else if (c == '#') {
                const std::size_t start = pos;
                while (!atEnd() && !isLineEnd(pos)) ++pos;
                if (holdsRecordStart(text, start, pos)) plainReading = false;
            } else {
                ++pos;
            }
        }
    }

    // A statement other than a record: to the line end, continued lines
    // included, and a comment to its line end.
    void skipStatement() {
        const std::size_t start = pos;
        bool inComment = false;
        while (!atEnd() && !isLineEnd(pos)) {
            inComment = inComment || text[pos] == '#';
            const std::size_t next = inComment ? pos : afterContinuation(pos);
            pos = next != pos ? next : pos + 1;
        }
        sink.statement(start, pos);
        if (holdsRecordStart(text, start, pos)) plainReading = false;
        if (!atEnd()) ++pos;
    }

    // A number as "%f" reads it, starting right at the scan's position (not
    // past white space, which strtof would skip).
    bool readFloat(float& value) {
        if (atEnd() || isSpace(text[pos])) return false;
        const char* start = text.c_str() + pos;
        char* end = nullptr;
        value = std::strtof(start, &end);
        if (end == start) return false;
        pos += static_cast<std::size_t>(end - start);
        return true;
    }

    // An optionally signed decimal integer at `at`, moving it past; beyond
    // the range of long long it saturates, which every range check refuses.
    bool readInteger(std::size_t& at, long long& value) const {
        std::size_t i = at;
        const bool negative = i < text.size() && text[i] == '-';
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
        if (i == text.size() || !isDigit(text[i])) return false;
        constexpr long long kSaturated = 1LL << 62;
        long long magnitude = 0;
        for (; i < text.size() && isDigit(text[i]); ++i)
            magnitude = magnitude < kSaturated / 10 ? magnitude * 10 + (text[i] - '0') : kSaturated;
        value = negative ? -magnitude : magnitude;
        at = i;
        return true;
    }

    // "a", "a/b", "a//c" or "a/b/c" at the scan's position: the vertex index
    // a; b and c, where given, are integers and unused.
    bool readCorner(long long& vertex) {
        std::size_t at = pos;
        if (!readInteger(at, vertex)) return false;
        long long unused;
        if (vertex < 1 || (at < text.size() && text[at] == '/')) plainReading = false;
        for (int slashes = 0; slashes < 2 && at < text.size() && text[at] == '/'; ++slashes) {
            ++at;
            readInteger(at, unused);
        }
        pos = at;
        return true;
    }

    void readVertex(std::size_t keyword) {
        if (faceRead) plainReading = false;
        float xyz[3] = {0, 0, 0};
        int coordinates = 0;
        for (std::size_t numberStart = keyword + 1; coordinates < 3; ++coordinates) {
            skipWhiteSpace();
            if (atEnd()) break;
            const std::size_t start = pos;
            const bool isNumber = readFloat(xyz[coordinates]);
            CHECK_INPUT(isNumber, positionOf(wordAt(start, numberStart)),
                        "expected a number as coordinate of the vertex, found " + foundAt(text, wordAt(start, numberStart)));
            if (!atEnd() && scanfFailsOn(text.substr(start, pos - start), text[pos])) plainReading = false;
            numberStart = start;
        }
        CHECK_INPUT(coordinates >= 3, positionOf(keyword),
                    "a vertex needs three coordinates, found " + std::to_string(coordinates));
        float dropped;
        while (skipBlanks()) {
            const std::size_t start = pos;
            if (!readFloat(dropped)) break;
            if (holdsRecordStart(text, start, pos)) plainReading = false;
        }
        sink.vertex(Vec3f(xyz[0], xyz[1], xyz[2]));
    }

    void readFace(std::size_t keyword) {
        faceRead = true;
        sink.faceStart();
        int cornerCount = 0;
        long long written = 0;
        for (std::size_t cornerStart = keyword + 1; cornerCount < 3; ++cornerCount) {
            skipWhiteSpace();
            if (atEnd()) break;
            const std::size_t start = pos;
            const bool isCorner = readCorner(written);
            CHECK_INPUT(isCorner, positionOf(wordAt(start, cornerStart)),
                        "expected a face corner (v, v/t, v//n or v/t/n with integers), found " +
                            foundAt(text, wordAt(start, cornerStart)));
            sink.corner(written, start);
            cornerStart = start;
        }
        CHECK_INPUT(cornerCount >= 3, positionOf(keyword),
                    "a face needs at least three corners, found " + std::to_string(cornerCount));
        while (skipBlanks()) {
            const std::size_t start = pos;
            if (!readCorner(written)) break;
            sink.corner(written, start);
            plainReading = false;
        }
    }

    // Where the word holding an unreadable number starts: at the number, or
    // at the number before it when the two touch.
    std::size_t wordAt(std::size_t start, std::size_t previousNumber) const {
        return start > previousNumber && !isSpace(text[start - 1]) ? previousNumber : start;
    }

    const std::string& text;
    const char* name;
    ObjSink& sink;
    std::size_t pos = 0;
    bool faceRead = false;
    bool plainReading = true;
};

// The mesh as read: vertices, and each face's corners as resolved vertex
// indices, 4 bytes a corner. A corner holds its 1-based index, or 0 for an
// index that can name no vertex; a face's first corner is stored as
// -(index) - 1, which marks where each face starts.
//
// Beside them, where each corner is written (4 bytes a corner), for the
// normals, texture coordinates and materials the other statements give,
// which are read as they come.
class MeshSink : public ObjSink {
public:
    MeshSink(const std::string& text, std::vector<Vec3f>& vertices, std::vector<std::int32_t>& corners,
             ObjAttributes& attributes)
        : text(text), vertices(vertices), corners(corners), attributes(attributes) {}

    void vertex(const Vec3f& point) override { vertices.push_back(point); }
    void faceStart() override {
        firstOfFace = true;
        attributes.faceStart();
    }
    void corner(long long written, std::size_t offset) override {
        const long long index = written < 0 ? static_cast<long long>(vertices.size()) + 1 + written : written;
        const std::int32_t kept = index > 0 && index <= INT32_MAX ? static_cast<std::int32_t>(index) : 0;
        corners.push_back(firstOfFace ? -kept - 1 : kept);
        attributes.corner(text, offset);
        firstOfFace = false;
    }
    void statement(std::size_t start, std::size_t end) override { attributes.readStatement(text, start, end); }

private:
    const std::string& text;
    std::vector<Vec3f>& vertices;
    std::vector<std::int32_t>& corners;
    ObjAttributes& attributes;
    bool firstOfFace = false;
};

bool startsFace(std::int32_t stored) { return stored < 0; }
std::int32_t vertexIndexOf(std::int32_t stored) { return stored < 0 ? -(stored + 1) : stored; }

// Calls visit(first, end) with the range of each face's corners, in order.
template <class Visit>
void forEachFace(const std::vector<std::int32_t>& corners, Visit visit) {
    for (std::size_t first = 0; first < corners.size();) {
        std::size_t end = first + 1;
        while (end < corners.size() && !startsFace(corners[end])) ++end;
        visit(first, end);
        first = end;
    }
}

// Finds where the n-th corner (counting from 0) of the text starts.
class CornerLocator : public ObjSink {
public:
    explicit CornerLocator(std::size_t wanted) : wanted(wanted) {}

    void vertex(const Vec3f&) override {}
    void faceStart() override {}
    void corner(long long, std::size_t offset) override {
        if (seen++ == wanted) found = offset;
    }
    void statement(std::size_t, std::size_t) override {}

    std::size_t offset() const { return found; }

private:
    std::size_t wanted;
    std::size_t seen = 0;
    std::size_t found = 0;
};

// Says why corner number `cornerNumber` of the text names no vertex.
void reportStrayCorner(const std::string& text, const char* name, std::size_t cornerNumber, long long vcount) {
    CornerLocator locator(cornerNumber);
    ObjScanner scanner(text, name, locator);
    scanner.scan();
    const std::size_t offset = locator.offset();
    std::size_t end = offset;
    if (end < text.size() && (text[end] == '-' || text[end] == '+')) ++end;
    while (end < text.size() && isDigit(text[end])) ++end;
    const std::string shown = text.substr(offset, end - offset);
    const long long written = std::strtoll(shown.c_str(), nullptr, 10);
    const SourcePosition at = scanner.positionOf(offset);
    if (written == 0)
        at.report("vertex index 0 names no vertex: indices count from 1");
    else if (written < 0)
        at.report("relative vertex index " + shown + " reaches before the first vertex");
    else
        at.report("vertex index " + shown + " names no vertex: the file has " + std::to_string(vcount) + " vertices");
}

// The normals of a triangle of a smoothed mesh, at its corners numbered
// `number` and lying at `points`: written ones kept, the others from the
// smoothing groups, and where a triangle has some but not all, its face
// normal at the rest.
void smoothCorners(const SmoothingGroups& smoothing, const ObjAttributes& attributes,
                   const std::array<std::size_t, 3>& number, const std::array<Vec3f, 3>& points,
                   TriangleCorners& corners) {
    const Vec3f* found[3];
    bool any = false;
    for (int i = 0; i < 3; ++i) {
        found[i] = attributes.writtenNormal(number[i]);
        if (found[i] == nullptr) found[i] = smoothing.normalAt(number[i]);
        any = any || found[i] != nullptr;
    }
    corners.hasNormals = any;
    if (!any) return;
    Vec3f face;
    Vec3f::Cross3(face, points[1] - points[0], points[2] - points[1]);
    face.Normalize();
    for (int i = 0; i < 3; ++i) corners.normals[i] = found[i] != nullptr ? *found[i] : face;
}

// The heap bytes each triangle of a mesh takes once built: the object with
// its allocation's header, and its pointers in the mesh's group and in the
// scene's list of owned objects.
constexpr std::size_t kBuiltTriangleBytes = (sizeof(Triangle) + sizeof(std::size_t) + 15) / 16 * 16 + 2 * sizeof(void*);

}  // namespace

struct ObjReader::Statements {
    explicit Statements(const char* name) : attributes(name) {}

    std::vector<Vec3f> vertices;
    std::vector<std::int32_t> corners;
    ObjAttributes attributes;
};

ObjReader::ObjReader(const char* name, const SourcePosition& namedAt)
    : filename(name), statements(std::make_unique<Statements>(filename.c_str())) {
    const std::string activity = "reading the mesh \"" + filename + "\"";
    const MemoryActivity reading(activity.c_str());
    const std::string text = readAllText(openInput(name, ".obj", "mesh", namedAt).get());
    const char* wide = wideEncoding(text);
    CHECK_INPUT(wide == nullptr, SourcePosition{filename.c_str()},
                std::string("is ") + wide + " text; save it as UTF-8");
    std::vector<Vec3f>& vertices = statements->vertices;
    std::vector<std::int32_t>& corners = statements->corners;
    MeshSink sink(text, vertices, corners, statements->attributes);
    ObjScanner scanner(text, filename.c_str(), sink);
    scanner.scan();
    plainSubset = scanner.readsAsPlainSubset();
    vertices.shrink_to_fit();
    corners.shrink_to_fit();
    std::size_t faces = 0;
    for (const std::int32_t stored : corners) faces += startsFace(stored);
    const std::size_t triangles = corners.size() - 2 * faces;
    checkCorners(text);  // the text is let go before the triangles are built
    statements->attributes.finish(text);
    checkMeshFits(vertices.size(), triangles, namedAt);
    triangleCount = static_cast<int>(triangles);
}

void ObjReader::checkMeshFits(std::size_t vertices, std::size_t triangles, const SourcePosition& namedAt) const {
    const SourcePosition where = namedAt.known() ? namedAt : SourcePosition{filename.c_str(), 0, 0};
    const std::string mesh = "the mesh \"" + filename + "\" has ";
    const bool countsFit = vertices < INT32_MAX && triangles <= INT_MAX;
    CHECK_INPUT(countsFit, where,
                mesh + std::to_string(vertices) + " vertices and " + std::to_string(triangles) +
                    " triangles; at most 2147483646 and 2147483647 are read");
    const double needed = static_cast<double>(triangles) * kBuiltTriangleBytes +
                          static_cast<double>(statements->vertices.size()) * sizeof(Vec3f) +
                          static_cast<double>(statements->corners.size()) * sizeof(std::int32_t);
    const MemoryLimit limit = memoryLimit();
    const bool meshFits = needed <= static_cast<double>(limit.bytes);
    CHECK_INPUT(meshFits, where,
                mesh + std::to_string(triangles) + " triangles, which need " + describeBytes(needed) + "; " +
                    limit.what + " is " + describeBytes(static_cast<double>(limit.bytes)));
}

ObjReader::~ObjReader() = default;

int ObjReader::getVertexCount() const { return static_cast<int>(statements->vertices.size()); }

const ObjAttributes& ObjReader::attributes() const { return statements->attributes; }

void ObjReader::readTriangles(const TriangleSink& addTriangle) const {
    readTrianglesWithCorners([&](const Vec3f& a, const Vec3f& b, const Vec3f& c, const TriangleCorners*,
                                 const ObjAttributes::Named*) { addTriangle(a, b, c); });
}

void ObjReader::readTrianglesWithCorners(const DetailedTriangleSink& addTriangle, Normals normals) const {
    const std::string activity = "building the mesh \"" + filename + "\"";
    const MemoryActivity building(activity.c_str());
    const std::vector<Vec3f>& vertices = statements->vertices;
    const std::vector<std::int32_t>& corners = statements->corners;
    const auto vertex = [&](std::size_t k) -> const Vec3f& { return vertices[vertexIndexOf(corners[k]) - 1]; };
    const ObjAttributes& attributes = statements->attributes;
    std::optional<SmoothingGroups> smoothing;
    if (normals == Normals::Smoothed) {
        smoothing.emplace(vertices.size(), corners.size());
        std::size_t face = 0;
        forEachFace(corners, [&](std::size_t first, std::size_t end) {
            const long long group = smoothingGroupOf(face++);
            for (std::size_t k = first + 1; k + 1 < end; ++k) {
                const std::size_t number[3] = {first, k, k + 1};
                const std::int32_t index[3] = {vertexIndexOf(corners[first]) - 1, vertexIndexOf(corners[k]) - 1,
                                               vertexIndexOf(corners[k + 1]) - 1};
                const Vec3f points[3] = {vertex(first), vertex(k), vertex(k + 1)};
                smoothing->add(number, index, points, group);
            }
        });
        smoothing->finish();
    }
    std::size_t face = 0;
    forEachFace(corners, [&](std::size_t first, std::size_t end) {
        const ObjAttributes::Named* material = attributes.materialOf(face++);
        const ObjAttributes::FaceGives gives = attributes.faceGives(first, end);
        // The fan (1, k, k + 1) over the polygon.
        for (std::size_t k = first + 1; k + 1 < end; ++k) {
            TriangleCorners extra;
            attributes.fill(first, k, k + 1, gives, extra);
            if (smoothing) smoothCorners(*smoothing, attributes, {first, k, k + 1}, {vertex(first), vertex(k), vertex(k + 1)}, extra);
            addTriangle(vertex(first), vertex(k), vertex(k + 1),
                        extra.hasNormals || extra.hasCoordinates ? &extra : nullptr, material);
        }
    });
}

long long ObjReader::smoothingGroupOf(std::size_t face) const {
    const ObjAttributes& attributes = statements->attributes;
    if (!attributes.hasSmoothingStatements()) return 1;
    const ObjAttributes::Named* statement = attributes.smoothingOf(face);
    if (statement == nullptr || statement->name == "off") return 0;
    long long group = 0;
    CHECK_INPUT(statement_words::parseInteger(statement->name, group), statement->at,
                "expected a smoothing group (a whole number, or \"off\") after \"s\", found " +
                    (statement->name.empty() ? std::string("nothing") : "\"" + statement->name + "\""));
    return group;
}

void ObjReader::checkCorners(const std::string& text) const {
    const long long vcount = static_cast<long long>(statements->vertices.size());
    forEachFace(statements->corners, [&](std::size_t first, std::size_t end) {
        for (std::size_t k = first; k < end; ++k) checkCorner(text, k, k - first, vcount);
    });
}

// Stops on a corner that names no vertex. The first three corners of a face
// have the checks of the plain subset's three indices.
void ObjReader::checkCorner(const std::string& text, std::size_t cornerNumber, std::size_t cornerOfFace,
                            long long vcount) const {
    static const char* const kChecks[] = {"f0 > 0 && f0 <= vcount", "f1 > 0 && f1 <= vcount",
                                          "f2 > 0 && f2 <= vcount", "corner > 0 && corner <= vcount"};
    const long long index = vertexIndexOf(statements->corners[cornerNumber]);
    if (index > 0 && index <= vcount) return;
    reportStrayCorner(text, filename.c_str(), cornerNumber, vcount);
    check::fail(kChecks[cornerOfFace < 3 ? cornerOfFace : 3], __FILE__, __LINE__, __func__);
}
