#include "programs/batch.h"

#include <cstddef>
#include <cstdio>
#include <iostream>

#include "base/check.h"
#include "base/text_input.h"
#include "camera/Camera.h"
#include "scene/batch_list.h"
#include "scene/scene_parser.h"
#include "shading/Material.h"
#include "shading/light.h"
#include "stats/raytracing_stats.h"

namespace {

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

// Renders with the program's shading function and tracer settings, through a
// grid where the config names one; `installed` receives the grid and its group, to
// outlive the image.
Image renderScene(SceneParser* theScene, const DriverConfig& config, const char* imageName, GridRoot& installed) {
    const ImageContext context(config.tracer, config.loop, imageName);
    if (config.gridDimension > 0)
        return renderFast(config.resolution, theScene, 0, config.shading, config.gridDimension, installed);
    return render(config.resolution, theScene, 0, config.shading);
}

// One entry of a list: its scene, named at `sceneAt`, into its image. The
// image name is checked once the scene is read, before the render.
void renderEntry(const char* sceneName, const char* imageName, const SourcePosition& sceneAt,
                 const DriverConfig& config) {
    std::cout << "RENDERING " << sceneName << " --> " << imageName << std::endl;
    const bool statistics = config.printsStatistics;
    SceneParser scene(sceneName, config.stage, sceneAt);
    checkRenderable(&scene);
    if (statistics) startStatistics(&scene, config);
    Image::CheckTGAName(imageName);
    GridRoot installed;
    const Image image = renderScene(&scene, config, imageName, installed);
    image.SaveTGA(imageName);
    if (statistics) RayTracingStats::PrintStatistics();
}

void printSceneReport(SceneParser* theScene, const DriverConfig& config) {
    theScene->getCamera()->print();
    printSceneColor("Ambient Light ", theScene->getAmbientLight());
    printSceneColor("Background ", theScene->getBackgroundColor());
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
    if (config.shard.includes(0)) renderEntry(line.sceneFile, line.imageFile, SourcePosition{}, config);
    if (config.endLine != nullptr) std::cout << config.endLine << std::endl;
}

void renderAll(const char* filename, const DriverConfig& config) {
    CHECK(filename != NULL);
    BatchList list(filename, openInput(filename, ".txt", "list").get());
    BatchList::Entry entry;
    for (long long position = 0; list.next(entry);)
        if (config.shard.includes(position++))
            renderEntry(entry.scene.c_str(), entry.image.c_str(), entry.sceneAt, config);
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
    if (config.printsStatistics) startStatistics(&scene, config);
    printSceneReport(&scene, config);
    GridRoot installed;
    const Image image = renderScene(&scene, config, theImage, installed);
    image.SaveTGA(theImage);
}

void renderOne(const DriverConfig& config) { renderOne("scene11_axes_cube.txt", "scene11.tga", config); }
