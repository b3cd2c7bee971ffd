/*
 * Checks the life of a search result that owns strings and two text lists: construction, clearing,
 * copying, and storage in a vector that shrinks, grows and inserts. The tests compare contents and
 * also whether string values are shared, which shows if a copy was made or a record destroyed.
 */
#include "search/records/SearchResult.h"

#include <gtest/gtest.h>

#include "support/WideText.h"

using namespace zcore;
using zgeo_test::u8;

namespace {

// Sets fields to values that differ from both the constructed and the cleared state, so a field
// missed by clear or by the copy is noticed.
SearchResult filled(const char16_t* name) {
  SearchResult r;
  r.head.x = 10;
  r.head.y = 20;
  r.head.name = GString(name);
  r.head.phone = GString(u"+49 921 1");
  r.category = 35;
  r.address.city = GString(u"Bayreuth");
  r.url = GString(u"http://example.org/");
  r.reply_number = 7;
  r.reply_index = 3;
  r.reply_text = GString(u"reply");
  r.reply_flag = 1;
  for (const char16_t* t : {u"one", u"two", u"three"}) r.first_texts.push_back(GString(t));
  for (const char16_t* t : {u"four", u"five"}) r.second_texts.push_back(GString(t));
  return r;
}

TEST(SearchResult, ConstructedAndCleared) {
  SearchResult r;
  // The OR of the four numbers is 0 only if each of them is 0.
  EXPECT_EQ(r.head.x | r.head.y | r.category | r.reply_number, 0u);
  EXPECT_EQ(r.reply_index, -1);
  EXPECT_EQ(r.reply_flag, -1);
  // A new record's name and url have no value at all, while clear leaves them with an empty one;
  // the two states are checked separately.
  EXPECT_FALSE(r.head.name.has_value());
  EXPECT_FALSE(r.url.has_value());
  EXPECT_TRUE(r.address.city.data() != nullptr);

  r = filled(u"Opernhaus");
  r.clear();
  EXPECT_EQ(r.head.x | r.head.y | r.category | r.reply_number, 0u);
  EXPECT_EQ(r.reply_index, -1);
  EXPECT_EQ(r.reply_flag, -1);
  // Empty, not missing.
  for (const GString* s : {&r.head.name, &r.head.phone, &r.url, &r.reply_text}) {
    EXPECT_TRUE(s->data() != nullptr);
    EXPECT_EQ(s->length(), 0u);
  }
  EXPECT_EQ(r.address.city.length(), 0u);
  EXPECT_TRUE(r.first_texts.empty());
  EXPECT_EQ(r.first_texts.capacity(), 0u);  // storage freed
  EXPECT_EQ(r.second_texts.capacity(), 0u);
}

TEST(SearchResult, CopyLeavesTheSourceIntact) {
  const SearchResult source = filled(u"Opernhaus");
  {
    SearchResult copy(source);
    ASSERT_EQ(copy.first_texts.size(), 3u);
    ASSERT_EQ(copy.second_texts.size(), 2u);
    EXPECT_EQ(u8(copy.first_texts[2].c_str()), "three");
    EXPECT_EQ(u8(copy.second_texts[1].c_str()), "five");
    EXPECT_TRUE(copy.head.name.shares_value_with(source.head.name));
    EXPECT_EQ(u8(copy.address.city.c_str()), "Bayreuth");
    EXPECT_EQ(copy.reply_index, 3);
    EXPECT_EQ(copy.reply_flag, 1);
    // Changes an element of the copy's list and then destroys the copy; the checks after the block
    // fail if the source used the same list storage.
    copy.first_texts[0] = GString(u"changed");
  }
  EXPECT_EQ(u8(source.first_texts[0].c_str()), "one");
  EXPECT_EQ(u8(source.second_texts[0].c_str()), "four");
  EXPECT_EQ(u8(source.head.name.c_str()), "Opernhaus");
  EXPECT_EQ(u8(source.url.c_str()), "http://example.org/");
}

// Each record shares a probe string's value: a destroyed record leaves
// its probe unshared.
TEST(SearchResult, VectorResizeDestroysTheRecordsBeyond) {
  SearchResultList list;
  GString probes[5];
  for (int i = 0; i < 5; ++i) {
    probes[i].format(u"probe %d", i);
    // This local record dies at the end of each pass, so afterwards the list's record is the only
    // other holder of the probe's value.
    SearchResult r;
    r.head.name = probes[i];
    ASSERT_EQ(list.push_back(r), 0u);
  }
  ASSERT_EQ(list.resize(3), 0u);
  EXPECT_EQ(list.size(), 3u);
  // Records 0 to 2 remain and keep their probes shared; 3 and 4 must have released theirs.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(probes[i].is_shared(), i < 3) << i;
  EXPECT_EQ(u8(list[2].head.name.c_str()), "probe 2");
}

// Growth moves records bytewise; every text stays readable (ASan).
TEST(SearchResult, GrowingAVectorKeepsTextsReadable) {
  SearchResultList list;
  for (int i = 0; i < 40; ++i) {
    GString name;
    name.format(u"Place %d", i);
    ASSERT_EQ(list.push_back(filled(name.c_str())), 0u);
  }
  // Inserting at the front shifts all 40 records by one, so list[1] holds Place 0 and list[40]
  // holds Place 39.
  list.insert(0, 1, filled(u"first"));
  ASSERT_EQ(list.size(), 41u);
  EXPECT_EQ(u8(list[0].head.name.c_str()), "first");
  for (uint32_t i = 1; i < list.size(); ++i) {
    GString name;
    name.format(u"Place %d", static_cast<int32_t>(i - 1));
    EXPECT_EQ(u8(list[i].head.name.c_str()), u8(name.c_str()));
    EXPECT_EQ(u8(list[i].first_texts[1].c_str()), "two");
    EXPECT_EQ(u8(list[i].address.city.c_str()), "Bayreuth");
  }
}

}  // namespace
