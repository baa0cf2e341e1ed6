// The scene reader's scene-wide sections: top level, cameras, background,
// lights and materials. Groups and objects are in scene_objects.cpp, the
// lexical level in scene_lexer.cpp.

#include "scene/scene_parser.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "base/check.h"
#include "base/text_input.h"
#include "camera/OrthographicCamera.h"
#include "camera/PerspectiveCamera.h"
#include "camera/camera_frame.h"
#include "accel/Group.h"
#include "scene/mesh_materials.h"
#include "shading/Checkerboard.h"
#include "shading/area_light.h"
#include "shading/PhongMaterial.h"

// Turns the text of a scene file into cameras, lights, materials and the root group, all held by
// one object. Control runs from a constructor through read to parseFile, which picks a section
// reader by keyword; that reader consumes its block up to the closing brace. Each reader takes the
// same lexer, so tokens must be taken strictly in file order and a position saved before reading
// goes on. Newly made parts go to an owning vector through keep, while members such as camera and
// lights hold plain pointers into those vectors. The stage's traits decide which keywords are
// accepted.
SceneParser::SceneParser() = default;

SceneParser::SceneParser(const char* filename, Stage stage, const SourcePosition& namedAt, MeshEngine meshEngine)
    : stage(stage), traits(&traitsOf(stage)), meshEngine(meshEngine), sourceName(filename != NULL ? filename : "") {
    // The initializer list has already run here, which is why it turns a null name into an empty
    // string: building a std::string from null is undefined, and this check would come too late to
    // prevent it.
    CHECK(filename != NULL);
    // The object openInput returns lives until the end of this full expression, so the stream is
    // held for the whole of read and let go right after it.
    read(openInput(filename, ".txt", "scene", namedAt).get());
}

// The name goes straight into a std::string, so it must not be null. All four members are set
// before read runs, because the section readers consult traits and the lexer is given sourceName.
SceneParser::SceneParser(FILE* stream, Stage stage, const char* name, MeshEngine meshEngine)
    : stage(stage), traits(&traitsOf(stage)), meshEngine(meshEngine), sourceName(name) {
    read(stream);
}

// Defined here and not in the header because destroying the unique_ptrs to MeshMaterials needs the
// complete type, which the header only declares forward.
SceneParser::~SceneParser() = default;

// The text is read through a lexer made for this one reading: once the
// scene is read, positions already made keep only the file's name.
void SceneParser::read(FILE* stream) {
    SceneLexer in(stream, sourceName.c_str());
    parseFile(in);
}

// ---------------------------------------------------------------------------
// Top level and scene-wide sections. A repeated section replaces what the
// earlier one gave; the replaced parts stay owned until the scene goes.

void SceneParser::parseFile(SceneLexer& in) {
    char token[MAX_PARSER_TOKEN_LENGTH];
    // Without its block reader the "{" after a known keyword is the next
    // top-level token; its message then says which block was not read.
    const char* unreadBlock = nullptr;
    // Sections may come in any order and none is required. A text with no tokens leaves the
    // members at their defaults: no camera, no group, a grey background.
    while (in.getToken(token)) {
        // The note is taken over and cleared on every turn, so it can explain just the token
        // directly after the refused keyword. With "PerspectiveCamera {" in a stage that does not
        // read it, the first turn sets the note and the second, at "{", adds it to the message.
        const char* keyword = unreadBlock;
        unreadBlock = nullptr;
        if (!strcmp(token, "OrthographicCamera")) {
            camera = parseOrthographicCamera(in);
        } else if (!strcmp(token, "PerspectiveCamera")) {
            if (traits->readsPerspectiveCamera)
                camera = parsePerspectiveCamera(in);
            else
                unreadBlock = "reads only OrthographicCamera: the PerspectiveCamera block is not read";
        } else if (!strcmp(token, "Background")) {
            parseBackground(in);
        } else if (!strcmp(token, "Lights")) {
            if (traits->readsLights)
                parseLights(in);
            else
                unreadBlock = "reads no lights: the Lights block is not read";
        } else if (traits->materialsSection && !strcmp(token, "Materials")) {
            // Where the stage has no materials section, the keyword itself ends up in the last
            // branch and is reported at once, unlike Lights, which is reported at the token after
            // it.
            parseMaterial(in);
        } else if (!strcmp(token, "Group")) {
            // Saved before parseGroup, which moves the lexer on: afterwards tokenAt would no
            // longer give the "Group" keyword.
            const SourcePosition groupAt = in.tokenAt();
            group = parseGroup(in);
            group->setSourcePosition(groupAt);
        } else {
            in.unknownToken("parseFile", "a section keyword", token,
                         keyword != nullptr ? std::string(" (") + traits->name + " " + keyword + ")" : "");
        }
    }
}

