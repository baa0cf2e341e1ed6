/*
 * Checks that splitting an image over threads changes nothing a caller can observe: the pixels,
 * the ray counts, the visits to pixels, and which failure comes out with what output. Two routes
 * lead to the loop: renderOn renders a real scene and reads its counts from the process-wide
 * context, while scanOn hands scanPixels a bare job under a context of its own. The tests that
 * compare renders rely on RayTracingStats::Initialize running before the render, since both runs
 * count into the same process-wide counters.
 */
#include "programs/scan_loop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "base/check.h"
#include "programs/batch.h"
#include "programs/render.h"
#include "stats/raytracing_stats.h"
#include "stats/render_context.h"
#include "tests/render/render_test_support.h"
#include "tests/support/stdout_capture.h"

using render_test::sceneFrom;

namespace {

// 64 is more than the width of any image scanned here, and 7 is more than the 5 columns of the
// narrowest, so there are runs with more threads than columns.
const int kThreadCounts[] = {1, 2, 3, 7, 64};

// Three spheres, one a mirror and one glass, lit by two lights: every kind of
// secondary ray, and pixels that take very different times.
const char* kMixedScene =
    "PerspectiveCamera { center 0 0 10 direction 0 0 -1 up 0 1 0 angle 30 }\n"
    "Lights { numLights 2 PointLight { position 2 5 5 color 0.8 0.8 0.8 }\n"
    "  DirectionalLight { direction -1 -1 -1 color 0.3 0.3 0.3 } }\n"
    "Background { color 0.1 0.2 0.3 ambientLight 0.1 0.1 0.1 }\n"
    "Materials { numMaterials 3 PhongMaterial { diffuseColor 0.8 0.2 0.2 }\n"
    "  PhongMaterial { diffuseColor 0.1 0.1 0.1 reflectiveColor 0.8 0.8 0.8 }\n"
    "  PhongMaterial { diffuseColor 0 0 0 transparentColor 0.9 0.9 0.9 indexOfRefraction 1.5 } }\n"
    "Group { num_objects 4 MaterialIndex 0 Sphere { center -1 0 0 radius 0.8 }\n"
    "  MaterialIndex 1 Sphere { center 1 0 -1 radius 0.8 }\n"
    "  MaterialIndex 2 Sphere { center 0 0.5 2 radius 0.5 }\n"
    "  MaterialIndex 0 Plane { normal 0 1 0 offset -1 } }\n";

// Both members are held by value, so a baseline stays valid while later renders reset and refill
// the process-wide counters.
struct Rendered {
    Image image;
    StatCounters counts;
};

// The scene rendered with rayTrace on `threads` threads, and what it counted;
// throughGrid: as voxel renders, with the scene's root replaced by a group
// holding a grid over it, which every primary and secondary ray walks.
Rendered renderOn(int threads, const TraceSettings& trace = TraceSettings{}, bool throughGrid = false) {
    auto scene = sceneFrom(kMixedScene, Stage::Voxel);
    RayTracingStats::Initialize(1, 1, 1, 1, 1, Vec3f(), Vec3f());
    // Declared after the scene and outside the lambda: it outlives the render and is destroyed
    // while the scene still exists.
    GridRoot installed;
    Image image = [&] {
        // The trace settings apply only as long as this object lives, so it has to span the render
        // call; it is gone again before the counters are read.
        const ImageContext context(trace);
        const RenderLoopSettings loop{threads, false, "test.tga"};
        if (throughGrid) return renderFast(23, scene.get(), 0, rayTrace, 6, loop, installed);
        return render(23, scene.get(), 0, rayTrace, loop);
    }();
    return {std::move(image), processRenderContext().counters};
}

// Compares with == rather than a tolerance, so a difference in the last bit fails. A failed ASSERT
// leaves only this helper, at the first differing pixel; the calling test goes on to its count
// checks.
void expectSameImage(const Image& a, const Image& b) {
    ASSERT_EQ(a.Width(), b.Width());
    ASSERT_EQ(a.Height(), b.Height());
    for (int x = 0; x < a.Width(); ++x)
        for (int y = 0; y < a.Height(); ++y) {
            const Vec3f &p = a.GetPixel(x, y), &q = b.GetPixel(x, y);
            ASSERT_TRUE(p.x() == q.x() && p.y() == q.y() && p.z() == q.z()) << "pixel " << x << "," << y;
        }
}

// Runs scanPixels on `threads` threads with nothing else bound.
void scanOn(int threads, int width, int height, const PixelJob& job) {
    // Declared before the binding, so it is destroyed after it and the binding never refers to a
    // dead context.
    RenderContext context;
    const ContextBinding binding(context);
    scanPixels(width, height, RenderLoopSettings{threads, false}, job);
}

}  // namespace

