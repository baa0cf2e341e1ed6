#include "programs/picture_options.h"

#include <cstring>

#include "base/whole_number.h"

namespace {

bool isSide(long long value) { return value >= MIN_IMAGE_SIDE && value <= MAX_IMAGE_SIDE; }

std::string quoted(const char* text) { return std::string("\"") + text + "\""; }

}  // namespace

std::string readImageSize(const char* text, ImageSize& size) {
    long long width = 0, height = 0;
    if (!readSides(text, MAX_IMAGE_SIDE, width, height) || !isSide(width) || !isSide(height))
        return "--size must be W or WxH, each side a whole number from " + std::to_string(MIN_IMAGE_SIDE) + " to " +
               std::to_string(MAX_IMAGE_SIDE) + ", not " + quoted(text);
    if (width * height > MAX_IMAGE_PIXELS)
        return "--size " + quoted(text) + " asks for " + std::to_string(width * height) + " pixels; at most " +
               std::to_string(MAX_IMAGE_PIXELS) + " are accepted";
    size = ImageSize{int(width), int(height)};
    return "";
}

std::string readSampleCount(const char* text, bool jittered, SamplePattern& samples) {
    long long count = 0;
    const bool whole = readWhole(text, std::strlen(text), 1000, count);
    if (jittered) {
        if (whole && count >= 1 && count <= SamplePattern::MAX_COUNT) {
            samples = SamplePattern{int(count), true};
            return "";
        }
        return "--samples with --jitter must be a whole number from 1 to " + std::to_string(SamplePattern::MAX_COUNT) +
               ", not " + quoted(text);
    }
    if (whole) {
        for (int k = 1; k <= SamplePattern::MAX_GRID_SIDE; k++) {
            if (count == k * k) {
                samples = SamplePattern::grid(k);
                return "";
            }
        }
    }
    const int last = SamplePattern::MAX_GRID_SIDE;
    std::string accepted;
    for (int k = 1; k <= last; k++) accepted += std::to_string(k * k) + (k == last - 1 ? " or " : k < last ? ", " : "");
    return "--samples must be k x k for k from 1 to " + std::to_string(last) + " (" +
           accepted + "), not " + quoted(text);
}
