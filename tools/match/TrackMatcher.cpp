/*
 * Replays a GPS track through a positioning engine and reports how each fix was matched.
 * run_match_tool checks the arguments, reads the track and opens the dataset, then passes both to
 * match_track and the results to print_match. One engine and one manual clock serve the whole
 * track, so the points must be fed in track order. Nothing is printed to the normal output until
 * the last fix has been processed. The summary's count of failed updates decides the exit code.
 */
#include "match/TrackMatcher.h"

#include <algorithm>
#include <cstdlib>
#include <iomanip>
#include <ostream>

#include "cli/ScratchCache.h"
#include "cli/Utf8Text.h"
#include "common/files/GFile.h"
#include "common/geometry/GeoMath.h"
#include "common/geometry/GeoDistance.h"
#include "common/geometry/PolylineGeometry.h"
#include "common/text/GString.h"
#include "common/time/Clock.h"
#include "mapdata/store/GMapDataManager.h"
#include "positioning/engine/PositionEngine.h"

namespace zgeo_match {
namespace {

// The full 32-bit range is one turn, so 0x80000000 gives 180 degrees. The result is unsigned;
// print_match subtracts 90 for a latitude and 180 for a longitude.
double degrees_of(uint32_t word) { return word * (360.0 / 4294967296.0); }

}  // namespace

std::vector<MatchedFix> match_track(zcore::GMapDataManager& manager, const std::vector<TrackPoint>& track,
                                    const MatchOptions& options, MatchSummary& summary) {
  summary = {};
  std::vector<MatchedFix> result;
  zcore::ManualClock clock(1000);
  zcore::ScopedClock scoped(clock);
  zpos::PositionEngine engine(&manager, nullptr);
  engine.set_flags(12);
  zcore::PackedGeoCoordinate previous;
  bool first = true;
  std::vector<uint32_t> distances;
  for (const TrackPoint& p : track) {
    // The clock moves before the fix is pushed, so the first fix comes at 1000 ms plus one
    // interval and two updates are always one interval apart.
    clock.advance_ms(options.interval_ms);
    MatchedFix m;
    m.fix = zcore::PackedGeoCoordinate::from_packed(zcore::packed_from_degrees(p.latitude, p.longitude));
    // The course runs from the previous raw fix, not from its matched point, so a wrong match
    // cannot bend the next course. The first fix has no predecessor and gets 10.0, which lies
    // outside the range of a real angle.
    m.course = first ? 10.0
                     : zcore::angle_rad(zcore::coordinate_delta(m.fix.x, previous.x),
                                        zcore::coordinate_delta(m.fix.y, previous.y));
    zpos::GPSPos fix;
    fix.set_position(m.fix);
    fix.latitude = p.latitude;
    fix.longitude = p.longitude;
    fix.speed = options.speed;
    fix.course = m.course;
    fix.accuracy = 1.0;
    engine.fix_queue().push(fix);
    uint32_t changed = 0;
    m.status = engine.update(changed);
    double speed = 0.0;
    m.matched = engine.get_position(m.point.x, m.point.y, m.heading, speed);
    const zcore::GRoadElement* element = nullptr;
    m.on_road = engine.get_matched_element(element, m.segment);
    if (m.on_road) {
      m.element = element->id;
      zcore::PackedGeoCoordinate nearest;
      uint16_t index = 0;
      // Measured against the whole polyline of the element, apart from the segment the engine
      // chose, so this distance can be smaller than the one to the matched point.
      zcore::nearest_point_on_polyline(m.fix, *element->points(), nearest, index, m.element_m);
      zcore::GString name;
      element->display_name(name);
      m.name = zgeo_cli::utf8(name);
    }
    m.rival_count = engine.rival_count();
    if (m.matched) {
      m.distance_m = zcore::distance_m(m.fix, m.point);
      // Only matched fixes enter the list; the zero distance of an unmatched one would pull the
      // median down.
      distances.push_back(m.distance_m);
      ++summary.matched;
    }
    if (m.on_road) ++summary.on_road;
    // A plain no-match is a normal outcome, for example away from the roads, and does not count as
    // a failure.
    if (m.status != zcore::kOk && m.status != zpos::kPosNoMatch) ++summary.failed;
    ++summary.fixes;
    result.push_back(m);
    previous = m.fix;
    first = false;
  }
  if (!distances.empty()) {
    std::sort(distances.begin(), distances.end());
    // With an even count this is the upper of the two middle values: of 2, 4, 7 and 9 it takes
    // index 2, which is 7.
    summary.median_m = distances[distances.size() / 2];
    summary.max_m = distances.back();
  }
  summary.rival_takeovers = engine.rival_takeovers();
  return result;
}

void print_match(std::ostream& out, const std::vector<MatchedFix>& fixes, const MatchSummary& summary) {
  uint32_t i = 0;
  for (const MatchedFix& m : fixes) {
    out << std::setw(4) << ++i << "  ";
    if (!m.matched) {
      out << "no match (status " << m.status << ")\n";
      continue;
    }
    out << std::fixed << std::setprecision(7) << degrees_of(m.point.y) - 90.0 << ','
        << degrees_of(m.point.x) - 180.0 << "  ";
    // The width holds for one output only and is set for both words, while base and fill persist.
    // They are put back before the segment number, which would otherwise print in hex, as would
    // the numbers of later lines.
    if (m.on_road)
      out << std::hex << std::setfill('0') << std::setw(8) << m.element.qnr << ':' << std::setw(8)
          << m.element.index_word << std::dec << std::setfill(' ') << " seg " << m.segment;
    else
      out << "off road";
    out << "  " << m.distance_m << " m";
    // The second distance appears only when it tells something new, that is when the matched point
    // is not on the element's nearest segment.
    if (m.on_road && m.element_m != m.distance_m) out << " (element " << m.element_m << " m)";
    if (!m.name.empty()) out << "  " << m.name;
    if (m.rival_count) out << "  (rival ahead on " << m.rival_count << ")";
    out << "\n";
  }
  out << "fixes " << summary.fixes << ", matched " << summary.matched << ", on a road " << summary.on_road
      << ", failed " << summary.failed << "; distance median " << summary.median_m << " m, largest "
      << summary.max_m << " m; rival takeovers " << summary.rival_takeovers << "\n";
}

int run_match_tool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  MatchOptions options;
  std::vector<std::string> positional;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // An option in last place has no value to take, falls through to the next branch and is
    // reported as unknown.
    if ((a == "--speed" || a == "--interval") && i + 1 < args.size()) {
      const std::string& v = args[++i];
      char* end = nullptr;
      const double d = std::strtod(v.c_str(), &end);
      // The negated comparison also rejects NaN, and the upper bound rejects infinity and keeps
      // the later cast to uint32_t in range.
      if (v.empty() || *end != '\0' || !(d > 0.0) || d > 1e6) {
        err << "zgeo-match: bad value for " << a << ": " << v << "\n";
        return 1;
      }
      if (a == "--speed")
        options.speed = d;
      else
        options.interval_ms = static_cast<uint32_t>(d);
    } else if (!a.empty() && a[0] == '-') {
      err << "zgeo-match: unknown option " << a << "\n";
      return 1;
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() != 2) {
    err << "usage: zgeo-match CONTAINER.cdt TRACK [--speed M/S] [--interval MS]\n"
           "  TRACK: a GPX file, or FILE.csv.gz:ID for one track of a CSV file\n";
    return 1;
  }
  std::vector<TrackPoint> track;
  std::string error;
  if (!read_track(positional[1], track, error)) {
    err << "zgeo-match: " << error << "\n";
    return 1;
  }
  // Declared before the manager and so destroyed after it: the folder is removed only once the
  // manager is gone, on the early returns too.
  zgeo_cli::ScratchCache cache("zgeo-match");
  auto* file = new zcore::GFile;
  const std::u16string wide(positional[0].begin(), positional[0].end());
  if (cache.path.empty() || file->open(wide.c_str(), zcore::GFile::kOpenReadOnly) != 0) {
    // The file is deleted here only while the manager has not been given it; from init on this
    // function no longer frees it.
    delete file;
    err << "zgeo-match: cannot open " << positional[0] << "\n";
    return 1;
  }
  zcore::GMapDataManager manager;
  if (manager.init(file, cache.wide().c_str(), 0) != zcore::kOk) {
    err << "zgeo-match: " << positional[0] << " is no dataset\n";
    return 1;
  }
  manager.set_online(false);
  MatchSummary summary;
  const std::vector<MatchedFix> fixes = match_track(manager, track, options, summary);
  print_match(out, fixes, summary);
  manager.shutdown();
  return summary.failed == 0 ? 0 : 2;
}

}  // namespace zgeo_match
