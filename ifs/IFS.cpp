#include "ifs/IFS.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

IFS::IFS(const char* filename) {
    std::unique_ptr<FILE, int (*)(FILE*)> input(std::fopen(filename, "r"), std::fclose);
    FILE* file = input.get();
    CHECK(file != NULL);
    int scanned = std::fscanf(file, "%d", &num_transforms);
    CHECK(scanned == 1);
    CHECK(num_transforms >= 1);
    for (int i = 0; i < num_transforms; i++) {
        float probability;
        scanned = std::fscanf(file, "%f", &probability);
        CHECK(scanned == 1);  // the file holds fewer maps than it announces
        probabilities.push_back(probability);
        transforms.emplace_back();
        transforms.back().Read3x3(file);
    }
}

int IFS::randTransform() const {
    double r = drand48();
    double sum = 0;
    for (int i = 0; i < num_transforms; i++) {
        sum += double(probabilities[i]);
        if (sum > r) return i;
    }
    return num_transforms - 1;
}

namespace {

// The pixel index of a coordinate in [0, 1) scaled to `size` pixels,
// truncated toward zero; false when it lies outside the image (NaN included).
// Truncation maps exactly the values in (-1, size) into 0 .. size - 1.
bool pixelIndex(float coordinate, int size, int& index) {
    float scaled = size * coordinate;
    if (!(scaled > -1 && scaled < size)) return false;
    index = static_cast<int>(scaled);
    return true;
}

}  // namespace

void IFS::render(Image& image, int points, int iters) const {
    CHECK(points >= 0);
    std::vector<Vec2f> positions(points);
    for (Vec2f& p : positions) {
        float y = float(drand48());  // the first draw is y
        float x = float(drand48());
        p.Set(x, y);
    }
    for (int iteration = 0; iteration < iters; iteration++)
        for (Vec2f& p : positions) transforms[randTransform()].Transform(p);

    image.SetAllPixels(Vec3f(0, 0, 0));
    for (const Vec2f& p : positions) {
        int px, py;
        if (pixelIndex(p.x(), image.Width(), px) && pixelIndex(p.y(), image.Height(), py))
            image.SetPixel(px, py, Vec3f(1, 1, 1));
    }
}
