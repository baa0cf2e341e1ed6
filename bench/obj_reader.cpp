// Reading OBJ meshes of about 100,000 triangles (a 224 x 224 height field):
// in the plain subset ("v x y z", "f i j k") and as modelling programs
// export them (comments, vt and vn statements, v/t/n corners). One
// iteration reads the file and hands out every triangle. The counter
// reader_bytes_per_triangle is the heap the reader holds while the triangles
// are built (the text, the vertices, the corners), per triangle.

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "scene/mtl_reader.h"
#include "scene/obj_reader.h"

namespace {

constexpr int kSide = 224;  // vertices per side: 2 * 223 * 223 = 99,458 triangles

// Writes the height field into a fresh file under the temporary folder and
// returns its name; `exported` writes the exported form.
std::string writeHeightField(bool exported) {
    const char* tmp = std::getenv("TMPDIR");
    std::string name = std::string(tmp != nullptr ? tmp : "/tmp") + "/bench_obj_XXXXXX.obj";
    const int fd = mkstemps(name.data(), 4);
    if (fd < 0) return "";
    FILE* out = fdopen(fd, "w");
    if (exported) std::fprintf(out, "# height field\nmtllib field.mtl\no field\n");
    for (int i = 0; i < kSide; ++i)
        for (int j = 0; j < kSide; ++j)
            std::fprintf(out, "v %.6f %.6f %.6f\n", double(i) / kSide, double(j) / kSide,
                         0.1 * std::sin(i * 0.1) * std::cos(j * 0.1));
    if (exported) {
        for (int i = 0; i < kSide; ++i)
            for (int j = 0; j < kSide; ++j) std::fprintf(out, "vt %.6f %.6f\n", double(i) / kSide, double(j) / kSide);
        std::fprintf(out, "vn 0 0 1\nusemtl ground\ns off\n");
    }
    for (int i = 0; i + 1 < kSide; ++i) {
        for (int j = 0; j + 1 < kSide; ++j) {
            const int a = i * kSide + j + 1, b = a + 1, c = a + kSide, d = c + 1;
            if (exported)
                std::fprintf(out, "f %d/%d/1 %d/%d/1 %d/%d/1\nf %d/%d/1 %d/%d/1 %d/%d/1\n", a, a, b, b, d, d, a, a, d,
                             d, c, c);
            else
                std::fprintf(out, "f %d %d %d\nf %d %d %d\n", a, b, d, a, d, c);
        }
    }
    std::fclose(out);
    return name;
}

// Bytes of heap in use, small blocks and mapped ones.
double heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
}

void readMesh(benchmark::State& state, bool exported) {
    const std::string name = writeHeightField(exported);
    if (name.empty()) {
        state.SkipWithError("cannot write the mesh file");
        return;
    }
    const SourcePosition namedAt{"bench.txt", 1, 1};
    int triangles = 0;
    for (auto _ : state) {
        const ObjReader reader(name.c_str(), namedAt);
        triangles = 0;
        reader.readTriangles([&](const Vec3f& a, const Vec3f&, const Vec3f&) {
            benchmark::DoNotOptimize(a);
            ++triangles;
        });
    }
    const double before = heapInUse();
    const ObjReader held(name.c_str(), namedAt);
    state.counters["reader_bytes_per_triangle"] = (heapInUse() - before) / held.getFaceCount();
    std::remove(name.c_str());
    state.SetItemsProcessed(state.iterations() * triangles);
    state.counters["triangles"] = triangles;
}

void BM_ReadPlainObj(benchmark::State& state) { readMesh(state, false); }
void BM_ReadExportedObj(benchmark::State& state) { readMesh(state, true); }

void BM_LookUpManyMaterials(benchmark::State& state) {
    constexpr int kMaterials = 100000;
    std::string text;
    for (int i = 0; i < kMaterials; ++i) text += "newmtl m" + std::to_string(i) + "\nKd 0.5 0.5 0.5\n";
    for (auto _ : state) {
        MtlLibrary library;
        library.readText(text, "bench.mtl", "bench.mtl");
        for (int i = 0; i < kMaterials; ++i) benchmark::DoNotOptimize(library.find("m" + std::to_string(i)));
    }
    state.SetItemsProcessed(state.iterations() * kMaterials);
}

}  // namespace

BENCHMARK(BM_ReadPlainObj)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadExportedObj)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookUpManyMaterials)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
