#include "programs/batch.h"

#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "accel/raytracing_stats.h"
#include "base/check.h"
#include "camera/Camera.h"
#include "scene/scene_parser.h"
#include "shading/Material.h"
#include "shading/light.h"

namespace {

// Words of the list file are read into buffers of this size.
constexpr int WORD_BUFFER = 100;
using Word = char[WORD_BUFFER];

// Reads the next word of the list file; false at the end of the file. A word
// that does not fit the buffer is refused rather than split or overrun.
bool readWord(FILE* file, Word& word) {
    static_assert(WORD_BUFFER == 100, "the conversion below reads at most 99 characters");
    if (std::fscanf(file, "%99s", word) != 1) return false;
    const int next = std::fgetc(file);
    const bool wordFitsBuffer = next == EOF || std::isspace(next);
    CHECK(wordFitsBuffer);
    return true;
}

// Starts the statistics for one image with the root group's box as the scene
// bounds. The bounds need a member in every group of the tree: the root is
// checked here, nested groups by their own setBounds.
void startStatistics(SceneParser* theScene, const DriverConfig& config) {
    Group* group = theScene->getGroup();
    CHECK(group->getNumObjects() > 0);
    group->setBounds();
    const BoundingBox box = group->getBoundingBox();
    const int cells = config.gridDimension;
    RayTracingStats::Initialize(config.resolution, config.resolution, cells, cells, cells, box.getMin(),
                                box.getMax());
}

// Renders with the program's shading function, through a grid where the stage
// does; `installed` receives the grid and its group, to outlive the image.
Image renderScene(SceneParser* theScene, const DriverConfig& config, GridRoot& installed) {
    setTraceSettings(config.tracer);
    if (traitsOf(config.stage).renderThroughGrid)
        return renderFast(config.resolution, theScene, 0, config.shading, config.gridDimension, installed);
    return render(config.resolution, theScene, 0, config.shading);
}

void renderEntry(const char* sceneName, const char* imageName, const DriverConfig& config) {
    std::cout << "RENDERING " << sceneName << " --> " << imageName << std::endl;
    const bool statistics = traitsOf(config.stage).printsStatistics;
    SceneParser scene(sceneName, config.stage);
    checkRenderable(&scene);
    if (statistics) startStatistics(&scene, config);
    GridRoot installed;
    const Image image = renderScene(&scene, config, installed);
    image.SaveTGA(imageName);
    if (statistics) RayTracingStats::PrintStatistics();
}

void printSceneReport(SceneParser* theScene, const DriverConfig& config) {
    theScene->getCamera()->print();
    printColorLine("Ambient Light ", theScene->getAmbientLight());
    printColorLine("Background ", theScene->getBackgroundColor());
    for (int i = 0; i < theScene->getNumLights(); ++i) theScene->getLight(i)->print();
    theScene->getGroup()->print();
    if (traitsOf(config.stage).materialsSection) {
        std::cout << "Materials: " << std::endl;
        for (int i = 0; i < theScene->getNumMaterials(); ++i) theScene->getMaterials()[i]->print();
    }
}

}  // namespace

void runBatch(const char* listFile, const DriverConfig& config) {
    if (config.startLine != nullptr) std::cout << config.startLine << std::endl;
    renderAll(listFile, config);
    if (config.endLine != nullptr) std::cout << config.endLine << std::endl;
}

void runBatch(const CommandLine& line, const char* fixedList, const DriverConfig& config) {
    if (line.sceneFile == nullptr) {
        runBatch(line.listFile != nullptr ? line.listFile : fixedList, config);
        return;
    }
    if (config.startLine != nullptr) std::cout << config.startLine << std::endl;
    renderEntry(line.sceneFile, line.imageFile, config);
    if (config.endLine != nullptr) std::cout << config.endLine << std::endl;
}

void renderAll(const char* filename, const DriverConfig& config) {
    CHECK(filename != NULL);
    const std::size_t length = std::strlen(filename);
    const char* ext = length >= 4 ? filename + length - 4 : "";
    CHECK(!strcmp(ext,".txt"));
    FILE* file = std::fopen(filename, "r");
    CHECK(file != NULL);
    const std::unique_ptr<FILE, int (*)(FILE*)> closeAtEnd(file, &std::fclose);

    Word word, sceneName, imageName;
    while (readWord(file, word)) {
        if (std::strcmp(word, "RENDER") != 0) continue;
        // An entry cut short by the end of the file renders nothing.
        if (!readWord(file, sceneName) || !readWord(file, imageName)) return;
        renderEntry(sceneName, imageName, config);
    }
}

Image renderFast(int resolution, SceneParser* theScene, float t_min, ShadingFunction renderOption,
                 int gridDimension, GridRoot& installed) {
    // A second grid over the scene needs its own GridRoot: the first one's
    // grid stays listed in the new grid.
    CHECK(installed.grid == nullptr);
    installed.grid.reset(Grid::make(theScene->getGroup(), gridDimension, gridDimension, gridDimension));
    installed.group = std::make_unique<Group>(1);
    installed.group->addObject(installed.grid.get());
    theScene->setGroup(installed.group.get());
    return render(resolution, theScene, t_min, renderOption);
}

void renderOne(const char* theFile, const char* theImage, const DriverConfig& config) {
    SceneParser scene(theFile, config.stage);
    checkRenderable(&scene);
    if (traitsOf(config.stage).printsStatistics) startStatistics(&scene, config);
    printSceneReport(&scene, config);
    GridRoot installed;
    const Image image = renderScene(&scene, config, installed);
    image.SaveTGA(theImage);
}

void renderOne(const DriverConfig& config) { renderOne("scene11_axes_cube.txt", "scene11.tga", config); }
