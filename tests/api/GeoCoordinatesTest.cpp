/*
 * Checks the coordinate type and its conversion to and from packed 32-bit words. The tests cover
 * clamping in the constructor, the unset state, equality within tolerances, distance on a sphere
 * and the exact arithmetic of the packed form. NaN runs through most of them, because it slips
 * past ordinary comparisons and its treatment has to stay as it is.
 */
#include "zgeo/GeoCoordinates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "PackedCoordinates.h"

using zgeo::GeoCoordinates;

namespace {

constexpr double kNoAlt = GeoCoordinates::NO_ALTITUDE;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Equal as stored: the same double, or both NaN.
bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

}  // namespace

TEST(GeoCoordinates, ConstructorClamps) {
  struct Case {
    double lat, lon, alt;
    double want_lat, want_lon, want_alt;
    bool valid_altitude;
  };
  // Latitude is held to 90 either way, longitude to 180 and altitude to -1000 through 10000, so
  // 20000 becomes 10000. NO_ALTITUDE passes through the altitude limits unchanged. NaN is kept on
  // all three axes, and as an altitude it counts as valid because it is not the NO_ALTITUDE mark.
  const Case cases[] = {
      {95, 200, kNoAlt, 90, 180, kNoAlt, false},
      {-95, -200, 0, -90, -180, 0, true},
      {0, 0, 20000, 0, 0, 10000, true},
      {0, 0, -5000, 0, 0, -1000, true},
      {12.5, -7.25, 321.5, 12.5, -7.25, 321.5, true},
      {kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, true},
      {90, 180, 10000, 90, 180, 10000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lat << ", " << c.lon << ", " << c.alt);
    const GeoCoordinates g(c.lat, c.lon, c.alt);
    EXPECT_TRUE(same(g.get_latitude(), c.want_lat));
    EXPECT_TRUE(same(g.get_longitude(), c.want_lon));
    EXPECT_TRUE(same(g.get_altitude(), c.want_alt));
    EXPECT_EQ(g.has_valid_altitude(), c.valid_altitude);
    // The three-argument constructor leaves this second altitude unset, whatever alt is.
    EXPECT_EQ(g.get_altitude_msl(), kNoAlt);
  }
}

TEST(GeoCoordinates, DefaultIsUnsetAndValidityNeedsBothAxes) {
  const GeoCoordinates unset;
  EXPECT_EQ(unset.get_latitude(), GeoCoordinates::UNSET);
  EXPECT_EQ(unset.get_longitude(), GeoCoordinates::UNSET);
  EXPECT_EQ(unset.get_altitude(), kNoAlt);
  EXPECT_FALSE(unset.is_valid());
  EXPECT_TRUE(GeoCoordinates(0, 0, kNoAlt).is_valid());
  // NaN survives the constructor, so it is the validity check that has to reject it, on either
  // axis.
  EXPECT_FALSE(GeoCoordinates(kNaN, 0, kNoAlt).is_valid());
  EXPECT_FALSE(GeoCoordinates(0, kNaN, kNoAlt).is_valid());
  EXPECT_DOUBLE_EQ(GeoCoordinates(90, -180, 0).get_latitude_radians(), M_PI / 2);
  EXPECT_DOUBLE_EQ(GeoCoordinates(90, -180, 0).get_longitude_radians(), -M_PI);
}

TEST(GeoCoordinates, EqualityTolerances) {
  struct Case {
    GeoCoordinates a, b;
    bool equal;
  };
  // The rows bracket the tolerances: 5e-9 degrees still counts as equal and 2e-8 does not, 0.005
  // in altitude does and 0.02 does not. Two unset coordinates are equal. A NaN in any field makes
  // a coordinate unequal even to one built from the same values.
  const Case cases[] = {
      {GeoCoordinates(), GeoCoordinates(), true},
      {GeoCoordinates(10, 20, 5), GeoCoordinates(10 + 5e-9, 20, 5), true},
      {GeoCoordinates(10, 20, 5), GeoCoordinates(10 + 2e-8, 20, 5), false},
      {GeoCoordinates(10, 20, 5), GeoCoordinates(10, 20 - 5e-9, 5), true},
      {GeoCoordinates(10, 20, 5), GeoCoordinates(10, 20 - 2e-8, 5), false},
      {GeoCoordinates(10, 20, 5), GeoCoordinates(10, 20, 5.005), true},
      {GeoCoordinates(10, 20, 5), GeoCoordinates(10, 20, 5.02), false},
      {GeoCoordinates(10, 20, kNoAlt), GeoCoordinates(10, 20, 5), false},
      {GeoCoordinates(kNaN, 20, 5), GeoCoordinates(kNaN, 20, 5), false},
      {GeoCoordinates(10, 20, kNaN), GeoCoordinates(10, 20, kNaN), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.b.get_latitude() << ", " << c.b.get_longitude() << ", "
                                    << c.b.get_altitude());
    EXPECT_EQ(c.a == c.b, c.equal);
    // Inequality must be the exact opposite of equality, for the NaN rows too.
    EXPECT_EQ(c.a != c.b, !c.equal);
  }
}