namespace {

// The frame each camera section starts with: "{ center <v> direction <v> up <v>".
// A mistake's check names the section reader that called.
struct CameraFrame {
    // The camera readers unpack this struct by position with structured bindings. All three
    // members have the same type, so a changed order would still compile and silently swap the
    // vectors.
    Vec3f center, direction, up;
};

// The viewing direction after the centre: "direction <v>", or "lookAt <p>"
// for the direction from the centre towards the point p.
Vec3f readViewDirection(SceneLexer& in, const Vec3f& center, const check::Site& site) {
    char token[MAX_PARSER_TOKEN_LENGTH];
    in.getToken(token);
    if (!strcmp(token, "lookAt")) {
        const SourcePosition lookAt = in.tokenAt();
        const Vec3f target = in.readVec3f();
        // An exact comparison: one differing component is enough. With center (1, 2, 3) and lookAt
        // (1, 2, 0) the result is (0, 0, -3), which is not scaled to length 1 here. A NaN compares
        // unequal and passes, so the frame still has to go through checkCamera.
        const bool targetIsNotTheCenter =
            target.x() != center.x() || target.y() != center.y() || target.z() != center.z();
        CHECK_INPUT(targetIsNotTheCenter, lookAt, "lookAt names the camera's own center: it gives no direction");
        return target - center;
    }
    // Calls failInput directly because both the condition text and the site are supplied by hand;
    // CHECK_INPUT is given neither where it is used here.
    if (strcmp(token, "direction") != 0)
        check::failInput(in.tokenAt(), in.expected("\"direction\" or \"lookAt\"", token),
                         "!strcmp(token, \"direction\")", site);
    return in.readVec3f();
}

// The default argument is evaluated for each call that omits it, so site stands for the camera
// reader. It has to be handed on to every helper that takes one, or a mistake would be put down to
// this function instead.
CameraFrame readCameraFrame(SceneLexer& in, const check::Site& site = check::Site::here()) {
    CameraFrame frame;
    in.expectToken("{", site);
    in.expectToken("center", site);
    frame.center = in.readVec3f();
    frame.direction = readViewDirection(in, frame.center, site);
    in.expectToken("up", site);
    frame.up = in.readVec3f();
    return frame;
}

// The thin lens a perspective camera may end with, "aperture <a>
// focusDistance <f>", and the "}" that closes the section. Without it, a
// pinhole: aperture 0.
struct Lens {
    // An aperture written as 0 is accepted and also means a pinhole, but it must still be followed
    // by a focusDistance.
    float aperture = 0;
    float focusDistance = 1;
};

Lens readLens(SceneLexer& in) {
    char token[MAX_PARSER_TOKEN_LENGTH];
    Lens lens;
    in.getToken(token);
    if (!strcmp(token, "aperture")) {
        lens.aperture = in.readFloat();
        const SourcePosition apertureAt = in.tokenAt();
        CHECK_INPUT(std::isfinite(lens.aperture) && lens.aperture >= 0, apertureAt,
                    "the aperture must be a number of at least 0");
        // Once an aperture is given the focus distance is mandatory and must come second; the two
        // cannot be swapped.
        in.expectToken("focusDistance");
        const SourcePosition focusAt = in.tokenAt();
        lens.focusDistance = in.readFloat();
        CHECK_INPUT(std::isfinite(lens.focusDistance) && lens.focusDistance > 0, focusAt,
                    "the focus distance must be a number above 0");
        // Reads one token further so that both paths arrive at the check below with the closing
        // token in hand: without a lens, the first token read was already that brace.
        in.getToken(token);
    }
    CHECK_INPUT(!strcmp(token, "}"), in.tokenAt(), in.expected("\"aperture\" or \"}\"", token));
    return lens;
}

}  // namespace

