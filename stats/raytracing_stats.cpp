/*
 * Brackets one measurement: Initialize records the sizes, box and start time and clears the
 * totals, and PrintStatistics turns the seconds since then into a report through PrintReport. The
 * sizes and totals are static state shared by the whole program, so a new Initialize replaces the
 * previous measurement. The report reads only the totals, so counts held in a worker's own context
 * must be added to them before printing.
 */
#include "stats/raytracing_stats.h"

#include <cstdio>
#include <ctime>

namespace {

int positiveOrZero(int n) { return n > 0 ? n : 0; }

// Wall-clock time in whole seconds, so a run shorter than a second may measure 0.
unsigned long long now() { return static_cast<unsigned long long>(std::time(nullptr)); }

}  // namespace

void RayTracingStats::Initialize(int w, int h, int nx, int ny, int nz, const Vec3f& min, const Vec3f& max) {
    width = w;
    height = h;
    num_x = positiveOrZero(nx);
    num_y = positiveOrZero(ny);
    num_z = positiveOrZero(nz);
    min_bounds = min;
    max_bounds = max;
    start_time = now();
    // Clears the totals only: counters in a separately bound context keep their values.
    totals() = StatCounters{};
}

void RayTracingStats::PrintStatistics() { PrintReport(static_cast<int>(now() - start_time)); }

void RayTracingStats::PrintReport(int delta_time) {
    // A zero interval counts as one second, which also keeps rays per second finite.
    if (delta_time == 0) delta_time = 1;
    // For 3725 seconds this gives 1, 2 and 5, printed as 1:02:05; the hours do not wrap at 24.
    int hours = delta_time / 3600;
    int min = (delta_time / 60) % 60;
    int secs = delta_time % 60;

    const StatCounters& counted = totals();
    const unsigned long long num_nonshadow_rays = counted.nonShadowRays;
    const unsigned long long num_shadow_rays = counted.shadowRays;
    const unsigned long long num_intersections = counted.intersections;
    const unsigned long long num_grid_cells_traversed = counted.gridCellsTraversed;
    // With no ray counted the per-ray figures are printed as the non-finite
    // values the divisions give. The sum is kept in 64 bits: an image with
    // more than 2^31 rays still gets its true per-ray figures.
    const unsigned long long num_rays = num_nonshadow_rays + num_shadow_rays;
    // Dividing by a float keeps the fraction that integer division would drop: 3 rays in 2 seconds
    // give 1.5.
    float rays_per_sec = num_rays / float(delta_time);
    const long long pixels = static_cast<long long>(width) * height;  // 65535 x 65535 does not fit an int
    float rays_per_pixel = num_rays / float(pixels);
    float intersections_per_ray = num_intersections / float(num_rays);
    float traversed_per_ray = num_grid_cells_traversed / float(num_rays);

    std::puts("********************************************");
    std::puts("RAY TRACING STATISTICS");
    std::printf("  total time                 %ld:%02d:%02d\n", static_cast<long>(hours), min, secs);
    std::printf("  num pixels                 %lld (%dx%d)\n", pixels, width, height);
    std::printf("  scene bounds               (%0.2f %0.2f %0.2f) -> (%0.2f %0.2f %0.2f)\n", min_bounds.x(),
                min_bounds.y(), min_bounds.z(), max_bounds.x(), max_bounds.y(), max_bounds.z());
    // A size stored as 0 makes the product 0, so negative sizes passed to Initialize never show
    // here.
    std::printf("  num grid cells             %d (%dx%dx%d)\n", num_x * num_y * num_z, num_x, num_y, num_z);
    std::printf("  num non-shadow rays        %lld\n", static_cast<long long>(num_nonshadow_rays));
    std::printf("  num shadow rays            %lld\n", static_cast<long long>(num_shadow_rays));
    std::printf("  total intersections        %lld\n", static_cast<long long>(num_intersections));
    std::printf("  total cells traversed      %lld\n", static_cast<long long>(num_grid_cells_traversed));
    std::printf("  rays per second            %0.1f\n", rays_per_sec);
    std::printf("  rays per pixel             %0.1f\n", rays_per_pixel);
    std::printf("  intersections per ray      %0.1f\n", intersections_per_ray);
    std::printf("  cells traversed per ray    %0.1f\n", traversed_per_ray);
    std::puts("********************************************");
}
