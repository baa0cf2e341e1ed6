#pragma once
// Process-wide counters of one rendered image: rays cast, ray-primitive
// intersection tests and grid cells traversed, with the report printed when
// the image is done. The increments run millions of times per image, so they
// are inline additions to plain global counters (one render thread).

#include "math/vectors.h"

class RayTracingStats {
public:
    RayTracingStats() = delete;

    // Starts a measurement: records the image and grid sizes (a grid size
    // that is not positive becomes 0), the scene box and the current time,
    // and clears the four counters.
    static void Initialize(int w, int h, int nx, int ny, int nz, const Vec3f& min, const Vec3f& max);

    static void IncrementNumNonShadowRays() { ++num_nonshadow_rays; }
    static void IncrementNumShadowRays() { ++num_shadow_rays; }
    static void IncrementNumIntersections() { ++num_intersections; }
    static void IncrementNumGridCellsTraversed() { ++num_grid_cells_traversed; }
    // For a walk that skips asking an object again: counts the tests the
    // skipped call would have made.
    static void AddNumIntersections(unsigned long long n) { num_intersections += n; }

    static unsigned long long GetNumNonShadowRays() { return num_nonshadow_rays; }
    static unsigned long long GetNumShadowRays() { return num_shadow_rays; }
    static unsigned long long GetNumIntersections() { return num_intersections; }
    static unsigned long long GetNumGridCellsTraversed() { return num_grid_cells_traversed; }

    // Prints the report for the time since Initialize. The counters are kept.
    static void PrintStatistics();
    // Prints the report for a measured interval of delta_time whole seconds
    // (an interval of 0 is reported as one second).
    static void PrintReport(int delta_time);

private:
    static inline int width = 0;
    static inline int height = 0;
    static inline int num_x = 0;
    static inline int num_y = 0;
    static inline int num_z = 0;
    static inline Vec3f min_bounds;
    static inline Vec3f max_bounds;
    static inline unsigned long long start_time = 0;
    static inline unsigned long long num_nonshadow_rays = 0;
    static inline unsigned long long num_shadow_rays = 0;
    static inline unsigned long long num_intersections = 0;
    static inline unsigned long long num_grid_cells_traversed = 0;
};