Camera* SceneParser::parseOrthographicCamera(SceneLexer& in) {
    // The object has to have a name: it then lives until the function returns and spans the whole
    // section, whereas an unnamed temporary would end on this very line.
    const SceneLexer::Section reading(in, "OrthographicCamera");
    // Nothing has been read since parseFile matched the keyword, so this is the keyword's
    // position. The checks on values further down report here.
    const SourcePosition cameraAt = in.tokenAt();
    const auto [center, direction, up] = readCameraFrame(in);
    in.expectToken("size");
    const float size = in.readFloat();
    in.expectToken("}");
    // Values are judged after the closing brace has been read, so a mistake in the section's
    // syntax is reported before one in its numbers.
    checkCamera(cameraAt, center, direction, up);
    // A negative size passes; zero, infinity and NaN are refused.
    const bool sizeGivesAnImage = std::isfinite(size) && size != 0;
    CHECK_INPUT(sizeGivesAnImage, cameraAt, "the camera's size must be a nonzero number");
    // The camera belongs to the scene from here on and the returned pointer merely borrows it. A
    // later camera section adds another entry and leaves this one alive.
    Camera* made = keep(ownedCameras, std::make_unique<OrthographicCamera>(center, direction, up, size));
    made->setSourcePosition(cameraAt);
    return made;
}

Camera* SceneParser::parsePerspectiveCamera(SceneLexer& in) {
    const SceneLexer::Section reading(in, "PerspectiveCamera");
    const SourcePosition cameraAt = in.tokenAt();
    const auto [center, direction, up] = readCameraFrame(in);
    in.expectToken("angle");
    const float angle = in.readFloat();  // the full field of view in degrees
    // This also consumes the closing brace, which is why no expectToken for it follows, as it does
    // in the orthographic reader.
    const Lens lens = readLens(in);
    checkCamera(cameraAt, center, direction, up);
    // At 0 every ray is alike; from 180 on the view folds back on itself.
    const bool angleGivesAnImage = angle > 0 && angle < 180;
    CHECK_INPUT(angleGivesAnImage, cameraAt, "the camera's angle must lie strictly between 0 and 180 degrees");
    Camera* made = keep(ownedCameras, std::make_unique<PerspectiveCamera>(center, direction, up,
                                                                          DegreesToRadians(angle), lens.aperture,
                                                                          lens.focusDistance));
    made->setSourcePosition(cameraAt);
    return made;
}

// Refuses a camera whose frame gives no image: every ray alike, or none a number.
void SceneParser::checkCamera(const SourcePosition& at, const Vec3f& center, const Vec3f& direction,
                              const Vec3f& up) const {
    // Null means a usable frame; otherwise the text is the reason and becomes the end of the
    // message.
    const char* fault = camera_frame::frameFault(center, direction, up);
    CHECK_INPUT(fault == nullptr, at, std::string("the camera gives no image: ") + fault);
}

void SceneParser::parseBackground(SceneLexer& in) {
    const SceneLexer::Section reading(in, "Background");
    char token[MAX_PARSER_TOKEN_LENGTH];
    in.expectToken("{");
    // Fields may come in any order, and a repeated one overwrites the earlier value. Each is
    // written straight to its member, so a field left out keeps what it had: the default or the
    // value from an earlier Background section.
    while (true) {
        in.getToken(token);
        if (!strcmp(token, "}")) break;
        if (!strcmp(token, "color")) {
            background_color = in.readVec3f();
        } else if (!strcmp(token, "ambientLight")) {
            ambient_light = in.readVec3f();
        } else if (traits->softLight && !strcmp(token, "ambientOcclusion")) {
            parseAmbientOcclusion(in);
        } else {
            // The plain line is printed first and the check with its position follows. An
            // ambientOcclusion in a stage without soft light also ends here, as an unknown token.
            check::printOutput(("Unknown token in parseBackground: '" + std::string(token) + "'\n").c_str());
            CHECK_INPUT(0, in.tokenAt(), in.expected("\"color\", \"ambientLight\" or \"}\"", token));
        }
    }
}

void SceneParser::parseAmbientOcclusion(SceneLexer& in) {
    const SceneLexer::Section reading(in, "ambientOcclusion");
    in.expectToken("{");
    in.expectToken("samples");
    const int samples = in.readInt();
    // Zero is refused, so a block that is accepted turns ambient occlusion on; leaving the block
    // out is what keeps it off.
    CHECK_INPUT(samples >= 1 && samples <= AmbientOcclusion::MAX_SAMPLES, in.numberAt(),
                "ambient occlusion takes from 1 to " + std::to_string(AmbientOcclusion::MAX_SAMPLES) + " samples");
    in.expectToken("distance");
    const SourcePosition distanceAt = in.tokenAt();
    const float distance = in.readFloat();
    CHECK_INPUT(std::isfinite(distance) && distance >= 0, distanceAt,
                "the ambient occlusion distance must be a number of at least 0");
    in.expectToken("}");
    // Set in one step after the closing brace, so a half-read block never shows in the scene. The
    // braces fill the members by position: samples, then distance.
    ambientOcclusion = AmbientOcclusion{samples, distance};
}

