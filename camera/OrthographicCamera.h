#pragma once

#include "camera/Camera.h"

// Parallel rays along one direction, starting on a square of edge `size`
// centred on `center` and spanned by direction x up (x) and up (y).
class OrthographicCamera : public Camera {
public:
    // direction and up are normalised; nothing makes them perpendicular.
    OrthographicCamera(Vec3f center, Vec3f direction, Vec3f up, float size);

    Ray generateRay(Vec2f point) const override;
    void print() const override;
#ifdef RT_PREVIEW
    void glInit(int w, int h) override;
    void glPlaceCamera() override;
    void glInit(int w, int h, const DepthRange& depth) override;
#endif
    void dollyCamera(float dist) override;
    void truckCamera(float dx, float dy) override;
    // Leaves direction as the rotation returns it (not normalised again).
    void rotateCamera(float rx, float ry) override;

    Vec3f getCenter() const override { return center; }
    Vec3f getDirection() const override { return direction; }
    Vec3f getUp() const { return up; }
    float getSize() const { return size; }

private:
    Vec3f center;
    Vec3f direction;
    Vec3f up;
    float size;
};
