#pragma once
// Parses scene text from strings in a chosen dialect and records how the
// reader ended: the scene, or the check (or stop) that ended it, together
// with what it printed on standard output. Also what read objects print.

#include <memory>
#include <string>

#include "base/stage.h"
#include "geometry/Object3D.h"
#include "scene/scene_parser.h"

struct ParseOutcome {
    std::unique_ptr<SceneParser> scene;  // null when the reader stopped
    bool stopped = false;
    std::string expression;  // the failed check; empty for a stop without a check report
    int status = 0;          // exit status the program would have ended with
    std::string out;         // standard output
    // Standard error without the check report: the lines that say, in plain
    // words, where the input went wrong.
    std::string located;
};

// The text is read as the scene file "scene.txt".
ParseOutcome parseScene(const std::string& text, Stage stage = Stage::Studio,
                        MeshEngine meshEngine = MeshEngine::ByMesh);

// The same for SceneParser(filename, stage).
ParseOutcome parseSceneFile(const char* filename, Stage stage = Stage::Studio);

// The scene read from the text, which the reader must accept without
// printing anything.
std::unique_ptr<SceneParser> acceptedScene(const std::string& text, Stage stage = Stage::Studio);

// What the object's print writes.
std::string printed(Object3D& object);

// A scene text the reader must refuse: the check it stops on ("" for an
// unknown keyword, which ends the program without a check report) and the
// exact text printed on standard output first. Every refusal has status 1.
struct RefusedScene {
    const char* text;
    const char* expression;
    const char* out = "";
    // The located lines on standard error, each with its line end; not
    // compared where null.
    const char* located = nullptr;
};

void expectRefused(const RefusedScene& refused, Stage stage = Stage::Studio);

// A fresh directory under the test temporary directory, removed with its files.
class TemporaryDirectory {
public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::string& path() const { return dir; }
    // Writes `content` to path()/name and returns the full name.
    std::string write(const std::string& name, const std::string& content) const;

private:
    std::string dir;
};
