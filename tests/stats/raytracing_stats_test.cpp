/*
 * Checks the ray statistics: the counters, the figures derived from them and the exact layout of
 * the report. The counters are static state shared by the tests, so each test calls Initialize
 * first, then counts, then prints or reads. Most tests capture the report as a list of lines and
 * pick out the ones they need by index. The last two reach below the static calls, to the counters
 * held in a render context.
 */
#include "stats/raytracing_stats.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const kRule = "********************************************";

// Adds to whatever has been counted already, one increment at a time, in whichever context is
// bound when it is called.
void addRays(int nonShadow, int shadow, int intersections, int cells) {
    for (int i = 0; i < nonShadow; ++i) RayTracingStats::IncrementNumNonShadowRays();
    for (int i = 0; i < shadow; ++i) RayTracingStats::IncrementNumShadowRays();
    for (int i = 0; i < intersections; ++i) RayTracingStats::IncrementNumIntersections();
    for (int i = 0; i < cells; ++i) RayTracingStats::IncrementNumGridCellsTraversed();
}

// Runs the action with standard output captured and splits the text at newlines. The final newline
// yields no extra empty entry, so a full report gives 15 lines, indexed 0 to 14.
template <typename Action>
std::vector<std::string> printedLines(Action action) {
    testing::internal::CaptureStdout();
    action();
    std::istringstream text(testing::internal::GetCapturedStdout());
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
}

TEST(RayTracingStatsTest, ReportWithinTheFirstSecond) {
    RayTracingStats::Initialize(4, 2, 3, 2, 1, Vec3f(-1, -2.5f, 0), Vec3f(1, 2.25f, 3));
    addRays(9, 3, 30, 18);
    testing::internal::CaptureStdout();
    RayTracingStats::PrintStatistics();
    // Finished within the second of Initialize: reported as one second, so
    // rays per second is the number of rays.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "********************************************\n"
              "RAY TRACING STATISTICS\n"
              "  total time                 0:00:01\n"
              "  num pixels                 8 (4x2)\n"
              "  scene bounds               (-1.00 -2.50 0.00) -> (1.00 2.25 3.00)\n"
              "  num grid cells             6 (3x2x1)\n"
              "  num non-shadow rays        9\n"
              "  num shadow rays            3\n"
              "  total intersections        30\n"
              "  total cells traversed      18\n"
              "  rays per second            12.0\n"
              "  rays per pixel             1.5\n"
              "  intersections per ray      2.5\n"
              "  cells traversed per ray    1.5\n"
              "********************************************\n");
}

// PrintReport takes the elapsed seconds as an argument, so long runs need no waiting. 3725 s is 1
// h 2 min 5 s, and 7450 / 3725 = 2.0 rays a second. Zero seconds counts as one, which keeps the
// division finite.
TEST(RayTracingStatsTest, TimeLineAndRaysPerSecond) {
    struct IntervalCase {
        int seconds;
        const char* timeLine;
        const char* perSecondLine;  // for 7450 rays
    };
    const IntervalCase cases[] = {
        {0, "  total time                 0:00:01", "  rays per second            7450.0"},
        {1, "  total time                 0:00:01", "  rays per second            7450.0"},
        {59, "  total time                 0:00:59", "  rays per second            126.3"},
        {3725, "  total time                 1:02:05", "  rays per second            2.0"},
        {36000, "  total time                 10:00:00", "  rays per second            0.2"},
    };
    // Once is enough for all the cases, because printing a report leaves the counters alone. Both
    // kinds of ray count: 7000 + 450 = 7450.
    RayTracingStats::Initialize(10, 10, 1, 1, 1, Vec3f(), Vec3f());
    addRays(7000, 450, 0, 0);
    for (const IntervalCase& c : cases) {
        SCOPED_TRACE(c.seconds);
        std::vector<std::string> lines = printedLines([&] { RayTracingStats::PrintReport(c.seconds); });
        // ASSERT rather than EXPECT: it leaves the test on a mismatch, so the indexing below stays
        // in range.
        ASSERT_EQ(lines.size(), 15u);
        EXPECT_EQ(lines[0], kRule);
        EXPECT_EQ(lines[1], "RAY TRACING STATISTICS");
        EXPECT_EQ(lines[2], c.timeLine);
        EXPECT_EQ(lines[10], c.perSecondLine);
        EXPECT_EQ(lines[14], kRule);
    }
}

// A grid count below zero is shown as 0 and enters the product as 0: (-5, 100, 100) reports 0
// cells, not -50000.
TEST(RayTracingStatsTest, SizesAndNonPositiveGridCounts) {
    struct SizeCase {
        int w, h, nx, ny, nz;
        const char* pixelLine;
        const char* gridLine;
    };
    const SizeCase cases[] = {
        {512, 512, 100, 100, 100, "  num pixels                 262144 (512x512)",
         "  num grid cells             1000000 (100x100x100)"},
        {300, 200, -5, 100, 100, "  num pixels                 60000 (300x200)",
         "  num grid cells             0 (0x100x100)"},
        {1, 1, 0, 7, -1, "  num pixels                 1 (1x1)", "  num grid cells             0 (0x7x0)"},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.pixelLine);
        RayTracingStats::Initialize(c.w, c.h, c.nx, c.ny, c.nz, Vec3f(), Vec3f());
        std::vector<std::string> lines = printedLines([] { RayTracingStats::PrintReport(1); });
        ASSERT_EQ(lines.size(), 15u);
        EXPECT_EQ(lines[3], c.pixelLine);
        EXPECT_EQ(lines[5], c.gridLine);
    }
}