void SceneParser::parseLights(SceneLexer& in) {
    const SceneLexer::Section reading(in, "Lights");
    char token[MAX_PARSER_TOKEN_LENGTH];
    in.expectToken("{");
    in.expectToken("numLights");
    const int numLights = in.readInt();
    CHECK_INPUT(numLights >= 0, in.numberAt(), "a negative number of lights");
    // The limit is 1 << 20, or 1048576; a count of exactly that is still within "largest
    // accepted".
    CHECK_INPUT_LIMIT(numLights, MAX_SECTION_COUNT, in.numberAt(), "lights");
    // Grown entry by entry, so a large count alone allocates nothing.
    std::vector<Light*> section;
    for (int i = 0; i < numLights; ++i) {
        in.getToken(token);
        if (!strcmp(token, "DirectionalLight")) {
            section.push_back(parseDirectionalLight(in));
        } else if (traits->pointLights && !strcmp(token, "PointLight")) {
            section.push_back(parsePointLight(in));
        } else if (traits->softLight && !strcmp(token, "QuadLight")) {
            section.push_back(parseQuadLight(in));
        } else if (traits->softLight && !strcmp(token, "SphereLight")) {
            section.push_back(parseSphereLight(in));
        } else {
            in.unknownToken("parseLights", "a light", token);
        }
    }
    // The count must match the entries. With numLights 3 and two lights, the third turn of the
    // loop meets "}" and reports it as no light; with numLights 1 and two lights, the second
    // light's keyword is refused here.
    in.expectToken("}");
    // The scene's list changes only now that the whole section has been read. With numLights 0
    // this empties it, dropping the lights of an earlier section from use though they stay owned.
    lights = std::move(section);
    // Rebuilt from the new list every time, otherwise it would go on naming lights of the replaced
    // section. asAreaLight gives null for a light without a size, and walking lights in order
    // keeps file order.
    areaLights.clear();
    for (const Light* light : lights)
        if (const AreaLight* area = light->asAreaLight()) areaLights.push_back(area);
}

Light* SceneParser::parseDirectionalLight(SceneLexer& in) {
    const SceneLexer::Section reading(in, "DirectionalLight");
    in.expectToken("{");
    in.expectToken("direction");
    const Vec3f direction = in.readVec3f();
    in.expectToken("color");
    const Vec3f color = in.readVec3f();
    in.expectToken("}");
    return keep(ownedLights, std::make_unique<DirectionalLight>(direction, color));
}

Light* SceneParser::parsePointLight(SceneLexer& in) {
    const SceneLexer::Section reading(in, "PointLight");
    char token[MAX_PARSER_TOKEN_LENGTH];
    in.expectToken("{");
    in.expectToken("position");
    const Vec3f position = in.readVec3f();
    in.expectToken("color");
    const Vec3f color = in.readVec3f();
    // This token is either the optional keyword or the closing brace. After an attenuation another
    // token is read, so the check below sees the closing one on both paths.
    in.getToken(token);
    if (!strcmp(token, "attenuation")) {
        in.readVec3f();  // point lights have no attenuation: read and dropped
        in.getToken(token);
    }
    CHECK_INPUT(!strcmp(token, "}"), in.tokenAt(), in.expected("\"attenuation\" or \"}\"", token));
    return keep(ownedLights, std::make_unique<PointLight>(position, color));
}

namespace {

// The "samples k" a light with a size may end with, and the "}" that
// closes it.
int readLightSamples(SceneLexer& in) {
    char token[MAX_PARSER_TOKEN_LENGTH];
    // Stands when the light ends without a "samples" field. The number counts points along one
    // side, so the work grows with its square: 4 means 16 points.
    int samples = AreaLight::DEFAULT_SAMPLES_PER_SIDE;
    in.getToken(token);
    if (!strcmp(token, "samples")) {
        samples = in.readInt();
        CHECK_INPUT(samples >= 1 && samples <= AreaLight::MAX_SAMPLES_PER_SIDE, in.numberAt(),
                    "a light's samples must be from 1 to " + std::to_string(AreaLight::MAX_SAMPLES_PER_SIDE) +
                        " (per side: k x k points)");
        in.getToken(token);
    }
    CHECK_INPUT(!strcmp(token, "}"), in.tokenAt(), in.expected("\"samples\" or \"}\"", token));
    return samples;
}

}  // namespace

