/*
 * Collects places from map tiles around the centre of an area. search_pois fills one context,
 * scans the four first tiles itself, and then lets the manager walk outward with poi_ring_step as
 * callback, which passes further tiles to scan_poi_tile. The context's ring number links the
 * phases: while it is 0, place_result inserts by distance and drops the farthest; later it appends
 * until the maximum is reached. Addresses are filled in last, once the list is final.
 */
#include "search/places/PoiSearch.h"

#include "common/coding/GBitReader.h"
#include "common/containers/BitArray.h"
#include "common/geometry/GeoMath.h"
#include "common/geometry/Qnr.h"
#include "common/geometry/QnrTile.h"
#include "common/threads/ThreadBase.h"
#include "common/time/Clock.h"
#include "mapdata/areas/GGeoArea.h"
#include "mapdata/store/GMapDataManager.h"
#include "mapdata/store/GPackageRef.h"
#include "search/places/WordsMatch.h"
#include "search/reverse/ResultAddresses.h"
#include "search/text/SearchTextNormaliser.h"

namespace zcore {

namespace {

constexpr uint32_t kMaskWords = GPoiReader::kMaskWords;
constexpr uint32_t kMaskBits = kMaskWords * 32;
constexpr uint32_t kCategories = GPoiReader::kCategoryCount;
// Words of names and filters: at least 1 unit, at most 256, character
// map 172.
constexpr uint32_t kWordMinimum = 1, kWordMaximum = 256, kWordMap = 172;

struct CategorySet {
  uint32_t bits[kMaskWords] = {};
};

CategorySet category_range(uint32_t first, uint32_t last) {
  CategorySet s;
  for (uint32_t c = first; c <= last; ++c) set_bit(s.bits, c, true);
  return s;
}

// True when masking with the range removes nothing from the set, which is why an empty set passes.
bool lies_in(const uint32_t* categories, uint32_t first, uint32_t last) {
  CategorySet s = category_range(first, last);
  and_bits(s.bits, categories, kMaskBits);
  return bits_equal(s.bits, categories, kCategories);
}

// Whole seconds, so a limit can end up to a second early: started at 100.9 with a limit of 2, the
// walk ends at 102.0.
int64_t now_s() { return Clock::current().utc_ms() / 1000; }

// The unsigned difference read as signed gives the short way across the coordinate wrap: from
// 0xFFFFFFF0 to 0x10 is 32.
uint32_t distance_to(const PackedGeoCoordinate& centre, uint32_t x, uint32_t y) {
  return hypot_approx(static_cast<int32_t>(x - centre.x), static_cast<int32_t>(y - centre.y));
}

// Places the result into the list: in distance order during the first
// tiles (before the equal ones), appended afterwards. 0x48000008 when the
// search is to end.
Status place_result(PoiSearchContext& ctx, const SearchResult& r) {
  SearchResultList& list = *ctx.results;
  if (ctx.ring != 0) {
    if (list.push_back(r) != 0) return kEndOfIteration;
    return list.size() >= ctx.maximum ? kEndOfIteration : kOk;
  }
  const uint32_t d = distance_to(*ctx.centre, r.head.x, r.head.y);
  // With maximum 3 and distances 10, 20, 30, a new 20 goes to index 1 and the 30 is cut off. A
  // full list does not end this phase, because a later first tile may still hold a nearer place.
  uint32_t i = list.size();
  while (i > 0 && d <= distance_to(*ctx.centre, list[i - 1].head.x, list[i - 1].head.y)) --i;
  if (i >= ctx.maximum) return kOk;
  if (list.insert(i, 1, r) != 0) return kEndOfIteration;
  if (list.size() > ctx.maximum) list.erase(ctx.maximum, list.size());
  return kOk;
}

}  // namespace

uint32_t poi_search_package(const uint32_t* categories) {
  if (!categories) return kAllPlacePackage;
  // The narrower range is tested first, since a set within 43 to 45 also passes the wider test.
  if (lies_in(categories, 43, 45)) return kNearbyPlacePackage;
  if (lies_in(categories, 35, 45)) return kCommonPlacePackage;
  return kAllPlacePackage;
}

void poi_first_tiles(const PackedGeoCoordinate& centre, uint32_t level, uint32_t out[4]) {
  QnrTile t;
  t.set_coordinate(centre, level);
  // ~0u acts as minus one in the wrapping sum: at level 3 the mask is 7, so column 0 steps left to
  // 7 and column 7 steps right to 0.
  const uint32_t dx = static_cast<int32_t>(centre.x - t.left) >= static_cast<int32_t>(t.half_width) ? 1 : ~0u;
  const uint32_t dy = static_cast<int32_t>(centre.y - t.bottom) >= static_cast<int32_t>(t.half_height) ? 1 : ~0u;
  const uint32_t mask = level >= 32 ? ~0u : (1u << level) - 1;
  out[0] = qnr_make(t.x, t.y, level);
  out[1] = qnr_make((t.x + dx) & mask, t.y, level);
  out[2] = qnr_make(t.x, (t.y + dy) & mask, level);
  out[3] = qnr_make((t.x + dx) & mask, (t.y + dy) & mask, level);
}

Status scan_poi_tile(uint32_t qnr, PoiSearchContext& ctx, GMapDataManager* manager) {
  GPackageRef ref;
  uint32_t size = 0;
  // A tile that cannot be loaded answers kOk, because another status would end the whole search
  // instead of skipping the tile.
  if (!manager || manager->get_package(qnr, ctx.package, ref, &size) != kOk || ref.empty()) return kOk;
  GBitReader r(ref.data(), ref.size());
  GPoiReader reader;
  reader.set_tile(qnr, ctx.shift);
  if (reader.open(r, true) != kOk) return kOk;
  CategorySet set;
  for (uint32_t w = 0; w < kMaskWords; ++w) set.bits[w] = ctx.categories[w] & reader.category_mask()[w];
  SearchTextNormaliser filter_words, name_words;
  filter_words.split_words(ctx.name_filter, kWordMinimum, kWordMaximum, kWordMap);
  const bool filtered = ctx.name_filter && *ctx.name_filter;
  // Counts the wanted categories still ahead, so the loop stops after the last one present in this
  // tile.
  uint32_t remaining = count_bits(set.bits, kCategories);
  SearchResult place;
  for (uint32_t c = 0; c < kCategories && remaining; ++c) {
    if (!get_bit(set.bits, c)) continue;
    --remaining;
    const uint32_t n = reader.seek_category(c, r);
    for (uint32_t i = 0; i < n; ++i) {
      place.clear();
      // A failed read gives up only the rest of this category; the next one is reached by its own
      // seek.
      if (reader.read_next(r, place.head) != kOk) break;
      // A tile can reach beyond the area, so each place is tested on its own.
      if (!ctx.area->contains(PackedGeoCoordinate{place.head.x, place.head.y})) continue;
      if (filtered) {
        name_words.split_words(place.head.name.c_str(), kWordMinimum, kWordMaximum, kWordMap);
        if (!words_match(filter_words.words(), name_words.words())) continue;
      }
      place.category = c;
      if (place_result(ctx, place) != kOk) return kEndOfIteration;
    }
  }
  return kOk;
}

Status poi_ring_step(GMapDataManager* manager, uint32_t qnr_or_ring, void* context) {
  PoiSearchContext& ctx = *static_cast<PoiSearchContext*>(context);
  // Checked at every callback, but not during the first tiles: a limit of 0 still yields their
  // places.
  if (now_s() - ctx.start_s >= static_cast<int64_t>(ctx.time_limit_s) || ThreadBase::stop_requested())
    return kEndOfIteration;
  if (!manager) {
    // From here on results are appended. Finishing ring 0 sets 1, the value the skip of the first
    // tiles below relies on.
    ctx.ring = static_cast<uint16_t>(qnr_or_ring + 1);
    return kOk;
  }
  if (ctx.ring == 0) return kOk;
  if (ctx.ring == 1) {
    // Starts at 1 because the centre tile belongs to ring 0, which is skipped as a whole. Without
    // this check the three neighbours would be listed twice.
    for (uint32_t i = 1; i < 4; ++i)
      if (ctx.first_tiles[i] == qnr_or_ring) return kOk;
  }
  return scan_poi_tile(qnr_or_ring, ctx, manager);
}

Status search_pois(GMapDataManager* manager, const GGeoArea& area, const uint32_t* categories, uint32_t maximum,
                   const char16_t* name_filter, SearchResultList& results, uint32_t time_limit_s) {
  if (!manager) return kInvalidArgument;
  CategorySet effective;
  if (categories) {
    for (uint32_t w = 0; w < kMaskWords; ++w) effective.bits[w] = categories[w];
  } else {
    // Bits beyond the last category do no harm, as the scan looks only at the first kCategories.
    for (uint32_t& w : effective.bits) w = ~0u;
  }
  PoiSearchContext ctx;
  ctx.package = static_cast<uint8_t>(poi_search_package(categories));
  const GPackageTable table = manager->package_table(false);
  const uint32_t level = table.level(ctx.package);
  ctx.shift = table.shift(ctx.package);
  if (level > 31) return kOk;
  const GGeoRect rect = area.get_rect();
  const PackedGeoCoordinate centre{rect.x + rect.width / 2, rect.y + rect.height / 2};
  ctx.area = &area;
  ctx.centre = &centre;
  // The context holds pointers to locals and arguments of this call, so it must not be kept after
  // the return.
  ctx.categories = effective.bits;
  ctx.maximum = maximum;
  ctx.time_limit_s = time_limit_s;
  ctx.start_s = now_s();
  ctx.name_filter = name_filter;
  ctx.results = &results;
  poi_first_tiles(centre, level, ctx.first_tiles);
  Status status = kOk;
  for (uint32_t qnr : ctx.first_tiles) {
    if (scan_poi_tile(qnr, ctx, manager) != kOk) break;
  }
  // Skipped when the first tiles filled the list, as appending stops only after adding a place.
  if (results.size() < maximum) status = manager->for_each_local_qnode_around(area, level, poi_ring_step, &ctx);
  for (uint32_t position = 0; !fill_result_addresses(manager, results, position);) {
  }
  return status;
}

}  // namespace zcore
