#include "programs/scan_loop.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <optional>
#include <vector>

#include "base/check.h"
#include "base/parallel.h"
#include "programs/progress_line.h"
#include "stats/render_context.h"

namespace {

// A worker's failure and the scan-order index of the pixel it failed on.
struct PixelFailure {
    long long index;
    check::WorkerFailure record;
};

// What the workers of one loop share: the next chunk to take, how many are
// done (for the progress line) and the lowest failing index so far.
class SharedScan {
public:
    SharedScan(int width, int height) : width(width), height(height) {}

    // The next chunk (an x column) to render, or -1 when there is none left
    // or it lies wholly beyond a failure already recorded.
    int takeChunk() {
        const int chunk = nextChunk.fetch_add(1, std::memory_order_relaxed);
        if (chunk >= width) return -1;
        if (static_cast<long long>(chunk) * height > lowestFailure.load(std::memory_order_relaxed)) return -1;
        return chunk;
    }
    void chunkDone() { chunksDone.fetch_add(1, std::memory_order_relaxed); }
    int doneCount() const { return chunksDone.load(std::memory_order_relaxed); }
    void failedAt(long long index) {
        long long lowest = lowestFailure.load(std::memory_order_relaxed);
        while (index < lowest && !lowestFailure.compare_exchange_weak(lowest, index, std::memory_order_relaxed)) {
        }
    }

    const int width;   // the chunks
    const int height;  // pixels per chunk

private:
    std::atomic<int> nextChunk{0};
    std::atomic<int> chunksDone{0};
    std::atomic<long long> lowestFailure{LLONG_MAX};
};

// One worker's share: chunks taken in order until none is left, a failure
// stops it, or the chunks left lie beyond the lowest failure. Worker 0 also
// keeps the progress line up to date: at its start (the others may leave it
// no chunk at all) and between its chunks.
std::optional<PixelFailure> scanChunks(SharedScan& shared, const PixelJob& pixel, ProgressLine* progress) {
    const check::WorkerMode recordFailures;
    if (progress != nullptr) progress->update(shared.doneCount());
    long long index = 0;
    try {
        for (int x = shared.takeChunk(); x >= 0; x = shared.takeChunk()) {
            for (int y = 0; y < shared.height; ++y) {
                index = static_cast<long long>(x) * shared.height + y;
                pixel(x, y);
            }
            shared.chunkDone();
            if (progress != nullptr) progress->update(shared.doneCount());
        }
    } catch (check::WorkerFailure& failure) {
        shared.failedAt(index);
        return PixelFailure{index, std::move(failure)};
    }
    return std::nullopt;
}

}  // namespace

void scanPixels(int width, int height, const RenderLoopSettings& loop, const PixelJob& pixel) {
    RenderContext& caller = currentRenderContext();
    // No more workers than chunks: the rest would find nothing to do.
    const int threads = std::clamp(loop.threads, 1, std::max(1, width));
    std::vector<RenderContext> contexts(threads);
    for (RenderContext& context : contexts) context.trace = caller.trace;
    std::vector<std::optional<PixelFailure>> failures(threads);
    SharedScan shared(width, height);
    ProgressLine progress(loop.progress, loop.label, width);

    runWorkers(threads, [&](int worker) {
        const ContextBinding binding(contexts[worker]);
        failures[worker] = scanChunks(shared, pixel, worker == 0 ? &progress : nullptr);
    });
    progress.finish(shared.doneCount());

    for (const RenderContext& context : contexts) caller.counters.add(context.counters);
    const std::optional<PixelFailure>* first = nullptr;
    for (const std::optional<PixelFailure>& failure : failures)
        if (failure && (first == nullptr || failure->index < (*first)->index)) first = &failure;
    if (first != nullptr) check::replay((*first)->record);
}
