#include "programs/batch.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "base/check.h"
#include "base/source_position.h"
#include "base/text_input.h"
#include "camera/Camera.h"
#include "programs/entry_check.h"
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
    const SourcePosition groupAt =
        group->sourcePosition().known() ? group->sourcePosition() : SourcePosition{theScene->getSourceName()};
    CHECK_INPUT(group->getNumObjects() > 0, groupAt,
                "the root Group has no objects: the statistics need the box around them");
    group->setBounds();
    const BoundingBox box = group->getBoundingBox();
    const int cells = config.gridDimension;
    const ImageSize& size = config.picture.size;
    RayTracingStats::Initialize(size.width, size.height, cells, cells, cells, box.getMin(), box.getMax());
}

// Renders with the program's shading function and tracer settings, through a
// grid where the config names one; `installed` receives the grid and its group, to
// outlive the image.
Image renderScene(SceneParser* theScene, const DriverConfig& config, const char* imageName, GridRoot& installed) {
    const ImageContext context(config.tracer);
    const RenderLoopSettings loop = config.loop.labelled(imageName);
    if (config.gridDimension > 0)
        return renderFast(config.picture, theScene, 0, config.shading, config.gridDimension, loop, installed);
    return render(config.picture, theScene, 0, config.shading, loop);
}

// One entry of a list: its scene, named at `sceneAt`, into its image. The
// image name is checked once the scene is read, before the render.
void renderEntry(const char* sceneName, const char* imageName, const SourcePosition& sceneAt,
                 const DriverConfig& config) {
    std::cout << "RENDERING " << sceneName << " --> " << imageName << std::endl;
    const bool statistics = config.printsStatistics;
    SceneParser scene(sceneName, config.stage, sceneAt, config.meshEngine);
    checkRenderable(&scene);
    checkPictureSize(&scene, config.picture);
    if (statistics) startStatistics(&scene, config);
    Image::CheckPictureName(imageName);
    GridRoot installed;
    const Image image = renderScene(&scene, config, imageName, installed);
    image.SavePicture(imageName);
    if (statistics) RayTracingStats::PrintStatistics();
}

// The entries of the open list `file` that this run renders, looked over
// before the first (see renderAll); the file is read again from its start
// afterwards. A fault of the list itself stops the reading quietly: the
// render stops there in its turn, and says so then. When checking first,
// it is a problem like any other, reported now.
void lookOver(const char* filename, FILE* file, const DriverConfig& config) {
    BatchList list(filename, file);
    std::rewind(file);
    std::vector<EntryToCheck> entries;
    int problems = 0;
    try {
        const check::WorkerMode quiet;
        BatchList::Entry entry;
        for (long long position = 0; list.next(entry);)
            if (config.shard.includes(position++))
                entries.push_back({entry.scene, entry.image, {entry.sceneAt, 0}, {entry.imageAt, 0}});
    } catch (const check::WorkerFailure& failure) {
        if (config.checksFirst) {
            std::fputs(failure.err.substr(0, failure.err.find('\n') + 1).c_str(), stderr);
            ++problems;
        }
    }
    problems += checkEntries(entries, config.stage, config.picture, config.checksFirst);
    if (config.checksFirst && problems > 0) check::stop(1);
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

namespace {

// One scene into one image, both named on the command line (the image at
// argument imageArgument, or derived from the scene's name there).
void runScene(const char* sceneFile, const char* imageFile, int sceneArgument, int imageArgument,
              const DriverConfig& config) {
    // One entry is looked at by its own render at once; checking first
    // keeps even its RENDERING line from a run that cannot succeed.
    const bool included = config.shard.includes(0);
    if (included && config.checksFirst) {
        const EntryToCheck entry{sceneFile, imageFile, {{}, sceneArgument}, {{}, imageArgument}};
        if (checkEntries({entry}, config.stage, config.picture, true) > 0) check::stop(1);
    }
    if (config.startLine != nullptr) std::cout << config.startLine << std::endl;
    if (included) renderEntry(sceneFile, imageFile, SourcePosition{}, config);
    if (config.endLine != nullptr) std::cout << config.endLine << std::endl;
}

// Whether the file `name` reads as a scene rather than a list; false for
// one that cannot be opened, whose reading as a list then says why.
bool readsAsSceneFile(const char* name) {
    const OpenedInput opened = tryOpenInput(name, ".txt", "list");
    return opened.file && readsAsScene(readAllText(opened.file.get()));
}

}  // namespace

void runBatch(const CommandLine& line, const char* fixedList, const DriverConfig& programConfig) {
    DriverConfig config = programConfig;
    config.checksFirst = line.checkFirst;
    if (line.sceneFile != nullptr) {
        runScene(line.sceneFile, line.imageFile, line.sceneArgument, line.imageArgument, config);
        return;
    }
    if (line.listFile == nullptr) {
        runBatch(fixedList, config);
        return;
    }
    if (readsAsSceneFile(line.listFile)) {
        const std::string scene = line.listFile;
        const std::string image = scene.substr(0, scene.size() - std::strlen(".txt")) + ".png";
        runScene(line.listFile, image.c_str(), line.listArgument, line.listArgument, config);
        return;
    }
    const std::string program = check::programName();
    config.emptyListHint = "; to render one scene, name it alone (" + program + " scene.txt) or with its image (" +
                           program + " scene.txt image.png)";
    runBatch(line.listFile, config);
}

void renderAll(const char* filename, const DriverConfig& config) {
    CHECK(filename != NULL);
    const OwnedFile file = openInput(filename, ".txt", "list");
    lookOver(filename, file.get(), config);
    BatchList list(filename, file.get(), config.emptyListHint);
    BatchList::Entry entry;
    for (long long position = 0; list.next(entry);)
        if (config.shard.includes(position++))
            renderEntry(entry.scene.c_str(), entry.image.c_str(), entry.sceneAt, config);
}

Image renderFast(const PictureSettings& picture, SceneParser* theScene, float t_min, ShadingFunction renderOption,
                 int gridDimension, const RenderLoopSettings& loop, GridRoot& installed) {
    // A second grid over the scene needs its own GridRoot: the first one's
    // grid stays listed in the new grid.
    CHECK(installed.grid == nullptr);
    installed.grid.reset(Grid::make(theScene->getGroup(), gridDimension, gridDimension, gridDimension));
    installed.group = std::make_unique<Group>(1);
    installed.group->addObject(installed.grid.get());
    theScene->setGroup(installed.group.get());
    return render(picture, theScene, t_min, renderOption, loop);
}

void renderOne(const char* theFile, const char* theImage, const DriverConfig& config) {
    SceneParser scene(theFile, config.stage, {}, config.meshEngine);
    checkRenderable(&scene);
    checkPictureSize(&scene, config.picture);
    if (config.printsStatistics) startStatistics(&scene, config);
    printSceneReport(&scene, config);
    Image::CheckPictureName(theImage);
    GridRoot installed;
    const Image image = renderScene(&scene, config, theImage, installed);
    image.SavePicture(theImage);
}

void renderOne(const DriverConfig& config) { renderOne("scene11_axes_cube.txt", "scene11.tga", config); }
