#pragma once

// A cell quotient (offset from the grid's low corner divided by the cell
// size) truncated toward zero, as the grid and its walk index cells. Within
// (-1, n + 1) that is the plain truncation; anything beyond, infinities and
// NaN included, gives -1 or n + 1, which lie outside the n cells as the
// truncated value would, without the undefined conversion of an
// out-of-range float to int.
inline int truncatedCellIndex(float quotient, int n) {
    if (!(quotient > -1.0f)) return -1;
    if (!(quotient < static_cast<float>(n) + 1.0f)) return n + 1;
    return static_cast<int>(quotient);
}
