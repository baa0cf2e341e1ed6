// The triangle test several at a time: every lane gives the scalar test's
// beta, gamma and t bit for bit, and the same inside decision, on random,
// near-parallel, degenerate and non-finite inputs; asking a list through
// OrderedAsks gives the hit, answer and counts of asking it in order.

#include "accel/triangle_lanes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "geometry/Sphere.h"
#include "geometry/Triangle.h"
#include "accel/ordered_asks.h"
#include "shading/PhongMaterial.h"
#include "stats/raytracing_stats.h"

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

std::uint32_t bitsOf(float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// Equal bits, or both not a number (whose sign and payload the rules of IEEE
// leave to the operation).
bool sameFloat(float a, float b) { return bitsOf(a) == bitsOf(b) || (std::isnan(a) && std::isnan(b)); }

struct Case {
    Vec3f a, b, c;
};

// Triangles of one kind against one ray, drawn by kind.
class Cases {
public:
    explicit Cases(unsigned seed) : rng(seed) {}

    Ray ray() {
        Vec3f origin(uniform(-3, 3), uniform(-3, 3), uniform(-3, 3));
        Vec3f direction(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1));
        if (pick(6) == 0) direction = Vec3f(0, 0, pick(2) == 0 ? 1.0f : -1.0f);  // axis-parallel
        if (pick(8) == 0) direction = Vec3f(special(), uniform(-1, 1), special());
        if (pick(10) == 0) origin = Vec3f(special(), uniform(-1, 1), uniform(-1, 1));
        return Ray(direction, origin);
    }

    Case triangle(const Ray& ray, int kind) {
        const Vec3f o = ray.getOrigin(), d = ray.getDirection();
        const Vec3f a = point(), b = point(), c = point();
        switch (kind) {
            case 0:  // random
                return {a, b, c};
            case 1: {  // around the ray's line, so that many lanes hit
                Vec3f centre = o + d * uniform(-2, 4);
                return {centre + small(), centre + small(), centre + small()};
            }
            case 2: {  // near-parallel: the ray's direction lies almost in the plane
                Vec3f e = Vec3f(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1));
                float tiny = std::ldexp(1.0f, -static_cast<int>(pick(40)));
                Vec3f start = o + e * uniform(-1, 1);
                return {start, start + d * uniform(0.5f, 2) + e * tiny, start + e};
            }
            case 3: {  // degenerate: collinear or repeated corners
                if (pick(2) == 0) return {a, a, b};
                return {a, b, a + (b - a) * uniform(-1, 2)};
            }
            case 4:  // not finite, or extreme
                return {Vec3f(special(), a.y(), a.z()), b, c};
            default: {  // on an edge or a corner along the ray: beta, gamma at 0 or sums at 1
                Vec3f hitPoint = o + d * uniform(0.5f, 3);
                Vec3f p = point();
                return pick(2) == 0 ? Case{hitPoint, p, point()} : Case{p, hitPoint, hitPoint + (p - hitPoint) * 2.0f};
            }
        }
    }
    static constexpr int kKinds = 6;

    unsigned pick(unsigned n) { return std::uniform_int_distribution<unsigned>(0, n - 1)(rng); }
    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }

private:
    Vec3f point() { return Vec3f(uniform(-2, 2), uniform(-2, 2), uniform(-2, 2)); }
    Vec3f small() { return Vec3f(uniform(-0.3f, 0.3f), uniform(-0.3f, 0.3f), uniform(-0.3f, 0.3f)); }
    float special() {
        const float values[] = {kInf, -kInf, kNaN, 0.0f, -0.0f, 1e-40f, -1e-42f, 3e38f, -3e38f, 1e-20f};
        return values[pick(sizeof values / sizeof values[0])];
    }

    std::mt19937 rng;
};

void setCoordinates(float* to, const Vec3f& v) {
    to[0] = v.x();
    to[1] = v.y();
    to[2] = v.z();
}

