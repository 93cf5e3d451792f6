// Plan geometry timings on typical footprints: a room less its columns and the walls across it,
// curved walls across it, the union of a storey's wall bands, and the per-edge ring offset.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Host/VRM/Geometry2d/VRMFunc2d.h"

namespace {

// Times boolean, offset and position calls on small plan shapes given in millimetre-sized
// coordinates. The builders return fresh polygons by value, and each benchmark builds its operands
// before the timing loop, so only the geometry call is measured. The same L-shaped room is the
// subject of the subtractions, the offset and the position test, while the unions work on the wall
// bands alone or with the columns. Results go to DoNotOptimize so that the calls are not dropped.
TVRMPolygon2d Rect(double x0, double y0, double x1, double y1)
{
    return TVRMPolygon2d(std::vector<TVRMPoint2d>{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

// An L-shaped room of 7200 x 6000.
TVRMMultiPolygon2d Room()
{
    TVRMMultiPolygon2d room;
    room.Add(TVRMPolygon2d(
        std::vector<TVRMPoint2d>{{0, 0}, {7200, 0}, {7200, 3600}, {4800, 3600}, {4800, 6000}, {0, 6000}}));
    return room;
}

// Columns 500 x 500 on a 3600 grid, one round column of 300 radius.
TVRMMultiPolygon2d Columns(bool round)
{
    TVRMMultiPolygon2d columns;
    // The row at y = 7200 starts at 6950, clear of the room's top at 6000; the column at (3600,
    // 3600) lies wholly inside and cuts a hole.
    for (double x : {0.0, 3600.0, 7200.0})
        for (double y : {0.0, 3600.0, 7200.0})
            columns.Add(Rect(x - 250, y - 250, x + 250, y + 250));
    if (round)
        columns.Add(TVRMPolygon2d::CreateCircle({2400, 2400}, 300));
    return columns;
}

// Wall bands 240 thick on the room's grid lines.
TVRMMultiPolygon2d Walls()
{
    TVRMMultiPolygon2d walls;
    // Axes run 120 past the outer grid lines, so each band's end is flush with the outer face of
    // the wall it meets: 7200 + 120 = 7320.
    for (double y : {0.0, 3600.0, 6000.0})
        walls.Add(TVRMPolygon2d::CreateBand(TVRMCustomLine2d({-120, y}, {7320, y}), 120, 120));
    for (double x : {0.0, 4800.0, 7200.0})
        walls.Add(TVRMPolygon2d::CreateBand(TVRMCustomLine2d({x, -120}, {x, 6120}), 120, 120));
    return walls;
}

void BM_RoomMinusColumns(benchmark::State& state)
{
    const TVRMMultiPolygon2d room = Room(), columns = Columns(false);
    for (auto _ : state)
        benchmark::DoNotOptimize(TVRMIntersectFunc2d::SyncSubPolygon(room, columns));
}
BENCHMARK(BM_RoomMinusColumns);

void BM_RoomMinusRoundColumn(benchmark::State& state)
{
    const TVRMMultiPolygon2d room = Room(), columns = Columns(true);
    for (auto _ : state)
        benchmark::DoNotOptimize(TVRMIntersectFunc2d::SyncSubPolygon(room, columns));
}
BENCHMARK(BM_RoomMinusRoundColumn);

// Curved wall bands 240 thick on circles about the room's corner, every arc on a circle of its
// own, crossing the room's edges.
TVRMMultiPolygon2d CurvedWalls()
{
    TVRMMultiPolygon2d walls;
    // The last band, r = 8000, has inner radius 7880 and still clips the room's corner (7200,
    // 3600), about 8050 from the origin.
    for (double r = 1000; r < 9000; r += 1000) {
        // Angles stop short of 0 and a right angle, which keeps the radial ends off the room's
        // edges along the axes.
        const double a = 0.05, b = 1.52;
        auto at = [](double radius, double angle) {
            return TVRMPoint2d{radius * std::cos(angle), radius * std::sin(angle)};
        };
        // A vertex's radius and kind describe the edge leaving it: out along the larger arc
        // counterclockwise, back along the smaller one clockwise.
        walls.Add(TVRMPolygon2d(std::vector<TVRMVertex2d>{{at(r - 120, a)},
                                                          {at(r + 120, a), r + 120, CVRMArcKindCCW},
                                                          {at(r + 120, b)},
                                                          {at(r - 120, b), r - 120, CVRMArcKindCW}}));
    }
    return walls;
}

void BM_RoomMinusCurvedWalls(benchmark::State& state)
{
    const TVRMMultiPolygon2d room = Room(), walls = CurvedWalls();
    for (auto _ : state)
        benchmark::DoNotOptimize(TVRMIntersectFunc2d::SyncSubPolygon(room, walls));
}
BENCHMARK(BM_RoomMinusCurvedWalls);

void BM_RoomMinusWalls(benchmark::State& state)
{
    // The walls split the room into three rectangles, the largest 4560 x 3360.
    const TVRMMultiPolygon2d room = Room(), walls = Walls();
    for (auto _ : state)
        benchmark::DoNotOptimize(TVRMIntersectFunc2d::SyncSubPolygon(room, walls));
}
BENCHMARK(BM_RoomMinusWalls);

void BM_UnionOfWalls(benchmark::State& state)
{
    const TVRMMultiPolygon2d walls = Walls();
    for (auto _ : state)
        benchmark::DoNotOptimize(TVRMIntersectFunc2d::MergePolygon(walls));
}
BENCHMARK(BM_UnionOfWalls);

void BM_UnionWallsColumns(benchmark::State& state)
{
    // The round column and the row at y = 7200 touch no wall, so they stay separate pieces.
    const TVRMMultiPolygon2d walls = Walls(), columns = Columns(true);
    for (auto _ : state)
        benchmark::DoNotOptimize(TVRMIntersectFunc2d::MergePolygon(walls, columns));
}
BENCHMARK(BM_UnionWallsColumns);

void BM_PerEdgeOffset(benchmark::State& state)
{
    const TVRMPolygon2d ring = Room().GetItems(0);
    // One width for each of the ring's six edges.
    const std::vector<double> widths{300, 250, 200, 150, 100, 50};
    TVRMPolygon2d result;
    std::vector<int> map;
    for (auto _ : state)
        benchmark::DoNotOptimize(TVRMOffsetFunc2d::Offset(ring, widths, result, &map));
}
BENCHMARK(BM_PerEdgeOffset);

void BM_PolyPolyPosition(benchmark::State& state)
{
    // The column is centred on the room's inward corner (4800, 3600), so a quarter of it lies
    // outside.
    const TVRMPolygon2d room = Room().GetItems(0), column = Rect(4550, 3350, 5050, 3850);
    for (auto _ : state)
        benchmark::DoNotOptimize(TVRMPositionFunc2d::PolyPolyPosition(room, column));
}
BENCHMARK(BM_PolyPolyPosition);

}  // namespace
