// The coastline: decoding, the date-line seam, the cell index and land fill,
// the land and distance queries, and the fast queries against the plain scans.
#include "sim/terrain.h"

#include <gtest/gtest.h>

#include <random>

#include "coast_fixture.h"

namespace sim {
namespace {

using testing_coast::block;
using testing_coast::box;
using testing_coast::terrainOf;

TEST(DecodeRings, DropsRingsOfThreePointsAndStopsWhereTheBlockEnds) {
  const Ring triangle = {{0, 0}, {1, 1}, {0, 0}};
  const auto bytes = block({box(0, 0, 1, 1), triangle, box(2, 2, 3, 3)});
  EXPECT_EQ(decodeRings(bytes).size(), 2u);

  // Cut inside the third ring's points: it keeps the points that are whole.
  const auto cut = std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 12);
  const auto rings = decodeRings(cut);
  ASSERT_EQ(rings.size(), 2u);
  EXPECT_EQ(rings[1].size(), 3u);
  EXPECT_EQ(rings[0][2], (Vec2{1, 1}));

  EXPECT_TRUE(decodeRings(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 3)).empty());
  EXPECT_TRUE(decodeRings(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 6)).empty());
}

TEST(Terrain, ShortBlocksGiveNoRingsAndAnsweredWater) {
  const Terrain t = BuildTerrain(std::vector<std::uint8_t>{1, 0}, {});
  EXPECT_TRUE(t.Fine.empty());
  EXPECT_FALSE(IsLand(&t, 134, -25));
  EXPECT_EQ(LandDist(&t, 134, -25), kNoCoast);
  EXPECT_EQ(RayLandRange(&t, 134, -25, 1, 0, 5000), 5000);
  EXPECT_FALSE(NearCoastWater(&t));
}

TEST(Terrain, NoTerrainIsOpenWater) {
  EXPECT_FALSE(IsLand(nullptr, 134, -25));
  EXPECT_EQ(LandDist(nullptr, 134, -25), kNoCoast);
  EXPECT_EQ(RayLandRange(nullptr, 134, -25, 0, 1, 34000), 34000);
  EXPECT_TRUE(RingsIn(nullptr, -180, -90, 180, 90, false).empty());
  EXPECT_FALSE(NearCoastWater(nullptr));
}

TEST(CellGrid, SeamLongitudesShareTheFirstColumn) {
  EXPECT_EQ(cellCol(180), 0);
  EXPECT_EQ(cellCol(-180), 0);
  EXPECT_EQ(cellCol(179.99), 179);
  EXPECT_EQ(cellIndex(180, 0), cellIndex(-180, 0));
  EXPECT_EQ(cellRow(-95), 0);
  EXPECT_EQ(cellRow(90), 89);
  std::vector<int> cells;
  cellsForBBox(170, 0, -170, 1, cells);  // crossing window: every longitude
  EXPECT_EQ(cells.size(), 180u);
}

TEST(CoastSegs, EdgeOverTheDateLineIsCutAtTheInterpolatedLatitude) {
  const Ring ring = {{179.9, 10}, {-179.9, 10.2}, {-179.9, 11}, {179.9, 10}};
  std::vector<SegPiece> pieces;
  coastSegs(ring, 0, pieces);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_FLOAT_EQ(pieces[0].lon1, 179.9f);
  EXPECT_FLOAT_EQ(pieces[0].lon2, 180);
  EXPECT_FLOAT_EQ(pieces[0].lat2, 10.1f);
  EXPECT_FLOAT_EQ(pieces[1].lon1, -180);
  EXPECT_FLOAT_EQ(pieces[1].lat1, 10.1f);
  EXPECT_FLOAT_EQ(pieces[1].lon2, -179.9f);

  // Both halves are filed on their own side of the seam.
  const Terrain t = terrainOf({ring});
  EXPECT_FALSE(t.cellEdges(cellIndex(179.95, 10.05)).empty());
  EXPECT_FALSE(t.cellEdges(cellIndex(-179.95, 10.05)).empty());
}

TEST(CoastSegs, RingEastOfTheSeamClosedAlongMinus180IsClosedAlongPlus180) {
  // Lies between 179 and 180 but its closing points are written at -180.
  const Ring ring = {{179, 10}, {179, 12}, {-180, 12}, {-180, 10}, {179, 10}};
  std::vector<SegPiece> along;
  coastSegs(ring, 2, along);
  ASSERT_EQ(along.size(), 2u);
  EXPECT_FLOAT_EQ(along[1].lon1, 180);
  EXPECT_FLOAT_EQ(along[1].lon2, 180);

  const Terrain t = terrainOf({ring});
  EXPECT_TRUE(IsLand(&t, 179.5, 11));
  EXPECT_TRUE(IsLand(&t, 179.999, 11));
  EXPECT_FALSE(IsLand(&t, 178.5, 11));
  EXPECT_FALSE(IsLand(&t, -179.5, 11));
}

