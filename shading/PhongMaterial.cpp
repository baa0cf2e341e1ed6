/*
 * Computes what one light adds at a hit, as a diffuse part plus a highlight, and prints the
 * material's values. shade() hands the material's own diffuse colour to shadeWith(), which holds
 * the whole formula, so a derived class can supply another colour and keep the highlight.
 */
#include "shading/PhongMaterial.h"

#include <cmath>
#include <cstdio>
#include <iostream>

namespace {

// The label goes through the stream, the colour through C output; flushing
// each side before the other writes keeps the lines in order whatever the
// buffering of standard output.
void printMaterialColor(const char* label, const Vec3f& color) {
    std::cout << label << std::flush;
    color.Write(stdout);
    std::fflush(stdout);
}

}  // namespace

PhongMaterial::PhongMaterial(const Vec3f& d) : Material(d), exponent(1.0f) {}

PhongMaterial::PhongMaterial(const Vec3f& d, const Vec3f& s, float exponent, const Vec3f& t, const Vec3f& r,
                             float index)
    : Material(d, t, r, index), specularColor(s), exponent(exponent) {}

Vec3f PhongMaterial::shade(const Ray& ray, const Hit* hit, const Vec3f& dirToLight, const Vec3f& lightColor) const {
    return shadeWith(diffuseColor, ray, hit, dirToLight, lightColor);
}

// The parameter hides the member of the same name: in here diffuseColor is the colour passed in.
Vec3f PhongMaterial::shadeWith(const Vec3f& diffuseColor, const Ray& ray, const Hit* hit, const Vec3f& dirToLight,
                               const Vec3f& lightColor) const {
    Vec3f normal = hit->getShadingNormal();
    float d = dirToLight.Dot3(normal);
    Vec3f diffuse = (diffuseColor * lightColor) * d;

    // With normal (0, 0, 1) and light direction (0.6, 0, 0.8) this is (-0.6, 0, 0.8), and an eye
    // in that direction sees the highlight at its peak.
    Vec3f mirrored = Mirror(dirToLight, normal);
    // The ray runs from the eye to the surface, so a copy is made unit length and turned round.
    Vec3f toEye = ray.getDirection();
    toEye.Normalize();
    toEye.Negate();
    float s = mirrored.Dot3(toEye);
    // A negative base with a fractional exponent would make pow return NaN, and an exponent of 0
    // would give 1 even at s = 0.
    if (s > 0) {
        float p = float(std::pow(double(s), double(exponent)));
        Vec3f specular = (specularColor * lightColor) * p;
        return specular + diffuse;
    }
    return diffuse;
}

void PhongMaterial::print() const {
    std::cout << "Phong Material: " << std::endl;
    std::cout << "~~~~~~" << std::endl;
    printMaterialColor("\tDiffuse: ", diffuseColor);
    printMaterialColor("\tTransparent: ", transparentColor);
    printMaterialColor("\tReflective: ", reflectiveColor);
    std::cout << "\tIndex of refraction : " << indexOfRefraction << std::endl;
    printMaterialColor("\tSpecular: ", specularColor);
    std::cout << "\tExponent: " << exponent << std::endl;
    std::cout << "~~~~~~" << std::endl;
}
