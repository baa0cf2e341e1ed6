#pragma once
// The counters of one rendered image: rays cast, ray-primitive intersection
// tests and grid cells traversed, with the report printed when the image is
// done. The increments run millions of times per image, so they are inline
// additions to the counters of the calling thread's render context (a
// worker's own, added into the totals when the image is done); the Get
// operations and the report read the totals, the process context's counters.

#include "math/vectors.h"
#include "stats/render_context.h"

class RayTracingStats {
public:
    RayTracingStats() = delete;

    // Starts a measurement: records the image and grid sizes (a grid size
    // that is not positive becomes 0), the scene box and the current time,
    // and clears the four counters.
    static void Initialize(int w, int h, int nx, int ny, int nz, const Vec3f& min, const Vec3f& max);

    static void IncrementNumNonShadowRays() { ++counting().nonShadowRays; }
    static void IncrementNumShadowRays() { ++counting().shadowRays; }
    static void IncrementNumIntersections() { ++counting().intersections; }
    static void IncrementNumGridCellsTraversed() { ++counting().gridCellsTraversed; }
    // For a walk that skips asking an object again: counts the tests the
    // skipped call would have made.
    static void AddNumIntersections(unsigned long long n) { counting().intersections += n; }

    static unsigned long long GetNumNonShadowRays() { return totals().nonShadowRays; }
    static unsigned long long GetNumShadowRays() { return totals().shadowRays; }
    static unsigned long long GetNumIntersections() { return totals().intersections; }
    static unsigned long long GetNumGridCellsTraversed() { return totals().gridCellsTraversed; }

    // Prints the report for the time since Initialize. The counters are kept.
    static void PrintStatistics();
    // Prints the report for a measured interval of delta_time whole seconds
    // (an interval of 0 is reported as one second).
    static void PrintReport(int delta_time);

private:
    static StatCounters& counting() { return currentRenderContext().counters; }
    static StatCounters& totals() { return processRenderContext().counters; }

    static inline int width = 0;
    static inline int height = 0;
    static inline int num_x = 0;
    static inline int num_y = 0;
    static inline int num_z = 0;
    static inline Vec3f min_bounds;
    static inline Vec3f max_bounds;
    static inline unsigned long long start_time = 0;
};