Light* SceneParser::parseQuadLight(SceneLexer& in) {
    const SceneLexer::Section reading(in, "QuadLight");
    const SourcePosition lightAt = in.tokenAt();
    in.expectToken("{");
    in.expectToken("corner");
    const Vec3f corner = in.readVec3f();
    in.expectToken("edge1");
    const Vec3f edge1 = in.readVec3f();
    in.expectToken("edge2");
    const Vec3f edge2 = in.readVec3f();
    in.expectToken("color");
    const Vec3f color = in.readVec3f();
    const int samples = readLightSamples(in);
    // Reported at the light's keyword, saved in lightAt at the start, since by now the lexer has
    // moved past the closing brace that readLightSamples consumed.
    CHECK_INPUT(isFinite(corner) && isFinite(edge1) && isFinite(edge2), lightAt,
                "the light's corner and edges must be numbers");
    return keep(ownedLights, std::make_unique<QuadLight>(corner, edge1, edge2, color, samples));
}

Light* SceneParser::parseSphereLight(SceneLexer& in) {
    const SceneLexer::Section reading(in, "SphereLight");
    const SourcePosition lightAt = in.tokenAt();
    in.expectToken("{");
    in.expectToken("center");
    const Vec3f center = in.readVec3f();
    in.expectToken("radius");
    const float radius = in.readFloat();
    in.expectToken("color");
    const Vec3f color = in.readVec3f();
    const int samples = readLightSamples(in);
    CHECK_INPUT(isFinite(center), lightAt, "the light's center must be a number");
    // A radius of 0 is accepted. The isfinite test is needed for infinity, which would pass the
    // comparison alone.
    CHECK_INPUT(std::isfinite(radius) && radius >= 0, lightAt, "the light's radius must be a number of at least 0");
    return keep(ownedLights, std::make_unique<SphereLight>(center, radius, color, samples));
}

void SceneParser::parseMaterial(SceneLexer& in) {
    const SceneLexer::Section reading(in, "Materials");
    char token[MAX_PARSER_TOKEN_LENGTH];
    in.expectToken("{");
    in.expectToken("numMaterials");
    const int numMaterials = in.readInt();
    CHECK_INPUT(numMaterials >= 0, in.numberAt(), "a negative number of materials");
    CHECK_INPUT_LIMIT(numMaterials, MAX_SECTION_COUNT, in.numberAt(), "materials");
    std::vector<Material*> entries;
    // Grows in step with entries: depths[i] belongs to entries[i], so every branch that adds a
    // material must add a depth too.
    std::vector<int> depths;  // of checkerboards made of checkerboards; 0 for a plain material
    for (int i = 0; i < numMaterials; ++i) {
        in.getToken(token);
        if (!strcmp(token, "PhongMaterial")) {
            entries.push_back(parsePhongMaterial(in));
            depths.push_back(0);
        } else if (traits->checkerboards && !strcmp(token, "Checkerboard")) {
            int depth = 0;
            // The new board is added after the call returns, so the reader sees just the entries
            // before it. A board therefore cannot name itself or a later one, and no ring of
            // boards can form.
            entries.push_back(parseCheckerboard(in, entries, depths, depth));
            depths.push_back(depth);
        } else {
            // The condition text comes from the stage's traits, so it can differ between stages;
            // that is why failInput is called directly.
            check::failInput(in.tokenAt(),
                             in.expected(traits->checkerboards ? "\"PhongMaterial\" or \"Checkerboard\"" : "\"PhongMaterial\"",
                                      token),
                             traits->otherMaterialCheck, CHECK_SITE_HERE);
        }
    }
    in.expectToken("}");
    // Replaces the list after the section is complete. Materials of an earlier section remain in
    // ownedMaterials, so pointers to them held elsewhere stay valid.
    materials = std::move(entries);
}

