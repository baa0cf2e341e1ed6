#pragma once
// A camera written back as the scene-file section that makes it: the block
// a user pastes into a scene to render the view they framed in the preview.
// The numbers are chosen so that the scene reader, with its own arithmetic
// (direction and up normalised, the angle turned from degrees into radians),
// makes a camera of exactly the camera's floats. Where no numbers do (an
// orthographic camera's direction that the preview's rotations left a few
// float steps off unit length), the nearest are written, and the camera the
// section makes is the one to render through to match it.

#include <memory>
#include <string>

#include "camera/Camera.h"

struct CameraSection {
    bool perspective;
    Vec3f center;
    Vec3f direction;
    Vec3f up;
    float lens;  // the angle in degrees, or the orthographic size
    // A perspective camera's thin lens; written only where the aperture is
    // above 0, since a camera of aperture 0 is the pinhole camera exactly.
    float aperture = 0;
    float focusDistance = 1;

    // The section, "PerspectiveCamera { ... }" or "OrthographicCamera { ... }",
    // one field a line (the lens fields last), ending with a newline; numbers
    // read back as the same floats.
    std::string text() const;

    // The camera the scene reader makes from text().
    std::unique_ptr<Camera> camera() const;
};

CameraSection sectionOf(const Camera& camera);

// Writes the section's text to `path`, replacing the file once it is complete
// (base/replaced_file.h). A path that cannot be written is a line naming it,
// then the check.
void writeCameraSection(const CameraSection& section, const char* path);

// Checks that `path` can be written, as writeCameraSection would, without
// leaving anything behind.
void checkCameraSectionName(const char* path);