TriangleLanesIn lanesOf(const std::vector<Case>& cases, const Ray& ray) {
    TriangleLanesIn in{};
    for (std::size_t l = 0; l < cases.size(); ++l) {
        const Vec3f corners[3] = {cases[l].a, cases[l].b, cases[l].c};
        for (int v = 0; v < 3; ++v) {
            in.corner[v][0][l] = corners[v].x();
            in.corner[v][1][l] = corners[v].y();
            in.corner[v][2][l] = corners[v].z();
        }
    }
    setCoordinates(in.origin, ray.getOrigin());
    setCoordinates(in.direction, ray.getDirection());
    return in;
}

// Lane l against the scalar test: the quotients of the same formula in
// float, and the answer and t of Triangle::intersect itself.
void expectLaneIsScalar(const TriangleLanesOut& out, int l, const Case& c, const Ray& ray) {
    SCOPED_TRACE(testing::Message() << "lane " << l);
    const float o[3] = {ray.getOrigin().x(), ray.getOrigin().y(), ray.getOrigin().z()};
    const float d[3] = {ray.getDirection().x(), ray.getDirection().y(), ray.getDirection().z()};
    const float a[3] = {c.a.x(), c.a.y(), c.a.z()}, b[3] = {c.b.x(), c.b.y(), c.b.z()},
                cc[3] = {c.c.x(), c.c.y(), c.c.z()};
    float beta, gamma, t;
    cramerLanes<float>(a, b, cc, o, d, beta, gamma, t);
    EXPECT_TRUE(sameFloat(out.beta[l], beta)) << out.beta[l] << " vs " << beta;
    EXPECT_TRUE(sameFloat(out.gamma[l], gamma)) << out.gamma[l] << " vs " << gamma;
    EXPECT_TRUE(sameFloat(out.t[l], t)) << out.t[l] << " vs " << t;
    const bool inside = (out.inside >> l & 1u) != 0;
    EXPECT_EQ(inside, beta > 0 && gamma > 0 && beta + gamma < 1);

    Triangle triangle(c.a, c.b, c.c, nullptr);
    Hit h;
    const bool scalarHit = triangle.intersect(ray, h, -kInf);
    EXPECT_EQ(scalarHit, inside && -kInf < out.t[l] && out.t[l] < kInf);
    if (scalarHit) {
        EXPECT_EQ(bitsOf(h.getT()), bitsOf(out.t[l]));
    }
}

void expectLanesAreScalar(void (*lanes)(const TriangleLanesIn&, TriangleLanesOut&), int width) {
    Cases cases(width * 1000 + 7);
    int insideSeen = 0;
    for (int batch = 0; batch < 20000 && !testing::Test::HasFailure(); ++batch) {
        const Ray ray = cases.ray();
        std::vector<Case> batchCases;
        const int kind = batch % (Cases::kKinds + 1);  // the last: kinds mixed lane by lane
        for (int l = 0; l < width; ++l)
            batchCases.push_back(cases.triangle(ray, kind < Cases::kKinds ? kind : static_cast<int>(cases.pick(6))));
        TriangleLanesOut out{};
        lanes(lanesOf(batchCases, ray), out);
        EXPECT_EQ(out.inside >> width, 0u);
        SCOPED_TRACE(testing::Message() << "batch " << batch << ", kind " << kind);
        for (int l = 0; l < width; ++l) expectLaneIsScalar(out, l, batchCases[l], ray);
        insideSeen += __builtin_popcount(out.inside);
    }
    // The comparison covers accepting lanes too.
    EXPECT_GT(insideSeen, 1000 * width);
}

TEST(TriangleLanesProperty, FourSseLanesAreTheScalarTest) { expectLanesAreScalar(sseTriangleLanes, 4); }

TEST(TriangleLanesProperty, EightAvxLanesAreTheScalarTest) {
    if (!processorHasAvx()) GTEST_SKIP() << "no AVX on this processor";
    expectLanesAreScalar(avxTriangleLanes, 8);
}

struct Answer {
    bool hit;
    Hit h;
    unsigned long long tests;
    int accepts;
};

