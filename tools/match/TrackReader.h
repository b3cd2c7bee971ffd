#pragma once
// GPS tracks for the map-matching tool and its tests: the track points of a
// GPX document (read with Expat) and one track of a CSV file of rows
// "TrackID,Latitude,Longitude,Time" (gzip-compressed files inflated through
// zlib). Both readers take outside bytes: a malformed document is an error,
// never a crash.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zgeo_match {

struct TrackPoint {
  double latitude = 0.0;   // degrees, -90 to 90
  double longitude = 0.0;  // degrees, -180 to 180
};

// Every "trkpt" element's "lat" and "lon" attributes, in document order.
// False with a message for XML that does not parse, a track point without
// both attributes or with a value that is no finite number in range.
bool read_gpx_track(std::string_view document, std::vector<TrackPoint>& out, std::string& error);

// The rows of track id in CSV text (a header line first; the text ends at
// its end or at a NUL byte), in file order. False with a message for a
// row of that track whose latitude or longitude is no finite number in
// range, and for a track with no rows.
bool read_csv_track(std::string_view text, uint32_t id, std::vector<TrackPoint>& out, std::string& error);

// A GPX file, or "FILE.csv:ID" / "FILE.csv.gz:ID" (gzip data is inflated
// whatever the name says). False with a message.
bool read_track(const std::string& spec, std::vector<TrackPoint>& out, std::string& error);

// Inflates a gzip member through zlib: false for damaged or truncated data.
// Bytes that are not gzip are copied as they are.
bool inflate_if_gzip(std::string_view bytes, std::string& out);

}  // namespace zgeo_match
