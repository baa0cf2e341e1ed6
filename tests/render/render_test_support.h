#pragma once
// Helpers of the render tests: scenes read from strings, checks turned into
// exceptions, vector comparisons, and a scratch working directory for the
// drivers' fixed files.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "accel/Group.h"
#include "programs/RayTracer.h"
#include "scene/scene_parser.h"
#include "stats/raytracing_stats.h"
#include "stats/render_context.h"
#include "tests/support/check_capture.h"
#include "tests/support/vec3f_expect.h"

namespace render_test {

inline std::unique_ptr<SceneParser> sceneFrom(const std::string& text, Stage stage) {
    FILE* stream = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    EXPECT_NE(stream, nullptr);
    auto scene = std::make_unique<SceneParser>(stream, stage);
    std::fclose(stream);
    return scene;
}

using test_support::expectNear;
using test_support::failedCheck;

// What tracing one primary ray gives: its colour and the rays it cast.
struct Trace {
    Vec3f color;
    unsigned long long nonShadowRays, shadowRays;
};

// Reads the scene in the voxel dialect, intersects the ray (by default the
// one from (0, 0, 5) straight down -z) with it and traces the hit as a
// primary ray, with at most 5 bounces and the minimum weight 0.01, drawing
// the random numbers of sample `sample` of pixel 0.
inline Trace tracePrimary(const std::string& sceneText, bool castShadows = true,
                          const Ray& ray = Ray(Vec3f(0, 0, -1), Vec3f(0, 0, 5)), std::uint32_t sample = 0) {
    const auto scene = sceneFrom(sceneText, Stage::Voxel);
    RayTracingStats::Initialize(1, 1, 1, 1, 1, Vec3f(), Vec3f());
    currentRenderContext().sampling = SampleStream(0, sample);
    Hit hit;
    EXPECT_TRUE(scene->getGroup()->intersect(ray, hit, 0));
    const RayTracer tracer(scene.get(), 5, 0.01f, castShadows);
    const Vec3f color = tracer.traceRay(ray, 0, 1.0f, 1.0f, hit);
    return {color, RayTracingStats::GetNumNonShadowRays(), RayTracingStats::GetNumShadowRays()};
}

// A fresh temporary directory made the working directory for the test's
// lifetime, removed afterwards.
class ScratchDirectory {
public:
    ScratchDirectory() : previous(std::filesystem::current_path()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "render_test_XXXXXX").string();
        EXPECT_NE(mkdtemp(pattern.data()), nullptr);
        path = pattern;
        std::filesystem::current_path(path);
    }
    ~ScratchDirectory() {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(path);
    }

    void write(const std::string& name, const std::string& text) const { std::ofstream(path / name) << text; }

private:
    std::filesystem::path previous;
    std::filesystem::path path;
};

}  // namespace render_test
