/*
 * Turns option text into numbers, storing a result only after its checks have passed, so a refused
 * option leaves the caller's variable as it was.
 */
#include "programs/picture_options.h"

#include <cstring>

#include "base/whole_number.h"
#include "camera/image_plane.h"

namespace {

bool isSide(long long value) { return value >= MIN_IMAGE_SIDE && value <= MAX_IMAGE_SIDE; }

std::string quoted(const char* text) { return std::string("\"") + text + "\""; }

}  // namespace

std::string readImageSize(const char* text, ImageSize& size) {
    long long width = 0, height = 0;
    if (!readSides(text, MAX_IMAGE_SIDE, width, height) || !isSide(width) || !isSide(height))
        return "--size must be W or WxH, each side a whole number from " + std::to_string(MIN_IMAGE_SIDE) + " to " +
               std::to_string(MAX_IMAGE_SIDE) + ", not " + quoted(text);
    // Both sides are at most 65535 here, so the product fits a long long, though it could overflow
    // an int. 16384x8192 is exactly 2^27 and passes; 16384x8193 is refused.
    if (width * height > MAX_IMAGE_PIXELS)
        return "--size " + quoted(text) + " asks for " + std::to_string(width * height) + " pixels; at most " +
               std::to_string(MAX_IMAGE_PIXELS) + " are accepted";
    size = ImageSize{int(width), int(height)};
    return "";
}

std::string readSampleCount(const char* text, int& samplesPerSide) {
    long long count = 0;
    if (readWhole(text, std::strlen(text), 1000, count)) {
        for (int k = 1; k <= ImagePlane::MAX_SAMPLES_PER_SIDE; k++) {
            // A count of 9 matches at k = 3; 8 matches no k and falls through to the refusal.
            if (count == k * k) {
                samplesPerSide = k;
                return "";
            }
        }
    }
    const int last = ImagePlane::MAX_SAMPLES_PER_SIDE;
    std::string accepted;
    // Builds the list from the limit, so the message follows it: a limit of 3 would read "1, 4 or
    // 9".
    for (int k = 1; k <= last; k++) accepted += std::to_string(k * k) + (k == last - 1 ? " or " : k < last ? ", " : "");
    return "--samples must be k x k for k from 1 to " + std::to_string(last) + " (" +
           accepted + "), not " + quoted(text);
}