TEST(GeoCoordinates, GreatCircleDistance) {
  struct Case {
    GeoCoordinates a, b;
    double metres;
  };
  // The figures belong to a sphere of radius 6371000 m: times pi that is 20015086.796 for half the
  // circumference, and a 180th of it is 111194.927 for one degree. Altitude plays no part, as the
  // rows with 9000 and 100 show.
  const Case cases[] = {
      {GeoCoordinates(0, 0, kNoAlt), GeoCoordinates(0, 180, kNoAlt), 20015086.796},
      {GeoCoordinates(0, 0, kNoAlt), GeoCoordinates(0, 1, kNoAlt), 111194.927},
      {GeoCoordinates(0, 0, kNoAlt), GeoCoordinates(1, 0, 9000), 111194.927},
      {GeoCoordinates(48.85, 2.35, kNoAlt), GeoCoordinates(48.85, 2.35, 100), 0},
      {GeoCoordinates(90, 0, kNoAlt), GeoCoordinates(-90, 0, kNoAlt), 20015086.796},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.b.get_latitude() << ", " << c.b.get_longitude());
    EXPECT_NEAR(c.a.distance_meters(c.b), c.metres, 0.001);
    // The distance must not depend on which point comes first.
    EXPECT_NEAR(c.b.distance_meters(c.a), c.metres, 0.001);
  }
  // Rounding past 1.0 under the root is held at 1.0: antipodes give half
  // the circumference, never a NaN.
  const double d = GeoCoordinates(45, 10, kNoAlt).distance_meters(GeoCoordinates(-45, -170, kNoAlt));
  EXPECT_NEAR(d, 20015086.796, 0.001);
  // A NaN under the root is replaced by 1.0 as well.
  EXPECT_NEAR(GeoCoordinates(kNaN, 0, kNoAlt).distance_meters(GeoCoordinates(0, 0, kNoAlt)), 20015086.796, 0.001);
}

TEST(PackedCoordinate, ConversionsKeepTheirArithmetic) {
  struct Case {
    double lat, lon;
    uint32_t x, y;
  };
  // Each word is the angle above its lower limit, counted in units of 360 / 2^32 degrees. For
  // latitude 45, 135 / 360 of 2^32 is 0x60000000; for longitude 90, 270 / 360 is 0xC0000000.
  // Longitude 180 would be 2^32 itself and wraps to 0, the same word as -180.
  const Case cases[] = {
      {0, 0, 0x80000000u, 0x40000000u},
      {90, 180, 0, 0x80000000u},
      {-90, -180, 0, 0},
      {45, 90, 0xC0000000u, 0x60000000u},
      // Truncation toward zero: a hair above the origin stays in unit 0.
      {-90 + 1e-9, -180 + 1e-9, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lat << ", " << c.lon);
    // The altitude of 55 has no place in the packed form and must not disturb the words.
    const uint64_t packed = zgeo::to_packed_coordinate(GeoCoordinates(c.lat, c.lon, 55));
    // Latitude takes the upper 32 bits, longitude the lower. y is widened before the shift,
    // because shifting a 32-bit value by 32 is undefined.
    EXPECT_EQ(packed, static_cast<uint64_t>(c.y) << 32 | c.x);
  }
  const GeoCoordinates origin = zgeo::from_packed_coordinate(0x80000000u, 0x40000000u);
  EXPECT_EQ(origin.get_latitude(), 0.0);
  EXPECT_EQ(origin.get_longitude(), 0.0);
  EXPECT_FALSE(origin.has_valid_altitude());
  // One unit is 360 / 2^32 degrees; the largest words stay below 90 and 180.
  const GeoCoordinates top = zgeo::from_packed_coordinate(0xFFFFFFFFu, 0xFFFFFFFFu);
  // The highest longitude word lies one unit below 180.
  EXPECT_DOUBLE_EQ(top.get_longitude(), 180 - 8.381903171539307e-08);
  // Latitude words past 2^31 lie beyond the pole and clamp to 90.
  EXPECT_EQ(top.get_latitude(), 90.0);
  const GeoCoordinates one = zgeo::from_packed_coordinate(1, 0);
  // The unit is 45 / 2^29, so the sum with -180 is exact in a double and adding 180 gives the unit
  // back without loss.
  EXPECT_DOUBLE_EQ(one.get_longitude() + 180, 8.381903171539307e-08);
}