// With no rays, the figures divided by seconds or pixels are 0, while those divided by rays follow
// floating-point rules: 5 / 0 is infinite and 0 / 0 is not a number.
TEST(RayTracingStatsTest, PerRayFiguresWithoutRaysAreNotFinite) {
    RayTracingStats::Initialize(2, 2, 1, 1, 1, Vec3f(), Vec3f());
    addRays(0, 0, 5, 0);
    std::vector<std::string> lines = printedLines([] { RayTracingStats::PrintReport(1); });
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[10], "  rays per second            0.0");
    EXPECT_EQ(lines[11], "  rays per pixel             0.0");
    EXPECT_EQ(lines[12], "  intersections per ray      inf");  // 5 / 0
    const std::string prefix = "  cells traversed per ray    ";
    // Must hold before the substr below, which throws if the line is shorter than the prefix.
    ASSERT_EQ(lines[13].compare(0, prefix.size(), prefix), 0);
    std::string zeroByZero = lines[13].substr(prefix.size());
    // The sign printed for a NaN differs between platforms, so both spellings pass.
    EXPECT_TRUE(zeroByZero == "nan" || zeroByZero == "-nan") << zeroByZero;
}

TEST(RayTracingStatsTest, ReportKeepsTheCountersAndInitializeClearsThem) {
    RayTracingStats::Initialize(2, 2, 1, 1, 1, Vec3f(), Vec3f());
    addRays(2, 3, 4, 5);
    RayTracingStats::AddNumIntersections(10);
    // Called only for its effect on the counters; capturing the lines keeps the report out of the
    // test's own output.
    printedLines([] { RayTracingStats::PrintReport(1); });
    EXPECT_EQ(RayTracingStats::GetNumNonShadowRays(), 2u);
    EXPECT_EQ(RayTracingStats::GetNumShadowRays(), 3u);
    // 4 single increments plus the 10 added at once.
    EXPECT_EQ(RayTracingStats::GetNumIntersections(), 14u);
    EXPECT_EQ(RayTracingStats::GetNumGridCellsTraversed(), 5u);

    RayTracingStats::Initialize(2, 2, 1, 1, 1, Vec3f(), Vec3f());
    EXPECT_EQ(RayTracingStats::GetNumNonShadowRays(), 0u);
    EXPECT_EQ(RayTracingStats::GetNumShadowRays(), 0u);
    EXPECT_EQ(RayTracingStats::GetNumIntersections(), 0u);
    EXPECT_EQ(RayTracingStats::GetNumGridCellsTraversed(), 0u);
}

// In the first case the ray sum is 2^32, which would wrap to 0 in 32 bits. In the second it is
// 2147483647, yet 2147483648.0 is expected: single precision cannot hold the odd number and rounds
// it to 2^31.
TEST(RayTracingStatsTest, RaySumsBeyondThirtyOneBitsGiveTheirTruePerRayFigures) {
    const struct {
        unsigned long long nonShadow, shadow, intersections, cells;
        int side, seconds;
        const char *perSecond, *perPixel, *intersectionsPerRay, *cellsPerRay;
    } cases[] = {
        // 2^32 rays over 2^20 pixels in 4 s: 2^30 a second, 4096 a pixel.
        {1ull << 31, 1ull << 31, 1ull << 33, 1ull << 32, 1024, 4, "1073741824.0", "4096.0", "2.0", "1.0"},
        // 2^31 - 1 rays, the most the 32-bit sum held: the same figures as before.
        {(1ull << 31) - 2, 1, (1ull << 31) - 1, 0, 1, 1, "2147483648.0", "2147483648.0", "1.0", "0.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.perSecond);
        RayTracingStats::Initialize(c.side, c.side, 1, 1, 1, Vec3f(), Vec3f());
        // Written directly, as billions of single increments would take too long. It has to follow
        // Initialize, which would clear the values again.
        processRenderContext().counters = StatCounters{c.nonShadow, c.shadow, c.intersections, c.cells};
        std::vector<std::string> lines = printedLines([&] { RayTracingStats::PrintReport(c.seconds); });
        ASSERT_EQ(lines.size(), 15u);
        EXPECT_EQ(lines[10], std::string("  rays per second            ") + c.perSecond);
        EXPECT_EQ(lines[11], std::string("  rays per pixel             ") + c.perPixel);
        EXPECT_EQ(lines[12], std::string("  intersections per ray      ") + c.intersectionsPerRay);
        EXPECT_EQ(lines[13], std::string("  cells traversed per ray    ") + c.cellsPerRay);
    }
}

// Increments go to the bound context, while the Get functions read the process context whatever is
// bound.
TEST(RayTracingStatsTest, IncrementsCountIntoTheBoundContextAndGetsReadTheTotals) {
    RayTracingStats::Initialize(2, 2, 1, 1, 1, Vec3f(), Vec3f());
    RenderContext worker;
    {
        // Lasts until the closing brace; the inner block exists to end the binding before the
        // checks below.
        const ContextBinding binding(worker);
        addRays(1, 2, 3, 4);
        RayTracingStats::AddNumIntersections(5);
        EXPECT_EQ(RayTracingStats::GetNumIntersections(), 0u) << "the totals are the process context's";
    }
    EXPECT_EQ(worker.counters.nonShadowRays, 1u);
    EXPECT_EQ(worker.counters.shadowRays, 2u);
    // 3 single increments plus the 5 added at once.
    EXPECT_EQ(worker.counters.intersections, 8u);
    EXPECT_EQ(worker.counters.gridCellsTraversed, 4u);
    addRays(1, 0, 0, 0);  // unbound again: straight into the totals
    // 1 and not 2: ending the binding does not add the worker's counts to the totals.
    EXPECT_EQ(RayTracingStats::GetNumNonShadowRays(), 1u);
}

}  // namespace
