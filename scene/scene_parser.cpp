// The scene reader's lexical level and the scene-wide sections: top level,
// cameras, background, lights and materials. Groups and objects are in
// scene_objects.cpp.

#include "scene/scene_parser.h"

#include <cctype>
#include <cstring>
#include <string>

#include "base/check.h"
#include "camera/OrthographicCamera.h"
#include "camera/PerspectiveCamera.h"
#include "geometry/Group.h"
#include "scene/expect_token.h"
#include "scene/file_extension.h"
#include "shading/Checkerboard.h"
#include "shading/PhongMaterial.h"

namespace {

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

}  // namespace

SceneParser::SceneParser() = default;

SceneParser::SceneParser(const char* filename, Stage stage) : stage(stage), traits(&traitsOf(stage)) {
    CHECK(filename != NULL);
    const char* ext = fileExtension(filename);
    CHECK(!strcmp(ext,".txt"));
    file = std::fopen(filename, "r");
    CHECK(file != NULL);
    // Closed also when a check stops the reader by throwing (tests, fuzzers).
    const std::unique_ptr<FILE, FileCloser> closeAtEnd(file);
    read(file);
}

SceneParser::SceneParser(FILE* stream, Stage stage) : stage(stage), traits(&traitsOf(stage)) { read(stream); }

SceneParser::~SceneParser() = default;

void SceneParser::read(FILE* stream) {
    file = stream;
    parseFile();
    file = nullptr;
}

// ---------------------------------------------------------------------------
// Lexical level: tokens are runs of non-white-space; numbers are read straight
// from the stream with the C conversions, so a number may end right before
// the next token.

int SceneParser::getToken(char token[MAX_PARSER_TOKEN_LENGTH]) {
    static_assert(MAX_PARSER_TOKEN_LENGTH == 100, "the conversion reads at most 99 characters");
    if (std::fscanf(file, "%99s", token) != 1) {
        token[0] = '\0';
        return 0;
    }
    // A token that filled the buffer and still goes on would be cut in two.
    const int next = std::fgetc(file);
    const bool tokenTooLong = next != EOF && !std::isspace(next);
    CHECK(!tokenTooLong);
    return 1;
}

void SceneParser::expectToken(const char* keyword, const char* sourceFile, int line, const char* function) {
    char token[MAX_PARSER_TOKEN_LENGTH];
    getToken(token);
    if (strcmp(token, keyword) != 0) {
        const std::string expression = std::string("!strcmp(token, \"") + keyword + "\")";
        check::fail(expression.c_str(), sourceFile, line, function);
    }
}

Vec3f SceneParser::readVec3f() {
    float x, y, z;
    if (std::fscanf(file, "%f %f %f", &x, &y, &z) != 3) {
        std::printf("Error trying to read 3 floats to make a Vec3f\n");
        CHECK(0);
    }
    return Vec3f(x, y, z);
}

float SceneParser::readFloat() {
    float answer;
    if (std::fscanf(file, "%f", &answer) != 1) {
        std::printf("Error trying to read 1 float\n");
        CHECK(0);
    }
    return answer;
}

int SceneParser::readInt() {
    int answer;
    if (std::fscanf(file, "%d", &answer) != 1) {
        std::printf("Error trying to read 1 int\n");
        CHECK(0);
    }
    return answer;
}

void SceneParser::unknownToken(const char* section, const char* token) {
    std::printf("Unknown token in %s: '%s'\n", section, token);
    // The scene was not read, so the program must not report success.
    check::stop(1);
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
            unknownToken("parseFile", token);
        }
    }
}

Camera* SceneParser::parseOrthographicCamera() {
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
    return keep(ownedCameras, std::make_unique<OrthographicCamera>(center, direction, up, size));
}

Camera* SceneParser::parsePerspectiveCamera() {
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
    return keep(ownedCameras, std::make_unique<PerspectiveCamera>(center, direction, up, DegreesToRadians(angle)));
}

void SceneParser::parseBackground() {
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
            CHECK(0);
        }
    }
}

void SceneParser::parseLights() {
    char token[MAX_PARSER_TOKEN_LENGTH];
    EXPECT_TOKEN("{");
    EXPECT_TOKEN("numLights");
    const int numLights = readInt();
    CHECK(numLights >= 0);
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
            unknownToken("parseLights", token);
        }
    }
    EXPECT_TOKEN("}");
    lights = std::move(section);
}

Light* SceneParser::parseDirectionalLight() {
    EXPECT_TOKEN("{");
    EXPECT_TOKEN("direction");
    const Vec3f direction = readVec3f();
    EXPECT_TOKEN("color");
    const Vec3f color = readVec3f();
    EXPECT_TOKEN("}");
    return keep(ownedLights, std::make_unique<DirectionalLight>(direction, color));
}

Light* SceneParser::parsePointLight() {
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
    CHECK(!strcmp(token, "}"));
    return keep(ownedLights, std::make_unique<PointLight>(position, color));
}

void SceneParser::parseMaterial() {
    char token[MAX_PARSER_TOKEN_LENGTH];
    EXPECT_TOKEN("{");
    EXPECT_TOKEN("numMaterials");
    const int numMaterials = readInt();
    CHECK(numMaterials >= 0);
    CHECK_LIMIT(numMaterials, MAX_SECTION_COUNT, "materials");
    std::vector<Material*> section;
    for (int i = 0; i < numMaterials; ++i) {
        getToken(token);
        if (!strcmp(token, "PhongMaterial")) {
            section.push_back(parsePhongMaterial());
        } else if (traits->checkerboards && !strcmp(token, "Checkerboard")) {
            section.push_back(parseCheckerboard(section));
        } else {
            check::fail(traits->otherMaterialCheck, __FILE__, __LINE__, __func__);
        }
    }
    EXPECT_TOKEN("}");
    materials = std::move(section);
}

Material* SceneParser::parsePhongMaterial() {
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
            CHECK(false);
        }
    }
    return keep(ownedMaterials, std::make_unique<PhongMaterial>(diffuseColor, specularColor, exponent,
                                                                transparentColor, reflectiveColor,
                                                                indexOfRefraction));
}

// The two indices name entries of the same section read before this one.
Material* SceneParser::parseCheckerboard(const std::vector<Material*>& earlierEntries) {
    char token[MAX_PARSER_TOKEN_LENGTH];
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
            } else if (index2 == -1) {
                index2 = readInt();
            }
        } else if (!strcmp(token, "size")) {
            cellSize = readFloat();
        } else {
            CHECK(false);
        }
    }
    CHECK(index1!=-1);
    CHECK(index2!=-1);
    const int numEarlierEntries = static_cast<int>(earlierEntries.size());
    CHECK(index1 >= 0 && index1 < numEarlierEntries);
    CHECK(index2 >= 0 && index2 < numEarlierEntries);
    CHECK(cellSize != 0);
    return keep(ownedMaterials,
                std::make_unique<Checkerboard>(earlierEntries[index1], earlierEntries[index2], cellSize));
}
