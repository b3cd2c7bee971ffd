// Junction records asked for from several threads at once: every thread
// gets the one record kept for a segment and end, equal to a plain read.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "common/geometry/Qnr.h"
#include "mapdata/roads/GSegIdMap.h"
#include "routing/store/JunctionEdges.h"
#include "routing/store/StoreQuads.h"

namespace {

using zcore::JunctionRecord;

// Answers attribute queries from the link table's own quad and keeps no mutable state of its own,
// so one instance serves all the threads. It holds a reference, so the map must outlive it.
class TableAttributes final : public JunctionRecord::AttributeSource {
 public:
  explicit TableAttributes(const zcore::GSegIdMap& map) : m_map(map) {}
  zcore::Status read(const zcore::SegmentLink& link, zcore::GSegmentAttrPart& attributes) const override {
    return m_map.attributes().find(link.segment, attributes);
  }

 private:
  const zcore::GSegIdMap& m_map;
};

TEST(JunctionEdgesMT, ThreadsAskingAtOnceShareOneRecord) {
  const uint32_t qnr = zcore::qnr_make(8700, 5400, 14);
  const std::vector<zcore::ElementId> ids = zgeo_test::level14_ids(qnr, {0, 2, 0, 40});
  // every element at one junction with its start
  const zgeo_test::QuadPackages packages = zgeo_test::quad_packages(qnr, ids);
  zcore::GSegIdMap map;
  zcore::StreetAttrBytes bytes;
  // These are pointers into the vectors of packages, which is declared before map and so outlives
  // it.
  bytes.attributes = {packages.attributes.data(), static_cast<uint32_t>(packages.attributes.size())};
  ASSERT_EQ(map.load(qnr, {packages.links.data(), static_cast<uint32_t>(packages.links.size())}, bytes, 2, 50000),
            zcore::kOk);
  const TableAttributes source(map);
  for (int round = 0; round < 20; ++round) {
    // A fresh store each round, so the threads compete again to create every record.
    zcore::JunctionEdges junctions;
    constexpr int kThreads = 4;
    // Sized before the threads start: each appends only to its own inner vector, so no lock is
    // needed.
    std::vector<std::vector<const JunctionRecord*>> got(kThreads);
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        ++ready;
        // Spins until all four threads are running; otherwise the first could create every record
        // before the others ask.
        while (ready.load() < kThreads) {
        }
        for (size_t k = 0; k < ids.size(); ++k) {
          // With 42 elements the threads start at 0, 7, 14 and 21, and each still visits all of
          // them.
          const size_t i = (k + static_cast<size_t>(t) * 7) % ids.size();  // each thread starts elsewhere
          got[t].push_back(junctions.get(map, ids[i], 0, source));
        }
      });
    }
    for (std::thread& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) {
      for (size_t k = 0; k < ids.size(); ++k) {
        // Must match the order used in the thread, or got[t][k] is compared with another element's
        // record.
        const size_t i = (k + static_cast<size_t>(t) * 7) % ids.size();
        const JunctionRecord* r = got[t][k];
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r, junctions.get(map, ids[i], 0, source)) << "thread " << t << ", element " << i;
        EXPECT_EQ(r->status, zcore::kOk);
        // The junction joins all 42 elements, and a record leaves out its own segment: 41 links.
        EXPECT_EQ(r->link_count, ids.size() - 1);
        EXPECT_TRUE(r->found);
      }
    }
  }
}

}  // namespace
