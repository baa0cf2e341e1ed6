#include "ifs/IFS.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "base/parallel.h"
#include "ifs/description_reader.h"
#include "ifs/rand48.h"

IFS::IFS(const char* filename) {
    DescriptionReader description(filename, openInput(filename, nullptr, "description").get());
    long long count = 0;
    int scanned = description.readWholeNumber(count);
    CHECK_INPUT(scanned == 1, description.at(), "expected the number of maps, found " + description.found());
    CHECK_INPUT_LIMIT(count, MAX_MAPS, description.at(), "maps");
    num_transforms = static_cast<int>(std::max(count, 0LL));
    CHECK_INPUT(num_transforms >= 1, description.at(),
                "the number of maps must be at least 1, not " + std::to_string(count));
    for (int i = 0; i < num_transforms; i++) {
        float probability;
        scanned = description.readNumber(probability);
        // Fewer maps than announced: the file ends where a probability is due.
        CHECK_INPUT(scanned == 1, description.at(),
                    description.atEnd() ? "the file ends after map " + std::to_string(i) + " of the " +
                                              std::to_string(num_transforms) + " it announces"
                                        : "expected the probability of map " + std::to_string(i + 1) + ", found " +
                                              description.found());
        probabilities.push_back(probability);
        transforms.emplace_back();
        description.readMap(transforms.back(), i + 1);
        maps.emplace_back(transforms.back());
        partialSums.push_back((i == 0 ? 0.0 : partialSums.back()) + double(probability));
    }
    for (int i = 0; i + 1 < num_transforms; i++)
        if (!(partialSums[i] <= partialSums[i + 1])) sumsRise = false;
}

int IFS::randTransform() const { return mapFor(drand48()); }

// The first map whose partial sum exceeds r, the sums added in map order
// from 0; the last map when none does. When the sums never fall (no
// probability is negative or NaN), those not above r come first, and
// counting them, with no branch that the draw decides, gives that map.
int IFS::mapFor(double r) const {
    if (sumsRise) {
        int below = 0;
        for (int i = 0; i < num_transforms - 1; i++) below += partialSums[i] <= r;
        return below;
    }
    for (int i = 0; i < num_transforms; i++)
        if (partialSums[i] > r) return i;
    return num_transforms - 1;
}

namespace {

// Runs piece(k) for k = 0 .. pieces - 1 on `threads` threads, each thread
// taking the next piece not yet taken, so that a thread the machine holds
// back delays no other. Each piece writes only its own results.
template <typename Piece>
void inPieces(int threads, long pieces, Piece piece) {
    std::atomic<long> next{0};
    runWorkers(threads, [&](int) {
        for (long k; (k = next.fetch_add(1, std::memory_order_relaxed)) < pieces;) piece(k);
    });
}

constexpr int kRowsPerPiece = 16;

}  // namespace

// The draws of the one-thread loop, in its order: point p's starting y and x
// are draws 2p and 2p + 1; its draw for move m is draw 2n + m n + p of n
// points. Each point depends on its own draws only, so a block of points can
// be taken through all its moves at once, staying in cache, each draw it
// needs reached by jumping the stream ahead. Only the final positions are
// drawn, so they go straight into the mask.
void IFS::moveBlock(PixelMask& white, Rand48 start, long points, long first, int count, int iters) const {
    Vec2f block[kBlockPoints];
    Rand48 random = start.after(2 * std::uint64_t(first));
    for (int p = 0; p < count; p++) {
        float y = float(random.next());  // the first draw is y
        float x = float(random.next());
        block[p].Set(x, y);
    }
    const Rand48::Jump oneMove{std::uint64_t(points)};
    Rand48 move = start.after(2 * std::uint64_t(points) + std::uint64_t(first));
    for (int m = 0; m < iters; m++, move = oneMove.from(move)) {
        random = move;
        for (int p = 0; p < count; p++) maps[mapFor(random.next())].apply(block[p]);
    }
    for (int p = 0; p < count; p++) white.mark(block[p]);
}

void IFS::render(Image& image, int points, int iters, int threads) const {
    CHECK(points >= 0);
    CHECK(threads >= 1);
    const int width = image.Width(), height = image.Height();
    PixelMask white(width, height);
    const Rand48 start = Rand48::ofCLibrary();
    inPieces(threads, (long(points) + kBlockPoints - 1) / kBlockPoints, [&](long block) {
        const long first = block * kBlockPoints;
        moveBlock(white, start, points, first, int(std::min<long>(kBlockPoints, points - first)), iters);
    });
    const std::uint64_t moves = iters > 0 ? std::uint64_t(iters) : 0;
    start.after((2 + moves) * std::uint64_t(points)).handToCLibrary();

    // Each pixel white where a point landed and black elsewhere.
    inPieces(threads, (height + kRowsPerPiece - 1) / kRowsPerPiece, [&](long piece) {
        const int last = std::min(height, int(piece + 1) * kRowsPerPiece);
        for (int y = int(piece) * kRowsPerPiece; y < last; y++)
            for (int x = 0; x < width; x++) image.SetPixel(x, y, white.isSet(x, y) ? Vec3f(1, 1, 1) : Vec3f(0, 0, 0));
    });
}
