#pragma once
// What a render path writes while it renders, kept per worker so that workers
// share nothing mutable: the statistics counters, the grid walks'
// repeat-skip stamps, and the tracer settings handed down to them (which the
// shading function reads, many calls below the driver that chose them). How
// the pixels are spread over threads is not here: the render loop takes it
// as an argument. The render
// loop creates one context per image and per worker and binds it to the
// worker's thread while the worker renders; when the image is done the
// workers' counters are added into the totals that RayTracingStats reports.
//
// A thread with no context bound uses the process's own context, whose
// counters are those totals: code that intersects or traces outside a render
// loop (tests, tools) counts straight into them, one thread at a time.

#include <cstddef>
#include <cstdint>
#include <vector>

// The recursive tracer's limits: the settings every program uses unless its
// driver hands down others.
struct TraceSettings {
    int maxBounces = 5;
    float minWeight = 0.01f;
    bool castShadows = true;
    // --offset-rays: every surface, not only an extension mesh's faces,
    // bounds the rounding of its hit points, so that secondary rays start
    // off the surface (geometry/point_error.h).
    bool offsetRays = false;
};

// The four counts of the statistics report.
struct StatCounters {
    unsigned long long nonShadowRays = 0;
    unsigned long long shadowRays = 0;
    unsigned long long intersections = 0;
    unsigned long long gridCellsTraversed = 0;

    void add(const StatCounters& other) {
        nonShadowRays += other.nonShadowRays;
        shadowRays += other.shadowRays;
        intersections += other.intersections;
        gridCellsTraversed += other.gridCellsTraversed;
    }
};

// The grid walks' bookkeeping for skipping a repeated ask: a walk number per
// walk, and per grid a table of the walk that last asked each of its objects
// (indexed by the number the grid gave the object; 0: no walk yet).
class WalkStamps {
public:
    // A fresh walk number: every stamp written before is out of date at once.
    std::uint64_t nextWalk() { return ++lastWalk; }
    // The stamp table of `grid`, with at least `count` entries, all 0 when new.
    std::uint64_t* stampsOf(const void* grid, std::size_t count);

private:
    struct Table {
        const void* grid;
        std::vector<std::uint64_t> stamps;
    };
    std::uint64_t lastWalk = 0;
    std::vector<Table> tables;
};

// Aligned to a cache line: the workers' contexts of one image sit side by
// side, and each worker increments its counters millions of times.
struct alignas(64) RenderContext {
    TraceSettings trace;
    StatCounters counters;
    WalkStamps walks;
};

namespace render_context_detail {
extern RenderContext processContext;
inline thread_local RenderContext* bound = &processContext;
}  // namespace render_context_detail

// The context of the calling thread: the one bound to it, or the process's own.
inline RenderContext& currentRenderContext() { return *render_context_detail::bound; }

// The process's own context (see above).
inline RenderContext& processRenderContext() { return render_context_detail::processContext; }

// Binds a context to the calling thread for the binding's lifetime; the
// previous one is bound again at its end.
class ContextBinding {
public:
    explicit ContextBinding(RenderContext& context) : previous(render_context_detail::bound) {
        render_context_detail::bound = &context;
    }
    ~ContextBinding() { render_context_detail::bound = previous; }
    ContextBinding(const ContextBinding&) = delete;
    ContextBinding& operator=(const ContextBinding&) = delete;

private:
    RenderContext* previous;
};
