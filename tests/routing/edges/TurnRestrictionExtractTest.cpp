// Turn restrictions on the converted extracts: at the junction of every
// through path the builder wrote, connect gives exactly the exits the
// paths allow (forward) and refuses the approaches whose paths all lead
// elsewhere (backward), at level 14 and at the coarser levels that hold
// the approach.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "routing/ConvertedExtracts.h"
#include "routing/edges/EdgeNetwork.h"
#include "routing/store/QuadCensus.h"

namespace {

using zcore::ElementId;

// Turns a link at a junction into the element driven away from it. A road that touches the
// junction with its end (1) is driven towards its start and gets no direction bit; one that
// touches with its start (0) gets the bit. Other bits outside the segment mask are dropped before
// the level bit is added.
ElementId entered(const zcore::SegmentLink& l, uint32_t level) {
  return {(l.segment.index_word & zcore::kSegmentMask) | (l.end == 1 ? 0 : zcore::kDirectionBit) |
              zgeo_test::level_bit(level),
          l.segment.qnr};
}

// Leaves out empty links and packages other than roads: 53 to 62 are classes 0 to 9, as a road's
// package is 53 plus its class.
bool real(const zcore::SegmentLink& l) {
  return l.segment.qnr != 0 && (l.segment.index_word & zcore::kSegmentMask) != 0 && l.segment.package() >= 53 &&
         l.segment.package() <= 62;
}

// Edges of other kinds are dropped, as the paths say nothing about them. A target reached by both
// a link and a path would appear twice, so duplicates go, which needs the sort first.
std::vector<ElementId> heads(const zgeo_test::Connection& c) {
  std::vector<ElementId> out;
  for (const auto& e : c.edges)
    if (e.kind == zcore::VertexEdge::kJunctionLink || e.kind == zcore::VertexEdge::kThroughPath) out.push_back(e.to);
  std::sort(out.begin(), out.end(), [](const ElementId& a, const ElementId& b) {
    return a.qnr != b.qnr ? a.qnr < b.qnr : a.index_word < b.index_word;
  });
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// Uses the same order and removes duplicates as heads does, so comparing the two vectors compares
// sets.
std::vector<ElementId> sorted_ids(std::vector<ElementId> v) {
  std::sort(v.begin(), v.end(), [](const ElementId& a, const ElementId& b) {
    return a.qnr != b.qnr ? a.qnr < b.qnr : a.index_word < b.index_word;
  });
  v.erase(std::unique(v.begin(), v.end()), v.end());
  return v;
}

class TurnRestrictionExtractTest : public zgeo_test::ConvertedExtracts<TurnRestrictionExtractTest> {};

TEST_F(TurnRestrictionExtractTest, ViaJunctionsGiveExactlyTheAllowedExits) {
  for (const char* file : {"monaco.osm.pbf", "north-bayreuth.osm.gz"}) {
    SCOPED_TRACE(file);
    SKIP_WITHOUT_DATA(file);
    with_extract(file, [&](zcore::GMapDataManager& manager, const zcore::GGeoRect& bounds) {
      for (uint32_t level : {14u, 13u, 12u}) {
        SCOPED_TRACE(level);
        zcore::GRouter router(&manager);
        // A failure here leaves the lambda, so the remaining levels of this extract are not run
        // either.
        ASSERT_EQ(router.prepare({bounds.x, bounds.y}, {bounds.x + bounds.width, bounds.y + bounds.height}, 0),
                  zcore::kOk);
        zcore::QEntryStorage& store = router.store();
        const uint32_t package = zcore::QEntryStorage::link_package(level);
        uint32_t forward = 0, backward = 0, refused = 0;
        for (uint32_t qnr : zgeo_test::quads_over(bounds, level)) {
          // Serves to fetch the quad's entry by tile and level; the roads to test come from
          // element_at below.
          const ElementId probe{zcore::make_index_word(53, 0) | zgeo_test::level_bit(level),
                                zcore::qnr_to_level(qnr, 14)};
          zcore::QEntry* q = store.get(probe, &manager);
          if (!q || !q->load(&manager, package)) continue;
          for (uint32_t local = 0; local < q->element_count(); ++local) {
            const ElementId e = q->element_at({local, 0});
            if (e.qnr == 0) continue;
            // Each road is tried as an approach in both directions: bit 0 arrives at its start,
            // bit 1 at its end.
            for (uint32_t bit = 0; bit < 2; ++bit) {
              const ElementId v{e.index_word | bit << 23, e.qnr};
              zcore::QEntry* j = q;
              if (bit) {
                // The end can lie in another tile than the start, so its junction is read from the
                // entry of end_qnr; for bit 0 the entry at hand already holds it.
                zcore::GSegmentAttrPart a;
                if (!q->links() || q->links()->attributes().find(e.segment(), a) != zcore::kOk) continue;
                j = store.get({v.index_word, a.end_qnr}, &manager);
                if (!j || !j->load(&manager, package)) continue;
              }
              zcore::GSegmentAttr at;
              if (!j->links() || j->links()->get_links(e.segment(), bit, at, true) != zcore::kOk) continue;
              std::vector<ElementId> allowed;
              for (uint32_t p = 0; p < at.path_count; ++p) {
                const zcore::ThroughPath& tp = at.paths[p];
                // Just the paths that begin with this road limit its exits; those that merely pass
                // over it or end on it are left out.
                if (tp.count < 2 || !zcore::same_segment(tp.entries[0].segment, e)) continue;
                const zcore::SegmentLink& last = tp.entries[tp.count - 1];
                if (!real(last) || zcore::same_segment(last.segment, e)) continue;
                allowed.push_back(entered(last, level));
              }
              // Without a path of its own the approach is unrestricted here, and there is no exact
              // set of exits to compare.
              if (allowed.empty()) continue;
              const zgeo_test::Connection c = zgeo_test::connect_vertex(router, v, 0);
              if (!c.ok) {
                ++refused;  // one-way or access: the approach is not driven
                continue;
              }
              ++forward;
              // Equality catches both a forbidden exit that is offered and an allowed one that is
              // missing.
              EXPECT_EQ(heads(c), sorted_ids(allowed)) << std::hex << "approach " << v.index_word << "/" << v.qnr;
              // Backward from each two-entry path's exit L (chain [L]): the
              // approaches whose paths all end elsewhere are refused.
              for (uint32_t p = 0; p < at.path_count; ++p) {
                const zcore::ThroughPath& tp = at.paths[p];
                // In a two-entry path the approach and the exit meet at this junction, so its
                // links can be read for the exit as well; longer paths are left to the forward
                // check.
                if (tp.count != 2 || !zcore::same_segment(tp.entries[0].segment, e) || !real(tp.entries[1])) continue;
                const zcore::SegmentLink& exit = tp.entries[1];
                // The direction bit is the reverse of what entered gives. The backward search
                // walks against the driving, so L has to lead into the junction, and the
                // approaches found lead away from it.
                const ElementId l{(exit.segment.index_word & zcore::kSegmentMask) |
                                      (exit.end ? zcore::kDirectionBit : 0) | zgeo_test::level_bit(level),
                                  exit.segment.qnr};
                zcore::GSegmentAttr there;
                if (j->links()->get_links(exit.segment, exit.end, there, true) != zcore::kOk) continue;
                // Roads that begin some path here, and those among them with a path that ends on
                // this exit.
                std::set<uint64_t> with_paths, reaching;
                for (uint32_t k = 0; k < there.path_count; ++k) {
                  const zcore::ThroughPath& o = there.paths[k];
                  // The count is tested first because an empty path has no entries to read. Paths
                  // that return to their first road are left out.
                  if (o.count == 0 || zcore::same_segment(o.entries[0].segment, o.entries[o.count - 1].segment))
                    continue;
                  // Tile in the upper half, masked segment in the lower, so direction and level
                  // bits do not split one road into two keys. The cast comes before the shift
                  // because the tile would not survive a 32-bit shift by 32.
                  const uint64_t key = static_cast<uint64_t>(o.entries[0].segment.qnr) << 32 |
                                       (o.entries[0].segment.index_word & zcore::kSegmentMask);
                  with_paths.insert(key);
                  if (zcore::same_segment(o.entries[o.count - 1].segment, exit.segment)) reaching.insert(key);
                }
                std::vector<ElementId> expected;
                for (uint32_t k = 0; k < there.link_count; ++k) {
                  const zcore::SegmentLink& x = there.links[k];
                  const uint64_t key =
                      static_cast<uint64_t>(x.segment.qnr) << 32 | (x.segment.index_word & zcore::kSegmentMask);
                  // If A has paths to other exits but none to L, A is refused; if C begins no path
                  // at all, it is unrestricted and stays expected.
                  if (!real(x) || (with_paths.count(key) && !reaching.count(key))) continue;
                  expected.push_back(entered(x, level));
                }
                const zgeo_test::Connection b = zgeo_test::connect_vertex(router, l, 1);
                // An exit that cannot be expanded backward is passed over without being counted.
                if (!b.ok) continue;
                ++backward;
                EXPECT_EQ(heads(b), sorted_ids(expected)) << std::hex << "exit " << l.index_word << "/" << l.qnr;
              }
            }
          }
        }
        // The counts show how much was compared, since the many skips above would otherwise go
        // unnoticed.
        std::printf("[ restrictions ] %s level %u: %u approaches with paths checked forward, %u exits backward, "
                    "%u approaches not drivable\n",
                    file, level, forward, backward, refused);
        if (level == 14) {
          // Guards against passing with nothing compared. The coarser levels are exempt, as they
          // may hold no approach with a path.
          EXPECT_GT(forward, 0u);
        }
      }
    });
  }
}

}  // namespace
