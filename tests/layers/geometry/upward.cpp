// A fixture for the layer check, never compiled: one include down the
// layers, which passes, and one up, which the check must name.
#include "math/vectors.h"
#include "scene/scene_parser.h"
