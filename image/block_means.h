#pragma once
// How much an image varies at a scale larger than its pixels: the standard
// deviation of the means of its n x n blocks. Aliasing (moire) shows as a
// pattern of blocks lighter and darker than the rest; the noise of random
// samples averages out within each block.

#include "image/image.h"

// Over the blocks of n x n pixels whose rows lie in [rowFrom, rowTo) (rows
// as Image counts them, from rowFrom upwards in steps of n; columns from 0,
// whole blocks only), the population standard deviation of the blocks' mean
// grey, (r + g + b) / 3 per pixel with each component clamped to [0, 1] as
// the image files store it. 0 where there is no whole block.
double blockMeanDeviation(const Image& image, int rowFrom, int rowTo, int n);
