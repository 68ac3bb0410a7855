/*
 * Checks the geographic helpers that work on (longitude, latitude) points in degrees and on
 * distances in metres. Longitude wraps into [-180, 180), latitude clamps to ±85, and metres per
 * degree of longitude have a floor at the poles. Also covered: flat east–north offsets taken
 * across the antimeridian, steering and compass angles, and closest-point-of-approach solving.
 */
#include "sim/geo.h"

#include <gtest/gtest.h>

#include "sim/cpa.h"

namespace sim {
namespace {

// The range is half open: 180 folds to -180, -190 to 170 and -721 to -1.
TEST(Geo, WrapLonFoldsEveryTurnIntoTheHalfOpenRange) {
  struct Case {
    double in, want;
  } cases[] = {{180, -180}, {-180, -180}, {540, -180}, {-190, 170}, {179.5, 179.5}, {-721, -1}};
  for (auto c : cases) EXPECT_DOUBLE_EQ(WrapLon(c.in), c.want) << c.in;
}

// At the poles the scale is held at 2226.4 m, 2% of the 111320 m per degree at the equator; at 60°
// it is half the equator's value.
TEST(Geo, LongitudeScaleHasAFloorAtThePoles) {
  EXPECT_NEAR(MetresPerDegLon(90), 2226.4, 1e-9);
  EXPECT_NEAR(MetresPerDegLon(-90), 2226.4, 1e-9);
  EXPECT_DOUBLE_EQ(MetresPerDegLon(0), 111320);
  EXPECT_NEAR(MetresPerDegLon(60), 55660, 1e-6);
}

TEST(Geo, NormalizeClampsLatitudeAndWrapsLongitude) {
  EXPECT_EQ(Normalize({200, 89}), (Vec2{-160, 85}));
  EXPECT_EQ(Normalize({-10, -89}), (Vec2{-10, -85}));
}

// Two points 0.1° either side of the seam are 0.2° apart, not 359.8°. A degree of latitude is
// 110540 m.
TEST(Geo, DistanceAcrossTheAntimeridianIsShort) {
  EXPECT_NEAR(Dist({179.9, 0}, {-179.9, 0}), 0.2 * 111320, 1e-6);
  EXPECT_NEAR(Dist({0, 0}, {0, 1}), 110540, 1e-9);
}

// The east offset uses the mean latitude: 20° and 40° give MetresPerDegLon(30).
TEST(Geo, EastNorthUsesTheMeanLatitude) {
  Vec2 d = EastNorth({10, 20}, {11, 40});
  EXPECT_NEAR(d.X, MetresPerDegLon(30), 1e-9);
  EXPECT_NEAR(d.Y, 20 * 110540, 1e-6);
}

// An eastward shift past 180 wraps to -179.99, and a shift 1° north from 84.9 is clamped to 85.
TEST(Geo, ShiftUsesTheStartingLatitudeAndWraps) {
  Vec2 p = Shift({179.99, 60}, MetresPerDegLon(60) * 0.02, 0);
  EXPECT_NEAR(p.X, -179.99, 1e-9);
  EXPECT_NEAR(p.Y, 60, 1e-12);
  EXPECT_NEAR(Shift({0, 84.9}, 0, 110540).Y, 85, 1e-12);
}

// Headings are math angles: 0 is east, pi/2 north, pi west.
TEST(Geo, AimPointsAlongTheCompass) {
  EXPECT_DOUBLE_EQ(Aim({0, 0}, {0, 1}), kPi / 2);
  EXPECT_DOUBLE_EQ(Aim({0, 0}, {-1, 0}), kPi);
  EXPECT_DOUBLE_EQ(Aim({0, 0}, {1, 0}), 0);
  EXPECT_DOUBLE_EQ(Aim({179.5, 0}, {-179.5, 0}), 0);  // east across the seam
}

TEST(Geo, ApproachClampsTheFraction) {
  Vec2 a{10, 10}, b{190, 20};
  EXPECT_EQ(Approach(a, b, 1.5), Normalize(b));
  EXPECT_EQ(Approach(a, b, -1), a);
  Vec2 mid = Approach({0, 0}, {2, 0}, 0.5);
  EXPECT_NEAR(mid.X, 1, 1e-12);
}

// Each turn is at most 0.1 and goes the short way: from 3.0 toward -3.0 it climbs through pi to
// 3.1. A turn smaller than the limit lands exactly on the target.
TEST(Steering, TurnsTheShortWayRoundThroughPi) {
  EXPECT_NEAR(turnToward(3.0, -3.0, 0.1), 3.1, 1e-12);
  EXPECT_NEAR(turnToward(0, 1, 0.1), 0.1, 1e-12);
  EXPECT_NEAR(turnToward(0, 0.05, 0.1), 0.05, 1e-12);
}

TEST(Steering, ApproachNeverOvershoots) {
  EXPECT_EQ(approach(5, 2, 10), 2);
  EXPECT_EQ(approach(2, 5, 1), 3);
  EXPECT_EQ(approach(2, 2, 1), 2);
}

TEST(Steering, NormAngleFoldsIntoOneTurn) {
  EXPECT_NEAR(std::abs(normAngle(3 * kPi)), kPi, 1e-12);
  EXPECT_NEAR(normAngle(-kPi / 2 - 2 * kPi), -kPi / 2, 1e-12);
  EXPECT_NEAR(normAngle(7), 7 - 2 * kPi, 1e-12);
}

// compassDeg turns a math heading into degrees clockwise from north: pi/2 is 0°, 0 is 90°, pi is
// 270°.
TEST(Steering, CompassBearingOfHeadings) {
  EXPECT_NEAR(compassDeg(kPi / 2), 0, 1e-12);
  EXPECT_NEAR(compassDeg(0), 90, 1e-12);
  EXPECT_NEAR(compassDeg(kPi), 270, 1e-12);
  EXPECT_NEAR(compassDeg(-kPi / 2), 180, 1e-12);
}

// With no relative motion the closest point is now: T is 0 and the distance is the current
// separation.
TEST(CPA, ParallelCoursesAtEqualSpeedKeepTheirSeparation) {
  Vec2 own{120, 12}, tgt{120.01, 12};
  CPA c = SolveCPA(own, {3, 4}, tgt, {3, 4});
  EXPECT_EQ(c.T, 0);
  EXPECT_DOUBLE_EQ(c.Dist, Dist(own, tgt));
  EXPECT_EQ(c.Pos, tgt);
}

TEST(CPA, HeadOnTargetMeetsAtTheMidpoint) {
  Vec2 own{120, 12};
  Vec2 tgt = Shift(own, 2000, 0);
  CPA c = SolveCPA(own, {5, 0}, tgt, {-5, 0});
  EXPECT_NEAR(c.T, 200, 1e-6);
  EXPECT_NEAR(c.Dist, 0, 0.5);
  EXPECT_NEAR(Dist(c.Pos, Shift(own, 1000, 0)), 0, 0.5);
}

// A target opening at 5 m/s from 1000 m passed its closest point 200 s ago, so T is negative.
TEST(CPA, OpeningTargetHasItsClosestPointInThePast) {
  Vec2 own{120, 12};
  Vec2 tgt = Shift(own, 0, 1000);
  CPA c = SolveCPA(own, {0, 0}, tgt, {0, 5});
  EXPECT_LT(c.T, 0);
  EXPECT_NEAR(c.T, -200, 1e-6);
}

TEST(CPA, CrossingTargetPassesAtItsOffset) {
  Vec2 own{-158, 21};
  Vec2 tgt = Shift(own, -3000, 500);  // crosses 500 m ahead, west to east
  CPA c = SolveCPA(own, {0, 0}, tgt, {10, 0});
  EXPECT_NEAR(c.T, 300, 0.05);  // flat-earth scales differ slightly off the equator
  EXPECT_NEAR(c.Dist, 500, 1);
}

}  // namespace
}  // namespace sim
