#include <benchmark/benchmark.h>

#include <zoro/matrix.h>

namespace
{

zoro::Matrix Pose(float angle)
{
    zoro::Matrix m;
    m.Translation(zoro::Vector3f(0.5f, -1.0f, 0.25f));
    m.RotateZ(angle);
    m.RotateX(0.3f);
    return m;
}

// The scene graph multiplies parent and local transforms for every node on each pass.
void BM_MatrixProduct(benchmark::State& state)
{
    const zoro::Matrix a = Pose(0.7f);
    zoro::Matrix b = Pose(-0.2f);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(b);
        zoro::Matrix p = a * b;
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_MatrixProduct);

// Moving a node to a world pose inverts its parent's world matrix.
void BM_MatrixInvert(benchmark::State& state)
{
    const zoro::Matrix pose = Pose(0.7f);
    for (auto _ : state)
    {
        zoro::Matrix m = pose;
        benchmark::DoNotOptimize(m);
        m.InvertMatrix();
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_MatrixInvert);

void BM_MatrixInvertRigid(benchmark::State& state)
{
    const zoro::Matrix pose = Pose(0.7f);
    for (auto _ : state)
    {
        zoro::Matrix m = pose;
        benchmark::DoNotOptimize(m);
        m.InvertRotationMatrix();
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_MatrixInvertRigid);

} // namespace