Material* SceneParser::parsePhongMaterial(SceneLexer& in) {
    const SceneLexer::Section reading(in, "PhongMaterial");
    char token[MAX_PARSER_TOKEN_LENGTH];
    Vec3f diffuseColor, specularColor, transparentColor, reflectiveColor;
    // These two starting values hold when their fields are left out. Fields come in any order, a
    // repeated one overwrites, and an empty block is accepted.
    float exponent = 1;
    float indexOfRefraction = 1;
    in.expectToken("{");
    while (true) {
        in.getToken(token);
        if (!strcmp(token, "}")) break;
        if (!strcmp(token, "diffuseColor")) {
            diffuseColor = in.readVec3f();
        } else if (!strcmp(token, "specularColor")) {
            specularColor = in.readVec3f();
        } else if (!strcmp(token, "exponent")) {
            exponent = in.readFloat();
        } else if (!strcmp(token, "transparentColor")) {
            transparentColor = in.readVec3f();
        } else if (!strcmp(token, "reflectiveColor")) {
            reflectiveColor = in.readVec3f();
        } else if (!strcmp(token, "indexOfRefraction")) {
            indexOfRefraction = in.readFloat();
        } else {
            CHECK_INPUT(false, in.tokenAt(), in.expected("a field of PhongMaterial or \"}\"", token));
        }
    }
    return keep(ownedMaterials, std::make_unique<PhongMaterial>(diffuseColor, specularColor, exponent,
                                                                transparentColor, reflectiveColor,
                                                                indexOfRefraction));
}

// The two indices name entries of the same section read before this one.
// `depth` receives how many checkerboards deep the new one is.
Material* SceneParser::parseCheckerboard(SceneLexer& in, const std::vector<Material*>& earlierEntries,
                                         const std::vector<int>& earlierDepths, int& depth) {
    const SceneLexer::Section reading(in, "Checkerboard");
    const SourcePosition entryAt = in.tokenAt();
    char token[MAX_PARSER_TOKEN_LENGTH];
    // Kept while reading because the values are checked after the closing brace, when the lexer no
    // longer stands at the number to be reported.
    SourcePosition index1At, index2At, sizeAt;
    // -1 marks an index not given yet; the loop uses it to decide which of the two the next
    // "materialIndex" fills.
    int index1 = -1;
    int index2 = -1;
    float cellSize = 1;
    in.expectToken("{");
    while (true) {
        in.getToken(token);
        if (!strcmp(token, "}")) break;
        if (!strcmp(token, "materialIndex")) {
            // Once both are set a further "materialIndex" reads no number, and
            // that number then stops the reader as an unknown field.
            if (index1 == -1) {
                index1 = in.readInt();
                index1At = in.numberAt();
            } else if (index2 == -1) {
                index2 = in.readInt();
                index2At = in.numberAt();
            }
        } else if (!strcmp(token, "size")) {
            // Taken before the number is read, so it asks for the position of what comes next; the
            // indices ask for numberAt after reading instead.
            sizeAt = in.nextAt();
            cellSize = in.readFloat();
        } else {
            CHECK_INPUT(false, in.tokenAt(), in.expected("\"materialIndex\", \"size\" or \"}\"", token));
        }
    }
    // The tests for a missing index come before the range tests, so an absent field is called
    // missing and not reported as index -1.
    CHECK_INPUT(index1!=-1, in.tokenAt(), "a Checkerboard needs two \"materialIndex\" fields, found none");
    CHECK_INPUT(index2!=-1, in.tokenAt(), "a Checkerboard needs two \"materialIndex\" fields, found one");
    const int numEarlierEntries = static_cast<int>(earlierEntries.size());
    const std::string named = " names no earlier entry of this Materials section (there are " +
                              std::to_string(numEarlierEntries) + ")";
    // With two earlier entries, 0 and 1 are accepted and 2, the board's own place, is refused.
    // Both range tests must stay ahead of the depth calculation and the construction, which use
    // the indices unchecked. Naming the same entry twice is allowed.
    CHECK_INPUT(index1 >= 0 && index1 < numEarlierEntries, index1At, "materialIndex " + std::to_string(index1) + named);
    CHECK_INPUT(index2 >= 0 && index2 < numEarlierEntries, index2At, "materialIndex " + std::to_string(index2) + named);
    // Without a "size" field the cell size is 1 and passes, so the unset sizeAt is never reported.
    CHECK_INPUT(cellSize != 0, sizeAt, "a Checkerboard's size must not be 0");
    // One more than the deeper of the two parts. A board of two plain materials has 1 + max(0, 0)
    // = 1; a board of that one and a plain material has 1 + max(1, 0) = 2.
    depth = 1 + std::max(earlierDepths[index1], earlierDepths[index2]);
    // Tested before the board is made, so each board stored is within the limit and later boards
    // can build on its recorded depth.
    CHECK_INPUT_LIMIT(depth, MAX_CHECKERBOARD_DEPTH, entryAt, "checkerboards made of one another");
    return keep(ownedMaterials,
                std::make_unique<Checkerboard>(earlierEntries[index1], earlierEntries[index2], cellSize));
}
