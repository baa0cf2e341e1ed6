// The scene reader's lexical level and the scene-wide sections: top level,
// cameras, background, lights and materials. Groups and objects are in
// scene_objects.cpp.

#include "scene/scene_parser.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "base/check.h"
#include "base/file_suffix.h"
#include "camera/OrthographicCamera.h"
#include "camera/PerspectiveCamera.h"
#include "camera/camera_frame.h"
#include "geometry/Group.h"
#include "scene/expect_token.h"
#include "scene/mesh_materials.h"
#include "shading/Checkerboard.h"
#include "shading/PhongMaterial.h"

namespace {

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// What the reader found instead of what it expected, for messages.
std::string describeFound(const std::string& word) { return word.empty() ? "the end of the file" : "\"" + word + "\""; }

}  // namespace

SceneParser::SceneParser() = default;

SceneParser::SceneParser(const char* filename, Stage stage, const SourcePosition& namedAt)
    : stage(stage), traits(&traitsOf(stage)), sourceName(filename != NULL ? filename : "") {
    CHECK(filename != NULL);
    const char* ext = fileExtension(filename);
    if (strcmp(ext, ".txt") != 0) reportUnopenable(filename, namedAt, "a scene file name must end in \".txt\"");
    CHECK(!strcmp(ext,".txt"));
    file = openRegularFile(filename, namedAt);
    CHECK(file != NULL);
    // Closed also when a check stops the reader by throwing (tests, fuzzers).
    const std::unique_ptr<FILE, FileCloser> closeAtEnd(file);
    read(file);
}

SceneParser::SceneParser(FILE* stream, Stage stage, const char* name)
    : stage(stage), traits(&traitsOf(stage)), sourceName(name) {
    read(stream);
}

SceneParser::~SceneParser() = default;

// The text is read whole, then scanned through a stream over it: the C
// conversions keep their exact reading of numbers, and the stream's offset
// into the text gives every position.
void SceneParser::read(FILE* stream) {
    text = readAllText(stream);
    lines = LineIndex(text);
    tokenAt = lines.at(sourceName.c_str(), 0);
    file = nullptr;
    if (text.empty()) return;  // an empty scene; a stream over no bytes cannot be made
    {
        const std::unique_ptr<FILE, FileCloser> closeAtEnd(fmemopen(text.data(), text.size(), "r"));
        CHECK(closeAtEnd != nullptr);
        file = closeAtEnd.get();
        parseFile();
        file = nullptr;
    }
    // Positions already made keep only the file's name; the text is done with.
    text = std::string();
    lines = LineIndex();
}

// ---------------------------------------------------------------------------
// Lexical level: tokens are runs of non-white-space; numbers are read straight
// from the stream with the C conversions, so a number may end right before
// the next token.

int SceneParser::getToken(char token[MAX_PARSER_TOKEN_LENGTH]) {
    static_assert(MAX_PARSER_TOKEN_LENGTH == 100, "the conversion reads at most 99 characters");
    const long before = std::ftell(file);
    tokenAt = positionAfterSpace(before);
    if (std::fscanf(file, "%99s", token) != 1) {
        token[0] = '\0';
        return 0;
    }
    // A token that filled the buffer and still goes on would be cut in two.
    const int next = std::fgetc(file);
    const bool tokenTooLong = next != EOF && !std::isspace(next);
    CHECK_INPUT(!tokenTooLong, tokenAt, "a word of more than 99 characters");
    return 1;
}

void SceneParser::expectToken(const char* keyword, const char* sourceFile, int line, const char* function) {
    char token[MAX_PARSER_TOKEN_LENGTH];
    getToken(token);
    if (strcmp(token, keyword) != 0) {
        reportExpected(std::string("\"") + keyword + "\"", token);
        const std::string expression = std::string("!strcmp(token, \"") + keyword + "\")";
        check::fail(expression.c_str(), sourceFile, line, function);
    }
}

void SceneParser::reportExpected(const std::string& expected, const char* found) const {
    tokenAt.report("expected " + expected + " in " + section + ", found " + describeFound(found));
}

std::size_t SceneParser::skipSpace(long offset) const {
    std::size_t pos = offset < 0 ? text.size() : std::min(text.size(), static_cast<std::size_t>(offset));
    while (pos < text.size() && isSpace(text[pos])) ++pos;
    return pos;
}

SourcePosition SceneParser::positionAfterSpace(long offset) const {
    return lines.at(sourceName.c_str(), skipSpace(offset));
}

std::string SceneParser::wordFrom(std::size_t start) const {
    std::size_t end = start;
    while (end < text.size() && !isSpace(text[end])) ++end;
    return describeFound(text.substr(start, std::min<std::size_t>(end - start, 40)));
}

