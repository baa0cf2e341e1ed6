#pragma once
// The values of the options that shape the ray casters' pictures: --size
// (the image's width and height) and --samples (rays per pixel). Each reader
// takes the option's text and gives "" once the value is stored, or else the
// words of its refusal, naming the option and the text.

#include <string>

#include "camera/image_plane.h"

struct ImageSize {
    int width;
    int height;
};

// Each side from 2 (the image point divides by the side less one) to 65535
// (the TGA header's 16-bit fields); at most 2^27 pixels, refused before
// anything is allocated for them.
constexpr int MIN_IMAGE_SIDE = 2;
constexpr int MAX_IMAGE_SIDE = 65535;
constexpr long long MAX_IMAGE_PIXELS = 1LL << 27;

// The pictures a program renders: their size, and the rays of each pixel,
// whose colours it is the mean of. From a side alone: the programs' fixed
// pictures, a square with one ray per pixel.
struct PictureSettings {
    // Not explicit: where a fixed side is given, it is the picture it makes.
    PictureSettings(int side) : size{side, side} {}
    PictureSettings(ImageSize size, SamplePattern samples) : size(size), samples(samples) {}

    ImageSize size;
    SamplePattern samples;
};

// "W" (a square) or "WxH", each a whole number written in digits without a
// leading zero.
std::string readImageSize(const char* text, ImageSize& size);

// The rays per pixel: N = k * k for k from 1 to 16 on a grid, or, jittered,
// any N from 1 to 256; `samples` receives N and whether it is jittered.
std::string readSampleCount(const char* text, bool jittered, SamplePattern& samples);
