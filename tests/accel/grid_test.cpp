/*
 * Checks how a Grid is built, filled and printed, without casting any rays. The tests either let
 * Grid::make size a grid around a group and insert its members, or construct a grid with a given
 * box and call insertObject or rasterizeSphere on it directly. Results are read back cell by cell
 * through two separate records: the object list from getObjects and the flag from getCell.
 * Insertion changes both, while rasterizing changes the flag alone. Scene owns the objects and
 * materials, so it is declared before the grid that points to them and outlives it.
 */
#include "accel/Grid.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "accel/Group.h"
#include "geometry/Plane.h"
#include "geometry/Sphere.h"
#include "geometry/Transform.h"
#include "geometry/Triangle.h"
#include "math/matrix.h"
#include "tests/accel/grid_test_support.h"

using grid_test::Scene;

namespace {

// The objects listed in cell (i, j, k), in list order.
std::vector<Object3D*> listed(const Grid& grid, int i, int j, int k) { return grid.getObjects(i, j, k); }

// Calls visit(i, j, k) for every cell.
template <typename Visit>
void forEachCell(const Grid& grid, Visit visit) {
    for (int i = 0; i < grid.getNx(); ++i)
        for (int j = 0; j < grid.getNy(); ++j)
            for (int k = 0; k < grid.getNz(); ++k) visit(i, j, k);
}

}  // namespace

TEST(GridMake, OneUnitSphereIsListedInEveryCellItsBoxCovers) {
    for (int n : {2, 4}) {
        SCOPED_TRACE(n);
        Scene scene;
        Sphere* sphere = scene.make<Sphere>(Vec3f(0, 0, 0), 1.0f, scene.material(Vec3f(1, 0, 0)));
        std::unique_ptr<Grid> grid(Grid::make(scene.group({sphere}), n, n, n));

        // Grid::make widens the scene box by 0.0001 on each side, so -1 becomes -1.0001 and the
        // full width is 2.0002: cells are 1.0001 wide for n = 2 and 0.50005 for n = 4.
        EXPECT_FLOAT_EQ(grid->getMin().x(), -1.0001f);
        EXPECT_FLOAT_EQ(grid->getMin().z(), -1.0001f);
        EXPECT_FLOAT_EQ(grid->getMax().y(), 1.0001f);
        EXPECT_FLOAT_EQ(grid->getDim().x(), 2.0002f / n);
        int cells = 0;
        forEachCell(*grid, [&](int i, int j, int k) {
            EXPECT_EQ(listed(*grid, i, j, k), std::vector<Object3D*>{sphere});
            EXPECT_TRUE(grid->getCell(i, j, k));
            ++cells;
        });
        // Without this count the test would also pass on a grid that reports no cells, since the
        // lambda would never run.
        EXPECT_EQ(cells, n * n * n);
    }
}

TEST(GridMake, CellListsHoldMoreThanTenObjectsInInsertionOrder) {
    // Twelve concentric spheres: every cell of the 2 x 2 x 2 grid lists all
    // of them, more than the ten slots a cell list starts with.
    Scene scene;
    Material* material = scene.material(Vec3f(1, 1, 1));
    std::vector<Object3D*> spheres;
    // Radii run from 0.1 to 1.2. The cells meet at 0 on each axis, so even the smallest box, -0.1
    // to 0.1, reaches both sides and lands in all eight cells.
    for (int n = 1; n <= 12; ++n) spheres.push_back(scene.make<Sphere>(Vec3f(0, 0, 0), 0.1f * n, material));
    std::unique_ptr<Grid> grid(Grid::make(scene.group(spheres), 2, 2, 2));

    forEachCell(*grid, [&](int i, int j, int k) {
        // Comparing whole vectors checks order, count and duplicates together, so entries lost or
        // reordered when a list grows past its first slots would show here.
        EXPECT_EQ(listed(*grid, i, j, k), spheres) << i << j << k;
    });
}