SourcePosition SceneParser::badNumberAt(long offset, std::string& found) const {
    // The word the stream stopped in, or the next one if it stopped before a word.
    const std::size_t from = skipSpace(offset);
    std::size_t start = std::max(from, skipSpace(std::ftell(file)));
    while (start > from && !isSpace(text[start - 1])) --start;
    found = wordFrom(start);
    return lines.at(sourceName.c_str(), start);
}

Vec3f SceneParser::readVec3f() {
    float x, y, z;
    const long before = std::ftell(file);
    if (std::fscanf(file, "%f %f %f", &x, &y, &z) != 3) {
        std::printf("Error trying to read 3 floats to make a Vec3f\n");
        std::string found;
        badNumberAt(before, found).report(std::string("expected three numbers in ") + section + ", found " + found);
        CHECK(0);
    }
    return Vec3f(x, y, z);
}

float SceneParser::readFloat() {
    float answer;
    const long before = std::ftell(file);
    if (std::fscanf(file, "%f", &answer) != 1) {
        std::printf("Error trying to read 1 float\n");
        std::string found;
        badNumberAt(before, found).report(std::string("expected a number in ") + section + ", found " + found);
        CHECK(0);
    }
    return answer;
}

// Read as wide as the conversion goes, so that a number beyond the range of
// int is refused instead of wrapping around.
int SceneParser::readInt() {
    long long answer;
    const long before = std::ftell(file);
    if (std::fscanf(file, "%lld", &answer) != 1) {
        std::printf("Error trying to read 1 int\n");
        std::string found;
        badNumberAt(before, found).report(std::string("expected an integer in ") + section + ", found " + found);
        CHECK(0);
    }
    const std::size_t start = skipSpace(before);
    numberAt = lines.at(sourceName.c_str(), start);
    const bool fitsInInt = answer >= INT_MIN && answer <= INT_MAX;
    CHECK_INPUT(fitsInInt, numberAt, "the integer " + wordFrom(start) + " in " + section + " lies outside [" +
                                         std::to_string(INT_MIN) + ", " + std::to_string(INT_MAX) + "]");
    return static_cast<int>(answer);
}

void SceneParser::unknownToken(const char* function, const char* kind, const char* token) {
    std::printf("Unknown token in %s: '%s'\n", function, token);
    reportExpected(kind, token);
    // The scene was not read, so the program must not report success.
    check::stop(1);
}

void SceneParser::reportIfAbove(const SourcePosition& at, double value, double limit, const char* what) const {
    if (!(value > limit)) return;
    char figures[80];
    std::snprintf(figures, sizeof figures, ": %.0f, at most %.0f", value, limit);
    at.report("too many " + std::string(what) + figures);
}

// ---------------------------------------------------------------------------
// Top level and scene-wide sections. A repeated section replaces what the
// earlier one gave; the replaced parts stay owned until the scene goes.

void SceneParser::parseFile() {
    char token[MAX_PARSER_TOKEN_LENGTH];
    while (getToken(token)) {
        if (!strcmp(token, "OrthographicCamera")) {
            camera = parseOrthographicCamera();
        } else if (!strcmp(token, "PerspectiveCamera")) {
            // Without the block reader the "{" that follows is the next top-level token.
            if (traits->readsPerspectiveCamera) camera = parsePerspectiveCamera();
        } else if (!strcmp(token, "Background")) {
            parseBackground();
        } else if (!strcmp(token, "Lights")) {
            if (traits->readsLights) parseLights();
        } else if (traits->materialsSection && !strcmp(token, "Materials")) {
            parseMaterial();
        } else if (!strcmp(token, "Group")) {
            group = parseGroup();
        } else {
            unknownToken("parseFile", "a section keyword", token);
        }
    }
}

Camera* SceneParser::parseOrthographicCamera() {
    const Reading reading(*this, "OrthographicCamera");
    const SourcePosition cameraAt = tokenAt;
    EXPECT_TOKEN("{");
    EXPECT_TOKEN("center");
    const Vec3f center = readVec3f();
    EXPECT_TOKEN("direction");
    const Vec3f direction = readVec3f();
    EXPECT_TOKEN("up");
    const Vec3f up = readVec3f();
    EXPECT_TOKEN("size");
    const float size = readFloat();
    EXPECT_TOKEN("}");
    checkCamera(cameraAt, center, direction, up);
    const bool sizeGivesAnImage = std::isfinite(size) && size != 0;
    CHECK_INPUT(sizeGivesAnImage, cameraAt, "the camera's size must be a nonzero number");
    return keep(ownedCameras, std::make_unique<OrthographicCamera>(center, direction, up, size));
}