TEST(ScanLoop, EveryThreadCountGivesTheSameImageAndTheSameCounts) {
    for (bool throughGrid : {false, true}) {
        SCOPED_TRACE(throughGrid ? "through a grid" : "through the root group");
        const TraceSettings defaults;
        const Rendered one = renderOn(1, defaults, throughGrid);
        EXPECT_GT(one.counts.shadowRays, 0u);
        EXPECT_GT(one.counts.nonShadowRays, 23u * 23u) << "no secondary rays: the scene tests too little";
        // Guards the test itself: cells are walked exactly when the grid was asked for, so the two
        // passes really take different routes.
        EXPECT_EQ(one.counts.gridCellsTraversed > 0, throughGrid);
        for (int threads : kThreadCounts) {
            SCOPED_TRACE(testing::Message() << threads << " threads");
            const Rendered many = renderOn(threads, defaults, throughGrid);
            expectSameImage(many.image, one.image);
            EXPECT_EQ(many.counts.nonShadowRays, one.counts.nonShadowRays);
            EXPECT_EQ(many.counts.shadowRays, one.counts.shadowRays);
            EXPECT_EQ(many.counts.intersections, one.counts.intersections);
            EXPECT_EQ(many.counts.gridCellsTraversed, one.counts.gridCellsTraversed);
        }
    }
}

TEST(ScanLoop, VisitsEveryPixelOnce) {
    for (int threads : kThreadCounts) {
        for (const auto& [width, height] : {std::pair{37, 37}, std::pair{37, 11}, std::pair{5, 41}}) {
            SCOPED_TRACE(testing::Message() << threads << " threads, " << width << " x " << height);
            // The elements start at zero and are atomic because several workers may run the job at
            // once.
            std::vector<std::atomic<int>> visits(width * height);
            scanOn(threads, width, height, [&](int x, int y) {
                // Without the bounds test a stray call could pass for another pixel: in the 37 x
                // 11 image, (0, 11) has index 0 * 11 + 11 = 11, which is pixel (1, 0).
                if (x >= 0 && x < width && y >= 0 && y < height) ++visits[x * height + y];
            });
            for (int i = 0; i < width * height; ++i) ASSERT_EQ(visits[i].load(), 1) << "pixel " << i;
        }
    }
}

TEST(ScanLoop, WorkersCountIntoTheirOwnContextsAddedIntoTheCallersAfterTheJoin) {
    auto scene = sceneFrom(kMixedScene, Stage::Voxel);
    const StatCounters processBefore = processRenderContext().counters;
    RenderContext caller;
    // Starting from 1000 tells adding from overwriting: flatShading casts no further rays, so 9 x
    // 9 pixels must give 1000 + 81.
    caller.counters.nonShadowRays = 1000;
    {
        const ContextBinding binding(caller);
        render(9, scene.get(), 0, flatShading, RenderLoopSettings{5, false});
    }
    EXPECT_EQ(caller.counters.nonShadowRays, 1000u + 81u);
    EXPECT_EQ(processRenderContext().counters.nonShadowRays, processBefore.nonShadowRays);
}

TEST(ScanLoop, RayTraceTakesTheTraceSettingsHandedDownByTheImageContext) {
    const Rendered flat = renderOn(3, TraceSettings{0, 0.01f, true});
    EXPECT_EQ(flat.counts.nonShadowRays, 23u * 23u) << "no bounce allowed: primary rays only";
    // These two runs differ only in the last setting. Equal shadow-ray counts with fewer
    // intersections show that switched-off shadow rays are counted but not tested against the
    // scene.
    const Rendered unshadowed = renderOn(3, TraceSettings{5, 0.01f, false});
    const Rendered shadowed = renderOn(3, TraceSettings{5, 0.01f, true});
    EXPECT_EQ(unshadowed.counts.shadowRays, shadowed.counts.shadowRays) << "shadow rays are counted either way";
    EXPECT_LT(unshadowed.counts.intersections, shadowed.counts.intersections);
}

// With 33 rows, the early failure has index 17 * 33 + 31 = 592 and the late one 23 * 33 + 2 = 761,
// so 168 pixels lie between them in scan order.
TEST(ScanLoop, ReportsTheFirstFailureInScanOrderOnceEveryPixelBeforeItIsDone) {
    const int width = 40, height = 33;  // scan order: x * height + y
    // The earlier failure near the end of its column, the later one at the
    // start of a column soon after: with many threads both are met.
    const int early = 17 * height + 31, late = 23 * height + 2;
    for (int threads : kThreadCounts) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        std::vector<std::atomic<int>> visits(width * height);
        std::string failed;
        const std::string out = test_support::capturedStdout([&] {
            failed = render_test::failedCheck([&] {
                scanOn(threads, width, height, [&](int x, int y) {
                    const int index = x * height + y;
                    // Counted before the checks, so the failing pixel has its visit too and the
                    // final loop can include it.
                    ++visits[index];
                    if (index == late) {
                        // Printed before the failure, so the output check below also proves that
                        // text from a pixel after the reported failure is dropped.
                        check::printOutput("late\n");
                        CHECK(index != late);
                    }
                    if (index == early) {
                        check::printOutput("early\n");
                        CHECK(index != early);
                    }
                });
            });
        });
        EXPECT_EQ(failed, "index != early");
        EXPECT_EQ(out, "early\n");
        // Stops at the early pixel: later ones may or may not have run, depending on the threads,
        // so nothing is required of them.
        for (int i = 0; i <= early; ++i) ASSERT_EQ(visits[i].load(), 1) << "pixel " << i;
    }
}