TEST(GridMake, SeparatedSpheresAndNestedGroupsFillOnlyTheirCells) {
    // The same two spheres, once side by side in the root and once with the
    // first buried in groups: groups are flattened, never listed.
    for (bool nested : {false, true}) {
        SCOPED_TRACE(nested ? "nested" : "flat");
        Scene scene;
        Material* material = scene.material(Vec3f(1, 1, 1));
        Sphere* low = scene.make<Sphere>(Vec3f(-0.5f, -0.5f, -0.5f), 0.25f, material);
        Sphere* high = scene.make<Sphere>(Vec3f(0.5f, 0.5f, 0.5f), 0.25f, material);
        // The cast gives both branches a common type; a Group* and a Sphere* do not convert to
        // each other.
        Object3D* first = nested ? scene.group({scene.group({low})}) : static_cast<Object3D*>(low);
        // The grid runs from -0.7501 to 0.7501 and splits at 0. The low box, -0.75 to -0.25, stays
        // in cell 0 on each axis and the high box, 0.25 to 0.75, in cell 1, so six of the eight
        // cells stay empty and unflagged.
        std::unique_ptr<Grid> grid(Grid::make(scene.group({first, high}), 2, 2, 2));

        forEachCell(*grid, [&](int i, int j, int k) {
            std::vector<Object3D*> expected;
            if (i == 0 && j == 0 && k == 0) expected = {low};
            if (i == 1 && j == 1 && k == 1) expected = {high};
            EXPECT_EQ(listed(*grid, i, j, k), expected) << i << j << k;
            EXPECT_EQ(grid->getCell(i, j, k), !expected.empty()) << i << j << k;
        });
    }
}

TEST(GridMake, TransformIsListedOnceAsAUnitWithItsTransformedBox) {
    Scene scene;
    Material* material = scene.material(Vec3f(1, 1, 1));
    // The unit sphere moved by (1, 2, 3): box (0, 1, 2)-(2, 3, 4); the other
    // sphere's box (-2, -1, 0)-(0, 1, 2). Grid box (-2, -1, 0)-(2, 3, 4) plus
    // the margin, 3 cells of 1.3334 per axis: the transform covers cells 1
    // and 2 on every axis, the sphere cells 0 and 1.
    Sphere* inner = scene.make<Sphere>(Vec3f(0, 0, 0), 1.0f, material);
    Transform* moved = scene.make<Transform>(Matrix::MakeTranslation(Vec3f(1, 2, 3)), inner);
    Sphere* other = scene.make<Sphere>(Vec3f(-1, 0, 1), 1.0f, material);
    std::unique_ptr<Grid> grid(Grid::make(scene.group({moved, other}), 3, 3, 3));

    forEachCell(*grid, [&](int i, int j, int k) {
        std::vector<Object3D*> expected;
        // On x the transform starts 2.0001 above the floor, and 2.0001 / 1.3334 is just under 1.5,
        // hence cell 1. Both objects meet only in cell (1, 1, 1), where moved comes first because
        // it was inserted first.
        if (i >= 1 && j >= 1 && k >= 1) expected.push_back(moved);
        if (i <= 1 && j <= 1 && k <= 1) expected.push_back(other);
        EXPECT_EQ(listed(*grid, i, j, k), expected) << i << j << k;
    });
}

TEST(GridMake, PlaneFillsTheLayerThatHoldsZeroWhateverItsOffset) {
    // Both offsets must give the same grid box and the same layer, so the cells that list a plane
    // do not depend on its offset.
    for (float offset : {0.0f, 0.7f}) {
        SCOPED_TRACE(offset);
        Scene scene;
        Material* material = scene.material(Vec3f(1, 1, 1));
        Plane* plane = scene.make<Plane>(Vec3f(0, 1, 0), offset, material);
        Sphere* sphere = scene.make<Sphere>(Vec3f(0, 0.5f, 0), 1.0f, material);
        std::unique_ptr<Grid> grid(Grid::make(scene.group({plane, sphere}), 100, 100, 100));

        // Scene box (-1000, -0.5, -1000)-(1000, 1.5, 1000); y = 0 lies 0.5001
        // above the grid's floor, in layer 25 of cells 0.020002 high.
        EXPECT_FLOAT_EQ(grid->getMin().x(), -1000.0001f);
        EXPECT_FLOAT_EQ(grid->getMin().y(), -0.5001f);
        EXPECT_FLOAT_EQ(grid->getMax().y(), 1.5001f);
        int planeCells = 0;
        int outsideLayer = 0;
        forEachCell(*grid, [&](int i, int j, int k) {
            std::vector<Object3D*> list = grid->getObjects(i, j, k);
            // The plane was inserted first, so it is at the front wherever it is listed. The
            // sphere also fills x and z cells 49 and 50 through every layer, so a non-empty list
            // alone would not prove that the plane is there.
            if (!list.empty() && list.front() == plane) {
                ++planeCells;
                if (j != 25) ++outsideLayer;
            }
        });
        // One full layer is 100 x 100 cells. Together with the zero below, this shows that the
        // plane is in every cell of layer 25 and in no other.
        EXPECT_EQ(planeCells, 10000);
        EXPECT_EQ(outsideLayer, 0);
    }
}

