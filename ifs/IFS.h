#pragma once
// An iterated function system: 2D affine maps, each chosen with its own
// probability, drawn by the chaos game. Each map is a Matrix read by
// Matrix::Read3x3 (rows 0, 1, 3 and columns 0, 1, 3 hold the homogeneous 3x3
// matrix) and applied with Matrix::Transform(Vec2f&). The probabilities are
// used as read: neither normalised nor checked to add up to 1.
//
// The random source is drand48, never seeded, so the same arguments always
// give the same picture.

#include <vector>

#include "image/image.h"
#include "math/matrix.h"

class IFS {
public:
    // Reads the description file: the number of maps n ("%d", at least 1),
    // then n times a probability ("%f") and the nine numbers of the map.
    explicit IFS(const char* filename);
    virtual ~IFS() = default;

    // The index of a map chosen at random by the probabilities; the last map
    // also takes whatever the probabilities leave below 1.
    int randTransform() const;

    // Scatters `points` random points over the unit square, moves each
    // `iters` times (all points take one move before any takes the next) and
    // plots their final positions white on black, the unit square filling
    // the image.
    void render(Image& image, int points, int iters) const;

private:
    int num_transforms = 0;
    std::vector<Matrix> transforms;    // grown as maps are read, so that a
    std::vector<float> probabilities;  // count the file cannot back costs nothing
};
