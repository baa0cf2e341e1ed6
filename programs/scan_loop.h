#pragma once
// The pixel loop shared by every ray caster: x outer, y inner, as one thread
// would visit the pixels, split into fixed chunks (one x column each) that
// the threads of the calling thread's render context take in order. Each
// worker counts into a render context of its own, bound to its thread, whose
// counters are added into the caller's context after the join; every pixel
// lands in its own place, so the thread count changes no byte.

#include <functional>

// How a render loop spreads its pixels: over how many threads, and whether
// the thread that started it shows a progress line for the image `label`.
struct RenderLoopSettings {
    int threads = 1;
    bool progress = false;
    const char* label = "";

    // These settings for the image named `name`.
    RenderLoopSettings labelled(const char* name) const {
        RenderLoopSettings settings = *this;
        settings.label = name;
        return settings;
    }
};

// Does one pixel: (x, y) with 0 <= x < width, 0 <= y < height.
using PixelJob = std::function<void(int x, int y)>;

// Runs pixel(x, y) for every pixel of a width x height image. Workers never
// print or exit: a failure in a pixel is recorded with the pixel's place in
// scan order (x * height + y), and once every pixel before the first recorded
// failure is done, that failure is reported and ends the program exactly as
// it would have on one thread. Where the settings ask for it, the calling
// thread keeps a progress line on standard error, erased when the loop ends.
void scanPixels(int width, int height, const RenderLoopSettings& loop, const PixelJob& pixel);