Camera* SceneParser::parsePerspectiveCamera() {
    const Reading reading(*this, "PerspectiveCamera");
    const SourcePosition cameraAt = tokenAt;
    EXPECT_TOKEN("{");
    EXPECT_TOKEN("center");
    const Vec3f center = readVec3f();
    EXPECT_TOKEN("direction");
    const Vec3f direction = readVec3f();
    EXPECT_TOKEN("up");
    const Vec3f up = readVec3f();
    EXPECT_TOKEN("angle");
    const float angle = readFloat();  // the full field of view in degrees
    EXPECT_TOKEN("}");
    checkCamera(cameraAt, center, direction, up);
    // At 0 every ray is alike; from 180 on the view folds back on itself.
    const bool angleGivesAnImage = angle > 0 && angle < 180;
    CHECK_INPUT(angleGivesAnImage, cameraAt, "the camera's angle must lie strictly between 0 and 180 degrees");
    return keep(ownedCameras, std::make_unique<PerspectiveCamera>(center, direction, up, DegreesToRadians(angle)));
}

// Refuses a camera whose frame gives no image: every ray alike, or none a number.
void SceneParser::checkCamera(const SourcePosition& at, const Vec3f& center, const Vec3f& direction,
                              const Vec3f& up) const {
    const char* fault = camera_frame::frameFault(center, direction, up);
    CHECK_INPUT(fault == nullptr, at, std::string("the camera gives no image: ") + fault);
}

void SceneParser::parseBackground() {
    const Reading reading(*this, "Background");
    char token[MAX_PARSER_TOKEN_LENGTH];
    EXPECT_TOKEN("{");
    while (true) {
        getToken(token);
        if (!strcmp(token, "}")) break;
        if (!strcmp(token, "color")) {
            background_color = readVec3f();
        } else if (!strcmp(token, "ambientLight")) {
            ambient_light = readVec3f();
        } else {
            std::printf("Unknown token in parseBackground: '%s'\n", token);
            reportExpected("\"color\", \"ambientLight\" or \"}\"", token);
            CHECK(0);
        }
    }
}

void SceneParser::parseLights() {
    const Reading reading(*this, "Lights");
    char token[MAX_PARSER_TOKEN_LENGTH];
    EXPECT_TOKEN("{");
    EXPECT_TOKEN("numLights");
    const int numLights = readInt();
    CHECK_INPUT(numLights >= 0, numberAt, "a negative number of lights");
    reportIfAbove(numberAt, numLights, MAX_SECTION_COUNT, "lights");
    CHECK_LIMIT(numLights, MAX_SECTION_COUNT, "lights");
    // Grown entry by entry, so a large count alone allocates nothing.
    std::vector<Light*> section;
    for (int i = 0; i < numLights; ++i) {
        getToken(token);
        if (!strcmp(token, "DirectionalLight")) {
            section.push_back(parseDirectionalLight());
        } else if (traits->pointLights && !strcmp(token, "PointLight")) {
            section.push_back(parsePointLight());
        } else {
            unknownToken("parseLights", "a light", token);
        }
    }
    EXPECT_TOKEN("}");
    lights = std::move(section);
}

Light* SceneParser::parseDirectionalLight() {
    const Reading reading(*this, "DirectionalLight");
    EXPECT_TOKEN("{");
    EXPECT_TOKEN("direction");
    const Vec3f direction = readVec3f();
    EXPECT_TOKEN("color");
    const Vec3f color = readVec3f();
    EXPECT_TOKEN("}");
    return keep(ownedLights, std::make_unique<DirectionalLight>(direction, color));
}

Light* SceneParser::parsePointLight() {
    const Reading reading(*this, "PointLight");
    char token[MAX_PARSER_TOKEN_LENGTH];
    EXPECT_TOKEN("{");
    EXPECT_TOKEN("position");
    const Vec3f position = readVec3f();
    EXPECT_TOKEN("color");
    const Vec3f color = readVec3f();
    getToken(token);
    if (!strcmp(token, "attenuation")) {
        readVec3f();  // point lights have no attenuation: read and dropped
        getToken(token);
    }
    if (strcmp(token, "}") != 0) reportExpected("\"attenuation\" or \"}\"", token);
    CHECK(!strcmp(token, "}"));
    return keep(ownedLights, std::make_unique<PointLight>(position, color));
}

