#include "camera/Camera.h"

std::string Camera::sizeFault(int, int) const { return ""; }

void Camera::checkImageSize(int width, int height) const {
    const std::string fault = sizeFault(width, height);
    CHECK_INPUT(fault.empty(), writtenAt, fault);
}