// Asks `objects` in order with the hit `start`: through OrderedAsks, or one
// intersect after another.
Answer askList(const std::vector<Object3D*>& objects, const Ray& ray, float tmin, const Hit& start, bool lanes) {
    Answer answer{false, start, RayTracingStats::GetNumIntersections(), 0};
    if (lanes) {
        auto accepted = [&] {
            answer.hit = true;
            ++answer.accepts;
        };
        OrderedAsks asks(ray, answer.h, tmin);
        for (Object3D* o : objects) asks.ask(o, accepted);
        asks.settle(accepted);
    } else {
        for (Object3D* o : objects) {
            if (o->intersect(ray, answer.h, tmin)) {
                answer.hit = true;
                ++answer.accepts;
            }
        }
    }
    answer.tests = RayTracingStats::GetNumIntersections() - answer.tests;
    return answer;
}

// Lists of up to 20 objects: triangles crossing one ray, many of them at the
// same t (copies with other materials, which tell who won), and spheres in
// between, which settle the triangles waiting before them.
TEST(OrderedAsksProperty, AnswersAsAskingInOrder) {
    Cases cases(99);
    std::vector<std::unique_ptr<Object3D>> owned;
    std::vector<std::unique_ptr<Material>> materials;
    for (int m = 0; m < 4; ++m) materials.push_back(std::make_unique<PhongMaterial>(Vec3f(0.2f * m, 0.5f, 0.5f)));
    int tiesWon = 0;
    for (int n = 0; n < 20000 && !HasFailure(); ++n) {
        SCOPED_TRACE(testing::Message() << "list " << n);
        const Ray ray = cases.ray();
        owned.clear();
        std::vector<Object3D*> objects;
        const int length = static_cast<int>(cases.pick(21));
        for (int i = 0; i < length; ++i) {
            if (cases.pick(7) == 0) {
                Vec3f centre = ray.getOrigin() + ray.getDirection() * cases.uniform(0, 4);
                owned.push_back(std::make_unique<Sphere>(centre, cases.uniform(0.1f, 1), materials[0].get()));
            } else if (i > 0 && cases.pick(3) == 0 && objects.back()->isTri) {
                const Triangle& last = *static_cast<const Triangle*>(objects.back());
                owned.push_back(std::make_unique<Triangle>(last.corner(0), last.corner(1), last.corner(2),
                                                           materials[cases.pick(4)].get()));
            } else {
                Case c = cases.triangle(ray, static_cast<int>(cases.pick(3)) == 0 ? 0 : 1);
                owned.push_back(std::make_unique<Triangle>(c.a, c.b, c.c, materials[cases.pick(4)].get()));
            }
            objects.push_back(owned.back().get());
        }
        const float tmins[] = {-kInf, 0, 0.5f};
        const float tmin = tmins[n % 3];
        Hit start;
        if (n % 5 == 0) start.set(cases.uniform(0.5f, 3), materials[3].get(), Vec3f(0, 1, 0), ray);
        const Answer inOrder = askList(objects, ray, tmin, start, false);
        const Answer lanes = askList(objects, ray, tmin, start, true);
        EXPECT_EQ(lanes.hit, inOrder.hit);
        EXPECT_EQ(lanes.accepts, inOrder.accepts);
        EXPECT_EQ(lanes.tests, inOrder.tests);
        EXPECT_EQ(lanes.tests, static_cast<unsigned long long>(length));
        EXPECT_EQ(bitsOf(lanes.h.getT()), bitsOf(inOrder.h.getT()));
        EXPECT_EQ(lanes.h.getMaterial(), inOrder.h.getMaterial());
        const Vec3f a = lanes.h.getNormal(), b = inOrder.h.getNormal();
        EXPECT_TRUE(sameFloat(a.x(), b.x()) && sameFloat(a.y(), b.y()) && sameFloat(a.z(), b.z()));
        if (inOrder.accepts > 1) ++tiesWon;
    }
    // Lists where later members replaced an earlier hit were met.
    EXPECT_GT(tiesWon, 1000);
}

}  // namespace