TEST(CoastSegs, RingWestOfTheSeamGetsNoCopyAtPlus180) {
  const Ring ring = {{-180, 10}, {-180, 12}, {-179, 12}, {-179, 10}, {-180, 10}};
  std::vector<SegPiece> along;
  coastSegs(ring, 0, along);
  EXPECT_EQ(along.size(), 1u);
  const Terrain t = terrainOf({ring});
  EXPECT_TRUE(IsLand(&t, -179.5, 11));
  EXPECT_FALSE(IsLand(&t, 179.5, 11));
}

TEST(RingsIn, WindowAcrossTheSeamReturnsBothSidesOnce) {
  const Ring east = box(175, 10, 176, 11), west = box(-176, 10, -175, 11);
  const Ring far = box(0, 10, 1, 11);
  const Ring spanning = {{179.5, 20}, {179.5, 24}, {-179.5, 24}, {-179.5, 20}, {179.5, 20}};
  const Terrain t = terrainOf({east, west, far, spanning});
  const auto rings = RingsIn(&t, 170, 0, -170, 30, false);
  ASSERT_EQ(rings.size(), 3u);
  std::vector<const Ring*> want = {&t.Fine[0], &t.Fine[1], &t.Fine[3]};
  for (const Ring* w : want) EXPECT_EQ(std::count(rings.begin(), rings.end(), w), 1);

  // The scratch set is cleared between calls, and the coarse set has its own index.
  EXPECT_EQ(RingsIn(&t, 170, 0, -170, 30, false).size(), 3u);
  EXPECT_EQ(RingsIn(&t, -10, 0, 10, 30, true).size(), 1u);
  EXPECT_EQ(RingsIn(&t, 50, 0, 60, 30, true).size(), 0u);
}

// Every frame asks for the rings in view: after the widest window has sized
// the scratch lists, later calls reuse them rather than allocate.
TEST(RingsIn, ReusesItsScratchListsFromCallToCall) {
  const Terrain* t = RealTerrain();
  RingsIn(t, -180, -90, 180, 90, false);
  const int* cells = t->cellsBuf.data();
  const Ring* const* rings = RingsIn(t, 119, 11, 121, 13, false).data();  // Calamian
  EXPECT_EQ(RingsIn(t, 170, 60, -170, 70, false).data(), rings);          // across the date line
  EXPECT_EQ(t->cellsBuf.data(), cells);
}

TEST(LandFill, InteriorCellsOfALargeRingAreLandWithoutCrossings) {
  const Ring lake = box(4.5, 4.5, 5.5, 5.5);
  const Terrain t = terrainOf({box(0, 0, 10, 10), lake});
  const int centre = cellIndex(5, 5);
  EXPECT_TRUE(t.landFill[centre]);
  EXPECT_FALSE(t.landFill[cellIndex(1, 1)]);   // touched by the coast
  EXPECT_FALSE(t.landFill[cellIndex(12, 5)]);  // outside
  EXPECT_TRUE(IsLand(&t, 5, 5));               // in the lake, but the fill answers
  EXPECT_TRUE(IsLand(&t, 0.5, 5));             // near the coast: the ray answers
  EXPECT_FALSE(IsLand(&t, -0.5, 5));
  EXPECT_FALSE(IsLand(&t, 5, 10.5));
  EXPECT_EQ(LandDist(&t, 5, 5), 0);

  // A small ring never fills: its box spans at most two degrees.
  const Terrain small = terrainOf({box(0.1, 0.1, 1.9, 1.9)});
  EXPECT_EQ(std::count(small.landFill.begin(), small.landFill.end(), true), 0);
}

TEST(LandDist, MeasuresToTheNearestSegmentOfTheNeighbourCells) {
  const Terrain t = terrainOf({box(10, 10, 10.5, 10.5), box(60, 86, 61, 87), box(100, 84, 101, 85),
                               box(179.2, 30, 179.8, 31)});
  struct Case {
    double lon, lat, want, tol;
  } cases[] = {
      {10.25, 10.6, 0.1 * kMetresPerDegLat, 1e-3},         // north of the box
      {40, 40, kNoCoast, 0},                               // open ocean, no coast near
      {60.5, 89.5, (89.5 - 87) * kMetresPerDegLat, 1e-3},  // rows past the pole skipped
      {100.5, 89.5, kNoCoast, 0},                          // coast two rows south
      {-179.5, 30.5, 0.7 * MetresPerDegLon(30.5), 2},      // reads the far eastern column
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(LandDist(&t, c.lon, c.lat), c.want, c.tol) << c.lon << "," << c.lat;
  }
}

TEST(RayLandRange, FromLandIsZeroAndOverOpenWaterTheFullRange) {
  const Terrain t = terrainOf({box(10, 10, 10.5, 10.5)});
  EXPECT_EQ(RayLandRange(&t, 10.25, 10.25, 1, 0, 34000), 0);
  EXPECT_EQ(RayLandRange(&t, 40, 40, 1, 0, 34000), 34000);
  EXPECT_EQ(RayLandRange(&t, 10.25, 10.7, 0, 1, 34000), 34000);  // looking away
  // Toward the box from 0.1 degree south: lands within a 40 m step past the coast.
  const double r = RayLandRange(&t, 10.25, 9.9, 0, 1, 34000);
  EXPECT_GE(r, 0.1 * kMetresPerDegLat - 1);
  EXPECT_LE(r, 0.1 * kMetresPerDegLat + 40);
}