TEST(GridInsert, BoxesAreTruncatedTowardZeroAndClampedToTheGrid) {
    struct Case {
        const char* name;
        float x0, x1;  // the object's box along x
        int i0, i1;    // cells listing it along x (none when i0 > i1)
    };
    // Unit cells from 0 to 4; the triangle's box spans y and z from 1.5 to
    // 2.5 (cells 1 and 2).
    const Case cases[] = {
        {"inside", 1.5f, 2.5f, 1, 2},
        {"ends on a boundary", 0.5f, 2.0f, 0, 2},
        {"reaches past the low side", -1.5f, 1.5f, 0, 1},
        {"within a cell below the low side", -0.7f, -0.2f, 0, 0},
        {"reaches past the high side", 3.5f, 5.5f, 3, 3},
        {"wholly beyond the high side", 4.5f, 5.5f, 1, 0},
        {"wholly below the low side", -3.0f, -1.5f, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        Material* material = scene.material(Vec3f(1, 1, 1));
        Triangle* triangle = scene.make<Triangle>(Vec3f(c.x0, 1.5f, 1.5f), Vec3f(c.x1, 2.5f, 1.5f),
                                                  Vec3f(c.x1, 2.5f, 2.5f), material);
        // insertObject works from the object's stored box, so the box has to be computed first.
        triangle->setBounds();
        Grid grid(Vec3f(0, 0, 0), Vec3f(4, 4, 4), 4, 4, 4, material);
        grid.insertObject(triangle);
        forEachCell(grid, [&](int i, int j, int k) {
            // Truncation makes -0.7 cell 0, where rounding down would give -1, so a box just below
            // the grid is still listed in cell 0. A box from -3 to -1.5 ends at -1 and is dropped,
            // 5.5 is clamped to cell 3, and 4.5 already starts past the last cell. The pair 1, 0
            // matches no i.
            bool expected = c.i0 <= i && i <= c.i1 && (j == 1 || j == 2) && (k == 1 || k == 2);
            EXPECT_EQ(grid.getObjects(i, j, k).size(), expected ? 1 : 0) << i << j << k;
            EXPECT_EQ(grid.getCell(i, j, k), expected) << i << j << k;
        });
    }
}

TEST(GridRasterizeSphere, FlagsTheCellsWhoseCentresLieInTheSphere) {
    // Centres of the 8 central cells lie at squared distance 0.75 from (2, 2, 2).
    for (float radius : {1.0f, 0.8f}) {
        SCOPED_TRACE(radius);
        Grid grid(Vec3f(0, 0, 0), Vec3f(4, 4, 4), 4, 4, 4, nullptr);
        grid.rasterizeSphere(Vec3f(2, 2, 2), radius);
        forEachCell(grid, [&](int i, int j, int k) {
            bool central = (i == 1 || i == 2) && (j == 1 || j == 2) && (k == 1 || k == 2);
            // Each central centre is 0.5 off on every axis, 3 x 0.25 = 0.75. Radius 1 reaches it,
            // but 0.8 squared is 0.64, so no cell is flagged even though the sphere overlaps the
            // central ones.
            EXPECT_EQ(grid.getCell(i, j, k), central && radius == 1.0f) << i << j << k;
            EXPECT_EQ(grid.getObjects(i, j, k).size(), 0);
        });
    }
}

TEST(GridRasterizeSphere, KeepsFlagsAlreadySet) {
    Grid grid(Vec3f(0, 0, 0), Vec3f(4, 4, 4), 4, 4, 4, nullptr);
    // The centre of cell (0, 0, 0) with a radius far below the cell spacing, so each call flags
    // exactly one cell.
    grid.rasterizeSphere(Vec3f(0.5f, 0.5f, 0.5f), 0.1f);
    grid.rasterizeSphere(Vec3f(3.5f, 3.5f, 3.5f), 0.1f);
    EXPECT_TRUE(grid.getCell(0, 0, 0));
    EXPECT_TRUE(grid.getCell(3, 3, 3));
    EXPECT_FALSE(grid.getCell(0, 0, 1));
}

TEST(GridPrint, NamesTheCellCounts) {
    Grid grid(Vec3f(0, 0, 0), Vec3f(1, 1, 1), 100, 100, 100, nullptr);
    EXPECT_EQ(grid_test::capturedStdout([&] { grid.print(); }), "Using grid acceleration: (100, 100, 100)\n");
    // Three different counts pin the order x, y, z, which equal counts cannot show.
    Grid uneven(Vec3f(0, 0, 0), Vec3f(1, 1, 1), 3, 1, 7, nullptr);
    EXPECT_EQ(grid_test::capturedStdout([&] { uneven.print(); }), "Using grid acceleration: (3, 1, 7)\n");
}

TEST(GridPrint, ContentWritesOneSlicePerXAndOneLinePerY) {
    // Unit cells; only cell (1, 2, 0) is flagged.
    Grid grid(Vec3f(0, 0, 0), Vec3f(2, 3, 2), 2, 3, 2, nullptr);
    grid.rasterizeSphere(Vec3f(1.5f, 2.5f, 0.5f), 0.1f);
    // Values along a line follow z, so the flagged cell (1, 2, 0) is the first value on the third
    // line of slice 1.
    EXPECT_EQ(grid_test::capturedStdout([&] { grid.printContent(); }),
              "\nXSlice: 0\n0 0 \n0 0 \n0 0 \n"
              "\nXSlice: 1\n0 0 \n0 0 \n1 0 \n");
}

TEST(GridSetBounds, IsTheGridBox) {
    // Six different numbers expose any swapped axis or corner. The constructor takes the box as
    // given, without the margin that Grid::make adds.
    Grid grid(Vec3f(-1, 0, 2), Vec3f(3, 4, 5), 2, 2, 2, nullptr);
    grid.setBounds();
    grid_test::expectEqual(grid.getBoundingBox().getMin(), Vec3f(-1, 0, 2));
    grid_test::expectEqual(grid.getBoundingBox().getMax(), Vec3f(3, 4, 5));
}

TEST(GridConstruction, RefusesCellCountsThatAreNotPositiveOrTooLarge) {
    struct Case {
        int nx, ny, nz;
        // The text of the condition expected to fail, compared literally, so rewording that check
        // in the grid means changing it here too.
        const char* check;
    };
    // The sign needs its own check: 4 x -2 x 4 is -32, which would pass the upper limit. The
    // product is taken in double because integer arithmetic could wrap to a small value and pass.
    const Case cases[] = {
        {0, 1, 1, "nx > 0 && ny > 0 && nz > 0"},
        {4, -2, 4, "nx > 0 && ny > 0 && nz > 0"},
        {1024, 1024, 2, "static_cast<double>(nx) * ny * nz <= Grid::MAX_CELLS"},  // one layer past 2^20
        {2000000000, 2000000000, 2000000000, "static_cast<double>(nx) * ny * nz <= Grid::MAX_CELLS"},
        {4194304, 2097152, 2097152, "static_cast<double>(nx) * ny * nz <= Grid::MAX_CELLS"},  // 2^64, 0 in 64 bits
    };
    for (const Case& c : cases) {
        EXPECT_EQ(grid_test::failedCheck([&] { Grid(Vec3f(0, 0, 0), Vec3f(1, 1, 1), c.nx, c.ny, c.nz, nullptr); }),
                  c.check);
    }
}

TEST(GridInsert, RefusesObjectsWhoseBoxIsNotFinite) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    Scene scene;
    Material* material = scene.material(Vec3f(1, 1, 1));
    // The bad value enters through a centre, a radius, a corner and a transform's matrix.
    // Converting NaN or infinity to an int cell index is undefined in C++, so such a box must be
    // refused before any index is computed.
    Object3D* objects[] = {
        scene.make<Sphere>(Vec3f(nan, 0, 0), 1.0f, material),
        scene.make<Sphere>(Vec3f(0, 0, 0), infinity, material),
        scene.make<Triangle>(Vec3f(0, 0, 0), Vec3f(1, 0, 0), Vec3f(0, -infinity, 0), material),
        scene.make<Transform>(Matrix::MakeScale(Vec3f(nan, 1, 1)), scene.make<Sphere>(Vec3f(0, 0, 0), 1.0f, material)),
    };
    for (Object3D* object : objects) {
        // Kept outside the captured call, so the failed check reported below can only come from
        // insertObject.
        object->setBounds();
        Grid grid(Vec3f(0, 0, 0), Vec3f(4, 4, 4), 4, 4, 4, material);
        EXPECT_EQ(grid_test::failedCheck([&] { grid.insertObject(object); }), "boxIsFinite");
    }
}
