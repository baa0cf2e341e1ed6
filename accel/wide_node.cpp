/*
 * Copies one node's bound figures into a lane of a WideNode and instantiates the shared rejection
 * formula one and four lanes wide. setLane leaves child, count and usedLanes alone, and lanes
 * without their usedLanes bit are masked out.
 */
#include "accel/wide_node.h"

void setLane(WideNode& node, int l, const NodeBound& b) {
    for (int k = 0; k < 3; ++k) {
        node.lo[k][l] = b.lo[k];
        node.hi[k][l] = b.hi[k];
        node.axis[k][l] = b.axis[k];
        node.centre[k][l] = b.centre[k];
    }
    node.coneSine[l] = b.coneSine;
    node.coneChord[l] = b.coneChord;
    node.aspect[l] = b.aspect;
    node.edgePad[l] = b.edgePad;
    node.halfDiagonal[l] = b.halfDiagonal;
    node.reach[l] = b.reach;
}

RejectedLanes scalarRejectedLanes(const WideNode& node, const RayBound& ray) { return nodeRejects<Lanes1>(node, ray); }

#if defined(__x86_64__)
RejectedLanes sseRejectedLanes(const WideNode& node, const RayBound& ray) { return nodeRejects<Lanes4>(node, ray); }
#endif
