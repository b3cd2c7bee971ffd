/*
 * Exercises plain result records that hold their texts as raw buffers, and the list functions that
 * pass those buffers on. take_text moves a string's buffer into a record, append_addr_results
 * copies records and their pointers to another list, and one list must then free the texts while
 * the other forgets them. A failed append leaves ownership where it was.
 */
#include "search/records/AddrResult.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "common/memory/Mem.h"
#include "common/text/WideString.h"
#include "support/AssertionCapture.h"
#include "support/WideText.h"

using namespace zcore;
using zgeo_test::u8;

namespace {

// The returned record owns four buffers from take_text; nothing frees them on destruction, so each
// test must hand the record to a list and free that list.
AddrResult result_with(const char16_t* street, const char16_t* city) {
  AddrResult r = empty_addr_result();
  GString s(street), c(city), p(u"95444"), d;
  r.street = take_text(s);
  r.city = take_text(c);
  r.postal_code = take_text(p);
  r.district = take_text(d);  // a string without value gives the empty text
  r.house_number = 12;
  return r;
}

TEST(AddrResult, LayoutIsPlainAndFieldsStartAtZero) {
  // Copying a record therefore copies its pointers, not the texts behind them.
  static_assert(std::is_trivially_copyable_v<AddrResult>);
  const AddrResult r = empty_addr_result();
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&r);
  for (size_t i = 0; i < sizeof r; ++i) EXPECT_EQ(bytes[i], 0) << i;
  // Only the relative order of the fields is fixed here, not their exact offsets.
  EXPECT_LT(offsetof(AddrResult, x), offsetof(AddrResult, street));
  EXPECT_LT(offsetof(AddrResult, city), offsetof(AddrResult, house_number));
  EXPECT_LT(offsetof(AddrResult, more_points), offsetof(AddrResult, score));
  EXPECT_LT(offsetof(AddrResult, distance), offsetof(AddrResult, reserved));
}

TEST(AddrResult, TakeTextHandsOverTheBuffer) {
  GString none;
  char16_t* empty = take_text(none);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty[0], 0);
  // Even the empty text is an allocated buffer that the caller has to free.
  mem_free(&empty);

  GString a(u"Hauptstra\u00DFe");
  const GString shared = a;
  char16_t* text = take_text(a);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(u8(text), u8(u"Hauptstra\u00DFe"));
  EXPECT_NE(text, shared.data());  // a shared value is copied first
  EXPECT_EQ(u8(shared.c_str()), u8(u"Hauptstra\u00DFe"));
  EXPECT_EQ(a.data(), nullptr);  // left without buffer
  mem_free(&text);
}

// Appended records move their texts: freeing the second list frees every
// text once (ASan reports a double free, LeakSanitizer a text never freed).
TEST(AddrResult, AppendMovesOwnershipAndFreeingFreesEachTextOnce) {
  AddrResultList first, second;
  first.push_back(result_with(u"A-Stra\u00DFe", u"Bayreuth"));
  first.push_back(result_with(u"B-Weg", u"Bindlach"));
  first.push_back(result_with(u"C-Platz", u"Goldkronach"));
  second.push_back(result_with(u"Ring", u"Weidenberg"));
  const char16_t* moved = first[1].street;

  // The source keeps all three records, so first[0] and second[1] now hold the same pointers. Only
  // first[2] is still the source's to free.
  ASSERT_EQ(append_addr_results(second, first, 2), 0u);
  ASSERT_EQ(second.size(), 3u);
  EXPECT_EQ(second[2].street, moved);
  EXPECT_EQ(u8(second[1].city), "Bayreuth");
  // The third record stays with the first list, which still owns it.
  free_addr_results_from(first, 2);
  EXPECT_EQ(first[2].street, nullptr);
  EXPECT_EQ(first.size(), 3u);
  // Empties the list without freeing, since the texts of its first two records now belong to the
  // second list.
  forget_addr_results(first);
  EXPECT_TRUE(first.empty());

  free_addr_results(second);
  EXPECT_TRUE(second.empty());
}

TEST(AddrResult, AppendCutsToTheSourceSize) {
  AddrResultList from, to;
  from.push_back(result_with(u"X", u"Y"));
  EXPECT_EQ(append_addr_results(to, from, 5), 0u);
  EXPECT_EQ(to.size(), 1u);
  EXPECT_EQ(append_addr_results(to, from, 0), 0u);
  EXPECT_EQ(to.size(), 1u);
  forget_addr_results(from);
  free_addr_results(to);
}

TEST(AddrResult, AppendFailureLeavesBothLists) {
  AddrResultList from, to;
  from.push_back(result_with(u"X", u"Y"));
  {
    zgeo_test::AssertionCapture reports;
    // The record is built before this scope because building it allocates too.
    ScopedAllocFailure fail(0);
    EXPECT_EQ(append_addr_results(to, from, 1), kGrowthFailed);
  }
  EXPECT_TRUE(to.empty());
  EXPECT_EQ(from.size(), 1u);
  // Nothing was moved, so the source is freed here, not forgotten.
  free_addr_results(from);
}

}  // namespace