TEST(NearCoastWater, FindsWaterCloseInshoreInTheCalamianBox) {
  const Terrain t = terrainOf({box(119.8, 11.9, 120.0, 12.1)});
  const auto p = NearCoastWater(&t);
  ASSERT_TRUE(p);
  EXPECT_FALSE(IsLand(&t, p->X, p->Y));
  EXPECT_GE(LandDist(&t, p->X, p->Y), 150);
  EXPECT_LE(LandDist(&t, p->X, p->Y), 500);
}

// The fast queries must answer exactly as the plain cell scans, on the real
// coast of every theatre and around the date line.
TEST(RealTerrain, FastQueriesAgreeWithThePlainScans) {
  const Terrain* t = RealTerrain();
  struct Area {
    double minLon, maxLon, minLat, maxLat;
  } areas[] = {{118.5, 121, 11, 13.5},
               {144, 146, 12.5, 16},
               {-159, -157, 20.5, 22.5},
               {178, 182, -20, 70},
               {-180, 180, -89, 89}};
  std::mt19937_64 gen(20240611);
  for (const Area& a : areas) {
    std::uniform_real_distribution<double> lon(a.minLon, a.maxLon), lat(a.minLat, a.maxLat);
    int mismatches = 0;
    for (int i = 0; i < 6000; ++i) {
      const double x = WrapLon(lon(gen)), y = lat(gen);
      if (IsLand(t, x, y) != IsLandPlain(*t, x, y)) ++mismatches;
      if (LandDist(t, x, y) != LandDistPlain(*t, x, y)) ++mismatches;
      for (double radius : {26.0, 900.0, 3000.0}) {
        if (CoastWithin(t, x, y, radius) != (LandDistPlain(*t, x, y) < radius)) ++mismatches;
      }
    }
    EXPECT_EQ(mismatches, 0) << a.minLon << ".." << a.maxLon;
  }
  // Points just off the vertices of the coast, where the nearest segment is hard to pick.
  std::uniform_real_distribution<double> jitter(-0.003, 0.003);
  int mismatches = 0;
  for (std::size_t r = 0; r < t->Fine.size(); r += 7) {
    const Vec2 v = t->Fine[r][gen() % t->Fine[r].size()];
    const double x = WrapLon(v.X + jitter(gen)), y = v.Y + jitter(gen);
    if (IsLand(t, x, y) != IsLandPlain(*t, x, y)) ++mismatches;
    if (LandDist(t, x, y) != LandDistPlain(*t, x, y)) ++mismatches;
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(RealTerrain, KnowsLandAndSea) {
  const Terrain* t = RealTerrain();
  EXPECT_EQ(t, RealTerrain());
  EXPECT_GT(t->Fine.size(), t->Coarse.size());
  struct Case {
    const char* where;
    double lon, lat;
    bool land;
  } cases[] = {
      {"inland Australia", 134, -25, true},
      {"Busuanga", 119.95, 12.15, true},
      {"Guam", 144.78, 13.45, true},
      {"Oahu", -157.98, 21.45, true},
      {"TENDER FRONT berth", 119.3, 12.2, false},
      {"mid-Pacific", -150, 0, false},
      // Rings that straddle the date line: cut and closed along it.
      {"Barents Sea", 35, 71, false},
      {"Norwegian Sea", 3, 67, false},
      {"Wrangel Island, west of the seam", -179.5, 71.2, true},
      {"east of Fiji", -179.5, -16.5, false},
      {"Antarctic interior near the pole", 100, -88, true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsLand(t, c.lon, c.lat), c.land) << c.where;
  EXPECT_EQ(LandDist(t, -150, 0), kNoCoast);
  EXPECT_EQ(LandDist(t, 134, -25), 0);
  EXPECT_TRUE(t->landFill[cellIndex(134, -25)]);
  EXPECT_TRUE(NearCoastWater(t));
}

TEST(RealTerrain, ShippedRingsAreClosedAndCutAtTheDateLine) {
  const Terrain* t = RealTerrain();
  for (const auto* set : {&t->Fine, &t->Coarse}) {
    for (const Ring& ring : *set) {
      ASSERT_EQ(ring.front(), ring.back());
      for (std::size_t j = 0; j + 1 < ring.size(); ++j) {
        const bool alongPole = std::abs(ring[j].Y) == 90 && ring[j].Y == ring[j + 1].Y;
        // Only the closure along a pole may run from one end of the map to the other.
        ASSERT_TRUE(alongPole || std::abs(ring[j + 1].X - ring[j].X) <= 180)
            << ring[j].X << "," << ring[j].Y << " to " << ring[j + 1].X << "," << ring[j + 1].Y;
      }
    }
  }
}

}  // namespace
}  // namespace sim
