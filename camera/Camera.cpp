/*
 * Defaults for cameras without an aperture or size limit: the lens sample is ignored, and an empty
 * fault passes the check.
 */
#include "camera/Camera.h"

Ray Camera::generateSampleRay(Vec2f point, Vec2f) const { return generateRay(point); }

std::string Camera::sizeFault(int, int) const { return ""; }

void Camera::checkImageSize(int width, int height) const {
    const std::string fault = sizeFault(width, height);
    CHECK_INPUT(fault.empty(), writtenAt, fault);
}
