// How every object draws itself in the preview: as OpenGL triangles, each
// primitive first setting its material.

#include <GL/gl.h>

#include <memory>

#include "accel/Grid.h"
#include "accel/Group.h"
#include "geometry/Plane.h"
#include "geometry/Sphere.h"
#include "geometry/Transform.h"
#include "geometry/Triangle.h"
#include "preview/gl_textures.h"
#include "shading/Material.h"

namespace {

// A primitive read before the scene's first material has none; it is drawn
// in OpenGL's default material rather than in whatever the previous object set.
void useMaterial(const Material* material) {
    if (material) {
        material->glSetMaterial();
        return;
    }
    const GLfloat ambient[4] = {0.2f, 0.2f, 0.2f, 1};
    const GLfloat diffuse[4] = {0.8f, 0.8f, 0.8f, 1};
    const GLfloat black[4] = {0, 0, 0, 1};
    glDisable(GL_TEXTURE_2D);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 0);
}

void emit(const Vec3f& normal, const Vec3f& position) {
    glNormal3f(normal.x(), normal.y(), normal.z());
    glVertex3f(position.x(), position.y(), position.z());
}

void vertex(const Vec3f& position) { glVertex3f(position.x(), position.y(), position.z()); }

// The sphere's tessellation: 25 bands of latitude, 50 sectors of longitude,
// y the polar axis.
const int kBands = 25;
const int kSectors = 50;
const double kPi = 3.14159265359;
const double kHalfPi = 1.570796326795;

float latitude(int i) { return float(i / float(kBands) * kPi - kHalfPi); }
float longitude(int j) { return float(j / float(kSectors) * 2 * kPi); }

Vec3f unitDirection(float phi, float theta) {
    return Vec3f(float(std::cos(double(phi)) * std::cos(double(theta))), float(std::sin(double(phi))),
                 float(std::cos(double(phi)) * std::sin(double(theta))));
}

}  // namespace

void Group::paint() {
    for (Object3D* member : members) member->paint();
}

void Transform::paint() {
    glPushMatrix();
    std::unique_ptr<float[]> columns(mat.glGet());
    glMultMatrixf(columns.get());
    obj->paint();
    glPopMatrix();
}

void Sphere::paint() {
    useMaterial(material);
    // Each corner scaled by the radius; the normal is that point normalised.
    auto corner = [this](int i, int j) {
        Vec3f point = unitDirection(latitude(i), longitude(j)) * radius;
        Vec3f normal = point;
        normal.Normalize();
        emit(normal, point + center);
    };
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < kBands; i++) {
        for (int j = 0; j < kSectors; j++) {
            // The skipped triangles are the ones that collapse at the poles.
            if (i != kBands - 1) {
                corner(i + 1, j + 1);  // A
                corner(i, j + 1);      // C
                corner(i + 1, j);      // B
            }
            if (i != 0) {
                corner(i, j + 1);  // C
                corner(i, j);      // D
                corner(i + 1, j);  // B
            }
        }
    }
    glEnd();
}

// A square of side 2000 (for a unit normal at right angles to v) centred on
// the plane's point nearest the origin. v must not be parallel to the normal,
// or b1 and b2 vanish: (0, 1, 0) for a normal along either x direction.
// Since b1 x b2 = |b1|^2 normal, the triangles c1 c2 c3 and c4 c3 c2 face the
// normal's side; each is drawn once, so that no second copy at the same depth
// fights with it, and two-sided lighting lights the back.
void Plane::paint() {
    const Vec3f xAxis(1, 0, 0);
    const bool alongX = (normal - xAxis).Length() < 0.0001 || (normal + xAxis).Length() < 0.0001;
    const Vec3f v = alongX ? Vec3f(0, 1, 0) : xAxis;
    Vec3f b1, b2;
    Vec3f::Cross3(b1, normal, v);
    Vec3f::Cross3(b2, normal, b1);
    Vec3f shift = normal * offset;
    Vec3f c1 = b1 * 1000 + b2 * 1000 + shift;
    Vec3f c2 = b1 * -1000 + b2 * 1000 + shift;
    Vec3f c3 = b1 * 1000 - b2 * 1000 + shift;
    Vec3f c4 = b1 * -1000 - b2 * 1000 + shift;

    useMaterial(material);
    glBegin(GL_TRIANGLES);
    glNormal3f(normal.x(), normal.y(), normal.z());
    for (const Vec3f* corner : {&c1, &c2, &c3, &c4, &c3, &c2}) vertex(*corner);
    glEnd();
}

// A mesh face with corner normals is drawn smooth, one with corner texture
// coordinates textured. A face without coordinates shows a textured
// material's plain colour, as the traced face does. A cut-out face with
// coordinates has its holes where the traced face has them.
void Triangle::paint() {
    useMaterial(material);
    const bool smooth = corners != nullptr && corners->hasNormals;
    const bool textured = corners != nullptr && corners->hasCoordinates;
    const Texture* cutout = textured ? corners->cutout : nullptr;
    if (!textured) glDisable(GL_TEXTURE_2D);
    if (cutout != nullptr) beginCutout(*cutout);
    glBegin(GL_TRIANGLES);
    if (!smooth) glNormal3f(normal.x(), normal.y(), normal.z());
    for (int i = 0; i < 3; ++i) {
        if (smooth) glNormal3f(corners->normals[i].x(), corners->normals[i].y(), corners->normals[i].z());
        if (textured) glTexCoord2f(corners->coordinates[i].x(), corners->coordinates[i].y());
        if (cutout != nullptr)
            glMultiTexCoord2f(GL_TEXTURE1, corners->coordinates[i].x(), corners->coordinates[i].y());
        vertex(verts[i]);
    }
    glEnd();
    if (cutout != nullptr) endCutout();
}

// A grid is an acceleration structure, not something to look at.
void Grid::paint() {}
