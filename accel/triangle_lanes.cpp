/*
 * Instantiates the shared triangle test for four SSE lanes.
 */
#include "accel/triangle_lanes.h"

#if defined(__x86_64__)
// Lanes 4-7 of out's arrays stay unwritten.
void sseTriangleLanes(const TriangleLanesIn& in, TriangleLanesOut& out) { triangleLanes<Lanes4>(in, out); }
#endif
