// Drives a positioning engine over a small written road network with fixes,
// clock steps, updates, flag words and extrapolations from the input (see
// seeds/PositionFixesFuzzInput.h): whatever the numbers, nothing crashes,
// the answers are the engine's result codes or map-data statuses, and the
// queries agree with each other.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "ScratchFile.h"
#include "common/files/GFile.h"
#include "common/time/Clock.h"
#include "mapdata/store/GMapDataManager.h"
#include "positioning/engine/PositionEngine.h"
#include "seeds/PositionFixesFuzzInput.h"

using namespace zcore;

namespace {

// The map is written and opened on the first call only. The manager is never freed, so the engines
// of all later inputs can share it.
GMapDataManager* network_manager() {
  static GMapDataManager* manager = [] {
    const zgeo_fixtures::Bytes container = zgeo_seeds::position_fixes_container();
    if (!zgeo_fuzz::write_scratch_file(container.data(), container.size())) std::abort();
    const std::string dir = zgeo_fuzz::scratch_path() + ".cache";
    std::filesystem::create_directories(dir);
    auto* m = new GMapDataManager;
    auto* file = new GFile;
    const std::string& path = zgeo_fuzz::scratch_path();
    if (file->open(std::u16string(path.begin(), path.end()).c_str(), GFile::kOpenReadOnly) != 0) std::abort();
    if (m->init(file, std::u16string(dir.begin(), dir.end()).c_str(), 0) != 0) std::abort();
    m->set_online(false);
    return m;
  }();
  return manager;
}

// Copying with memcpy allows a value to start at any address. Nothing is checked here: the caller
// must first make sure that enough bytes remain.
template <class T>
T take(const uint8_t*& p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  p += sizeof v;
  return v;
}

// The position and the matched point must be both present or both absent, and equal when present;
// a speed must be given in every state.
void check_queries(const zpos::PositionEngine& e) {
  uint32_t x = 0, y = 0, mx = 0, my = 0;
  int32_t heading = 0;
  double speed = -1.0;
  const bool position = e.get_position(x, y, heading, speed);
  if (position != e.get_matched_point(mx, my)) std::abort();
  if (position && (x != mx || y != my)) std::abort();
  double s = -1.0;
  if (!e.get_speed(s)) std::abort();
  const GRoadElement* element = nullptr;
  uint16_t segment = 0;
  // Segment i runs from point i to point i + 1, so an element of 5 points allows segments 0 to 3.
  if (e.get_matched_element(element, segment) && segment + 1u >= element->point_count()) std::abort();
}

// Map-data statuses are recognised by a set bit among the top four.
bool engine_status(Status s) { return s == 0 || s == zpos::kPosNoMatch || (s & 0xF0000000u) != 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  // The manual clock is in place before the engine is built, so each input starts at 1000 and time
  // passes only through its own steps.
  ManualClock clock(1000);
  ScopedClock scoped(clock);
  zpos::PositionEngine engine(network_manager(), nullptr);
  const zcore::PackedGeoCoordinate o = zgeo_seeds::fixes_origin();
  const uint8_t* p = data;
  const uint8_t* end = data + size;
  while (p < end) {
    const uint8_t op = *p++ & 3;
    uint32_t changed = 0;
    if (op == 0) {
      // kFixStepSize includes the operation byte, which has already been read. A step cut short
      // ends the input.
      if (static_cast<size_t>(end - p) < zgeo_seeds::kFixStepSize - 1) break;
      zpos::GPSPos fix;
      // The signed offset is added modulo 2^32, so -1 moves the fix one unit below the origin. The
      // order of the take calls is the input's layout.
      fix.x = o.x + static_cast<uint32_t>(take<int16_t>(p) * static_cast<int32_t>(zgeo_seeds::kFixesUnit));
      fix.y = o.y + static_cast<uint32_t>(take<int16_t>(p) * static_cast<int32_t>(zgeo_seeds::kFixesUnit));
      fix.speed = take<double>(p);
      fix.course = take<double>(p);
      fix.accuracy = take<double>(p);
      fix.status = take<uint8_t>(p);
      fix.count = take<int8_t>(p);
      engine.fix_queue().push(fix);
    } else if (op == 1) {
      if (end - p < 4) break;
      clock.advance_ms(take<uint32_t>(p));
    } else if (op == 2) {
      if (!engine_status(engine.update(changed))) std::abort();
      if (changed > 1) std::abort();
    } else {
      // One byte of flags and four for the extrapolation argument.
      if (end - p < 5) break;
      engine.set_flags(take<uint8_t>(p));
      // Whatever the flags, the mode must stay 1.
      if (engine.get_mode() != 1) std::abort();
      zpos::MMCandidate out;
      const Status s = engine.extrapolate_along_route(out, take<uint32_t>(p), changed);
      // Stricter than for an update: map-data statuses are not accepted here.
      if (s != 0 && s != zpos::kPosNoMatch) std::abort();
    }
    // The queries must agree after every step, also when only the clock moved or a fix was queued.
    check_queries(engine);
  }
  return 0;
}
