/*
 * Exercises the track reading path from the pieces up: GPX text and CSV text parsed into points,
 * gzip data inflated or plain data passed through, and finally whole files chosen by a spec
 * string. Failures have to return false, and the parser tests also require an empty point list and
 * an error text. The gzip helper produces the compressed input for both the inflate test and the
 * file test.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "match/TrackReader.h"
#include "support/TempDir.h"

namespace {

using zgeo_match::TrackPoint;

std::string gzip(const std::string& text) {
  z_stream z{};
  // Adding 16 to the window bits of 15 makes zlib write a gzip header and trailer instead of its
  // own wrapper.
  EXPECT_EQ(deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // The bound is asked for after the init call because it depends on the stream's settings. With
  // room for the whole result, a single Z_FINISH call can reach Z_STREAM_END.
  std::string out(deflateBound(&z, text.size()) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  // Cuts the oversized buffer to the bytes written, so no zero padding follows the gzip trailer.
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

const char* const kGpx =
    "<?xml version=\"1.0\"?>\n<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" version=\"1.1\"><trk><trkseg>"
    "<trkpt lat=\"42.623636\" lon=\"1.532909\"><ele>1695.5</ele></trkpt>"
    "<trkpt lon=\"1.53312\" lat=\"-42.5\"/>"
    "</trkseg></trk></gpx>";

TEST(TrackReaderTest, GpxTrackPointsInOrder) {
  std::vector<TrackPoint> points;
  std::string error;
  ASSERT_TRUE(zgeo_match::read_gpx_track(kGpx, points, error)) << error;
  ASSERT_EQ(points.size(), 2u);
  EXPECT_DOUBLE_EQ(points[0].latitude, 42.623636);
  EXPECT_DOUBLE_EQ(points[0].longitude, 1.532909);
  // This element gives lon before lat and has no child elements, so -42.5 here shows that
  // attributes are matched by name and not by position.
  EXPECT_DOUBLE_EQ(points[1].latitude, -42.5);
}

TEST(TrackReaderTest, BadGpx) {
  struct Row {
    const char* what;
    const char* document;
    bool ok;
    size_t points;
  };
  // A well-formed document without track points succeeds with zero points, while one bad point
  // fails the whole document. In the last row the valid first point must be dropped as well.
  const Row rows[] = {
      {"no track points", "<gpx><wpt lat=\"1\" lon=\"2\"/></gpx>", true, 0},
      {"prefixed element", "<g:gpx xmlns:g=\"x\"><g:trkpt lat=\"1\" lon=\"2\"/></g:gpx>", true, 1},
      {"not XML", "lat=1 lon=2", false, 0},
      {"truncated", "<gpx><trkpt lat=\"1\" lon=\"2\">", false, 0},
      {"empty", "", false, 0},
      {"lat missing", "<gpx><trkpt lon=\"2\"/></gpx>", false, 0},
      {"lat out of range", "<gpx><trkpt lat=\"90.5\" lon=\"2\"/></gpx>", false, 0},
      {"lon out of range", "<gpx><trkpt lat=\"1\" lon=\"-181\"/></gpx>", false, 0},
      {"NaN", "<gpx><trkpt lat=\"nan\" lon=\"2\"/></gpx>", false, 0},
      {"infinite", "<gpx><trkpt lat=\"1\" lon=\"inf\"/></gpx>", false, 0},
      {"trailing text", "<gpx><trkpt lat=\"1x\" lon=\"2\"/></gpx>", false, 0},
      {"second point bad", "<gpx><trkpt lat=\"1\" lon=\"2\"/><trkpt lat=\"\" lon=\"2\"/></gpx>", false, 0},
  };
  for (const Row& row : rows) {
    // Starts with a stale point, so the count also proves that the reader clears old contents: 0
    // is expected on failure and 1, not 2, for the prefixed element.
    std::vector<TrackPoint> points{{1, 1}};
    std::string error;
    EXPECT_EQ(zgeo_match::read_gpx_track(row.document, points, error), row.ok) << row.what;
    EXPECT_EQ(points.size(), row.points) << row.what;
    if (!row.ok) {
      EXPECT_FALSE(error.empty()) << row.what;
    }
  }
}

TEST(TrackReaderTest, CsvRowsOfOneTrack) {
  // Track 290 begins with the digits 29 and must not match, so the whole ID field is compared. The
  // first matching row ends in CRLF and the last has text in its time column; both still count,
  // which gives two points.
  const std::string text =
      "TrackID,Latitude,Longitude,Time\n0,52.1,12.9,\n29,52.5107506,13.3383416,\r\n290,1,1,\n29,52.5108,13.338,x\n";
  std::vector<TrackPoint> points;
  std::string error;
  ASSERT_TRUE(zgeo_match::read_csv_track(text, 29, points, error)) << error;
  ASSERT_EQ(points.size(), 2u);
  EXPECT_DOUBLE_EQ(points[0].latitude, 52.5107506);
  EXPECT_DOUBLE_EQ(points[0].longitude, 13.3383416);
  EXPECT_DOUBLE_EQ(points[1].longitude, 13.338);
  // Text ends at a NUL byte (as padded inflated data does).
  std::string padded = text.substr(0, text.find("290")) + std::string(4, '\0') + "29,1,1,\n";
  // The padded text holds one row of track 29 before the NUL bytes and another after them. Reading
  // on past the NUL would give two points.
  ASSERT_TRUE(zgeo_match::read_csv_track(padded, 29, points, error));
  EXPECT_EQ(points.size(), 1u);
}

TEST(TrackReaderTest, BadCsv) {
  struct Row {
    const char* what;
    const char* text;
  };
  // Unlike GPX, finding no points is an error here: a header alone, or rows of track 3 only, must
  // fail when track 29 is asked for.
  const Row rows[] = {
      {"no such track", "TrackID,Latitude,Longitude,Time\n3,1,1,\n"},
      {"header only", "TrackID,Latitude,Longitude,Time\n"},
      {"empty", ""},
      {"no longitude", "h\n29,52.5\n"},
      {"latitude out of range", "h\n29,95,13,\n"},
      {"longitude not a number", "h\n29,52,east,\n"},
      {"empty latitude", "h\n29,,13,\n"},
  };
  for (const Row& row : rows) {
    std::vector<TrackPoint> points{{1, 1}};
    std::string error;
    EXPECT_FALSE(zgeo_match::read_csv_track(row.text, 29, points, error)) << row.what;
    EXPECT_TRUE(points.empty()) << row.what;
    EXPECT_FALSE(error.empty()) << row.what;
  }
}

TEST(TrackReaderTest, GzipInflatedAndPlainPassedThrough) {
  const std::string text = "TrackID,Latitude,Longitude,Time\n7,1.5,2.5,\n";
  std::string out;
  ASSERT_TRUE(zgeo_match::inflate_if_gzip(gzip(text), out));
  EXPECT_EQ(out, text);
  ASSERT_TRUE(zgeo_match::inflate_if_gzip(text, out));
  EXPECT_EQ(out, text);
  const std::string packed = gzip(text);
  // Half a stream inflates without reaching its end. The output must then be empty, so a caller
  // cannot mistake the partial text for a full track.
  EXPECT_FALSE(zgeo_match::inflate_if_gzip(packed.substr(0, packed.size() / 2), out));
  EXPECT_TRUE(out.empty());
  std::string damaged = packed;
  // Index 12 lies beyond the 10-byte gzip header, so the flipped bits hit the compressed data.
  // Either decoding or the trailer check has to notice.
  damaged[12] ^= 0x55;
  EXPECT_FALSE(zgeo_match::inflate_if_gzip(damaged, out));
}

TEST(TrackReaderTest, TrackFilesBySpec) {
  zgeo_test::TempDir dir;
  const std::string text = "TrackID,Latitude,Longitude,Time\n7,1.5,2.5,\n7,1.6,2.6,\n";
  const std::string gz = gzip(text);
  dir.write("t.csv.gz", std::vector<uint8_t>(gz.begin(), gz.end()));
  dir.write("t.gpx", std::vector<uint8_t>(kGpx, kGpx + std::char_traits<char>::length(kGpx)));
  std::vector<TrackPoint> points;
  std::string error;
  // The suffix after the colon selects the track ID within a CSV file; the GPX path below carries
  // none.
  ASSERT_TRUE(zgeo_match::read_track(dir.path("t.csv.gz") + ":7", points, error)) << error;
  EXPECT_EQ(points.size(), 2u);
  ASSERT_TRUE(zgeo_match::read_track(dir.path("t.gpx"), points, error)) << error;
  EXPECT_EQ(points.size(), 2u);
  // A suffix that is not a number and an ID without rows both fail, although the file itself is
  // readable.
  EXPECT_FALSE(zgeo_match::read_track(dir.path("t.csv.gz") + ":x", points, error));
  EXPECT_FALSE(zgeo_match::read_track(dir.path("t.csv.gz") + ":8", points, error));
  EXPECT_FALSE(zgeo_match::read_track(dir.path("missing.gpx"), points, error));
  EXPECT_NE(error.find("cannot open"), std::string::npos);
}

}  // namespace