void SceneParser::parseMaterial() {
    const Reading reading(*this, "Materials");
    char token[MAX_PARSER_TOKEN_LENGTH];
    EXPECT_TOKEN("{");
    EXPECT_TOKEN("numMaterials");
    const int numMaterials = readInt();
    CHECK_INPUT(numMaterials >= 0, numberAt, "a negative number of materials");
    reportIfAbove(numberAt, numMaterials, MAX_SECTION_COUNT, "materials");
    CHECK_LIMIT(numMaterials, MAX_SECTION_COUNT, "materials");
    std::vector<Material*> entries;
    std::vector<int> depths;  // of checkerboards made of checkerboards; 0 for a plain material
    for (int i = 0; i < numMaterials; ++i) {
        getToken(token);
        if (!strcmp(token, "PhongMaterial")) {
            entries.push_back(parsePhongMaterial());
            depths.push_back(0);
        } else if (traits->checkerboards && !strcmp(token, "Checkerboard")) {
            int depth = 0;
            entries.push_back(parseCheckerboard(entries, depths, depth));
            depths.push_back(depth);
        } else {
            reportExpected(traits->checkerboards ? "\"PhongMaterial\" or \"Checkerboard\"" : "\"PhongMaterial\"",
                           token);
            check::fail(traits->otherMaterialCheck, __FILE__, __LINE__, __func__);
        }
    }
    EXPECT_TOKEN("}");
    materials = std::move(entries);
}

Material* SceneParser::parsePhongMaterial() {
    const Reading reading(*this, "PhongMaterial");
    char token[MAX_PARSER_TOKEN_LENGTH];
    Vec3f diffuseColor, specularColor, transparentColor, reflectiveColor;
    float exponent = 1;
    float indexOfRefraction = 1;
    EXPECT_TOKEN("{");
    while (true) {
        getToken(token);
        if (!strcmp(token, "}")) break;
        if (!strcmp(token, "diffuseColor")) {
            diffuseColor = readVec3f();
        } else if (!strcmp(token, "specularColor")) {
            specularColor = readVec3f();
        } else if (!strcmp(token, "exponent")) {
            exponent = readFloat();
        } else if (!strcmp(token, "transparentColor")) {
            transparentColor = readVec3f();
        } else if (!strcmp(token, "reflectiveColor")) {
            reflectiveColor = readVec3f();
        } else if (!strcmp(token, "indexOfRefraction")) {
            indexOfRefraction = readFloat();
        } else {
            reportExpected("a field of PhongMaterial or \"}\"", token);
            CHECK(false);
        }
    }
    return keep(ownedMaterials, std::make_unique<PhongMaterial>(diffuseColor, specularColor, exponent,
                                                                transparentColor, reflectiveColor,
                                                                indexOfRefraction));
}

// The two indices name entries of the same section read before this one.
// `depth` receives how many checkerboards deep the new one is.
Material* SceneParser::parseCheckerboard(const std::vector<Material*>& earlierEntries,
                                         const std::vector<int>& earlierDepths, int& depth) {
    const Reading reading(*this, "Checkerboard");
    const SourcePosition entryAt = tokenAt;
    char token[MAX_PARSER_TOKEN_LENGTH];
    SourcePosition index1At, index2At, sizeAt;
    int index1 = -1;
    int index2 = -1;
    float cellSize = 1;
    EXPECT_TOKEN("{");
    while (true) {
        getToken(token);
        if (!strcmp(token, "}")) break;
        if (!strcmp(token, "materialIndex")) {
            // Once both are set a further "materialIndex" reads no number, and
            // that number then stops the reader as an unknown field.
            if (index1 == -1) {
                index1 = readInt();
                index1At = numberAt;
            } else if (index2 == -1) {
                index2 = readInt();
                index2At = numberAt;
            }
        } else if (!strcmp(token, "size")) {
            sizeAt = positionAfterSpace(std::ftell(file));
            cellSize = readFloat();
        } else {
            reportExpected("\"materialIndex\", \"size\" or \"}\"", token);
            CHECK(false);
        }
    }
    CHECK_INPUT(index1!=-1, tokenAt, "a Checkerboard needs two \"materialIndex\" fields, found none");
    CHECK_INPUT(index2!=-1, tokenAt, "a Checkerboard needs two \"materialIndex\" fields, found one");
    const int numEarlierEntries = static_cast<int>(earlierEntries.size());
    const std::string named = " names no earlier entry of this Materials section (there are " +
                              std::to_string(numEarlierEntries) + ")";
    CHECK_INPUT(index1 >= 0 && index1 < numEarlierEntries, index1At, "materialIndex " + std::to_string(index1) + named);
    CHECK_INPUT(index2 >= 0 && index2 < numEarlierEntries, index2At, "materialIndex " + std::to_string(index2) + named);
    CHECK_INPUT(cellSize != 0, sizeAt, "a Checkerboard's size must not be 0");
    depth = 1 + std::max(earlierDepths[index1], earlierDepths[index2]);
    reportIfAbove(entryAt, depth, MAX_CHECKERBOARD_DEPTH, "checkerboards made of one another");
    CHECK_LIMIT(depth, MAX_CHECKERBOARD_DEPTH, "levels of checkerboards made of one another");
    return keep(ownedMaterials,
                std::make_unique<Checkerboard>(earlierEntries[index1], earlierEntries[index2], cellSize));
}
