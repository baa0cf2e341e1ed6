#pragma once
// An iterated function system: 2D affine maps, each chosen with its own
// probability, drawn by the chaos game. Each map is a Matrix read by
// Matrix::Read3x3 (rows 0, 1, 3 and columns 0, 1, 3 hold the homogeneous 3x3
// matrix) and applied as Matrix::Transform(Vec2f&) does, bit for bit, by an
// AffineMap of its six numbers that matter. The probabilities are
// used as read: neither normalised nor checked to add up to 1.
//
// The random source is drand48's stream, never seeded, so the same arguments
// always give the same picture. A render takes the stream where the C
// library's drand48 stands and leaves drand48 after its last draw, as if it
// had drawn each number from drand48 itself in the order of the one-thread
// loop.

#include <vector>

#include "ifs/affine_map.h"
#include "ifs/pixel_mask.h"
#include "ifs/rand48.h"
#include "image/image.h"
#include "math/matrix.h"

class IFS {
public:
    // Reads the description file: the number of maps n (a whole number as
    // "%d" reads it, from 1 to MAX_MAPS), then n times a probability ("%f")
    // and the nine numbers of the map.
    // A mistake in the file is reported at its line and column before the
    // check that refuses it.
    explicit IFS(const char* filename);

    // The most maps a description may announce: those an int counts.
    static constexpr long long MAX_MAPS = 2147483647;
    virtual ~IFS() = default;

    // The index of a map chosen at random by the probabilities; the last map
    // also takes whatever the probabilities leave below 1.
    int randTransform() const;

    // Scatters `points` random points over the unit square, moves each
    // `iters` times (all points take one move before any takes the next) and
    // plots their final positions white on black, the unit square filling
    // the image. The points are moved in blocks, shared among `threads`
    // threads; each thread moves the points of the blocks it takes with its
    // own copy of the stream and marks where they end, and the pixels are
    // set after the threads are done. The picture is the same for every
    // thread count.
    void render(Image& image, int points, int iters, int threads = 1) const;

private:
    // The map a draw r in [0, 1) chooses.
    int mapFor(double r) const;
    // Moves `count` points of `points` from point `first` on from their
    // starting positions through all their moves and marks where they land.
    void moveBlock(PixelMask& white, Rand48 start, long points, long first, int count, int iters) const;

    // Points taken through all their moves together.
    static constexpr int kBlockPoints = 2048;

    int num_transforms = 0;
    std::vector<Matrix> transforms;    // grown as maps are read, so that a
    std::vector<float> probabilities;  // count the file cannot back costs nothing
    std::vector<AffineMap> maps;       // the transforms, applied by their six numbers
    std::vector<double> partialSums;   // probabilities 0..i added up in double
    bool sumsRise = true;              // each partial sum at least the one before
};
