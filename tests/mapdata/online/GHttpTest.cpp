/*
 * Checks the request URLs the client builds and its verdict on reply headers, without sending a
 * request. A builder writes into the caller's buffer; after the '?' comes a run of hex fields,
 * each a one-byte tag, a two-byte length with the low byte first and the value, closed by six
 * zeros. The tests decode that run with request_fields and compare tags in order. The client keeps
 * the host, the version fields and the extra value between calls, so the order of calls inside a
 * test matters.
 */
#include "mapdata/online/GHttp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "mapdata/online/GHttp_win.h"
#include "mapdata/MapServerRequests.h"

using namespace zcore;
using zgeo_test::field;
using zgeo_test::request_fields;
using zgeo_test::RequestField;
using zgeo_test::tags_of;

namespace {

class GHttpTest : public ::testing::Test {
 protected:
  void SetUp() override { http.set_host("localhost:8080"); }

  // The URL of a builder call into a generous buffer.
  template <class Build>
  std::string built(Build&& build) {
    // Filled with 0x7F so that a terminator the builder forgot is not supplied by zeros already in
    // the buffer.
    std::vector<char> buffer(4096, '\x7F');
    EXPECT_EQ(build(buffer.data(), static_cast<uint32_t>(buffer.size())), 0u);
    const std::string url(buffer.data());
    // The size test comes first because size() - 6 is unsigned and would wrap for a shorter
    // string. The six zeros read as a field with tag 0 and length 0.
    EXPECT_TRUE(url.size() > 6 && url.compare(url.size() - 6, 6, "000000") == 0) << "no end marker: " << url;
    return url;
  }

  // Gives the tags in front of the first field 99. Map tile and version requests carry no such
  // field, so for them the result would be the whole list.
  std::vector<uint8_t> header_tags(const std::vector<RequestField>& fields) {
    std::vector<uint8_t> tags;
    for (const RequestField& f : fields) {
      if (f.tag == 99) break;  // the header ends where a body begins
      tags.push_back(f.tag);
    }
    return tags;
  }

  GHttp_win http{3, nullptr};
};

TEST_F(GHttpTest, UrlForms) {
  struct Case {
    const char* host;
    const char* service;
    const char* path;
    const char* url;
  } cases[] = {
      {"localhost:8080", "map", "qb", "http://map.localhost:8080/qb?"},
      {"maps.example.org", "route", "rt", "http://route.maps.example.org/rt?"},
      {"localhost:8080", nullptr, "qb", "http://localhost:8080/qb?"},
      {"localhost:8080", "", "qb", "http://localhost:8080/qb?"},
      {"localhost:8080", "map", nullptr, "http://map.localhost:8080"},
      {"localhost:8080", nullptr, nullptr, "http://localhost:8080"},
      {nullptr, "ver", "vt", "http://ver./vt?"},
      {"", "ver", "vt", "http://ver./vt?"},
  };
  for (const Case& c : cases) {
    http.set_host(c.host);
    char buffer[128];
    uint32_t length = 0;
    EXPECT_EQ(http.build_url(buffer, sizeof buffer, c.service, c.path, &length), 0u) << c.url;
    EXPECT_STREQ(buffer, c.url);
    EXPECT_EQ(length, std::strlen(c.url));
  }
}

TEST_F(GHttpTest, HostKeepsAtMost63Characters) {
  const std::string long_host(100, 'h');
  // A host that is too long is cut, not refused: 100 characters go in and the first 63 are kept.
  http.set_host(long_host.c_str());
  EXPECT_EQ(std::string(http.host()), long_host.substr(0, 63));
  http.set_host(GHttp::kDefaultHost);
  EXPECT_STREQ(http.host(), GHttp::kDefaultHost);
}

TEST_F(GHttpTest, UrlMustFitWithItsTerminator) {
  // "http://" + "ver" + "." + host + "/" + "vt" + "?": the lengths plus 10.
  const uint32_t url_length = 3 + 14 + 2 + 10;
  // The URL has 29 characters, so 30 bytes are the least that hold it with its NUL. A size of 29
  // gives 1 and leaves an empty string rather than a cut URL; 30 gives 0.
  std::vector<char> buffer(url_length + 1);
  EXPECT_EQ(http.build_url(buffer.data(), url_length, "ver", "vt"), 1u);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(http.build_url(buffer.data(), url_length + 1, "ver", "vt"), 0u);
  EXPECT_EQ(std::strlen(buffer.data()), url_length);

  // Every builder answers 1 when its URL does not fit.
  char small[20];
  const uint16_t category = 7;
  const PackedGeoCoordinate point{1, 2};
  const uint32_t ids[2] = {1, 2};
  EXPECT_EQ(http.build_map_request(small, sizeof small, 0x1234, 5), 1u);
  EXPECT_EQ(http.build_poi_request(small, sizeof small, 1, point, 1, &category, 1, 64, u"a", 0, "b"), 1u);
  EXPECT_EQ(http.build_address_request(small, sizeof small, 1, u"a", u"b", u"c", u"d", 1), 1u);
  EXPECT_EQ(http.build_location_request(small, sizeof small, 1, u"a", nullptr, nullptr, nullptr), 1u);
  EXPECT_EQ(http.build_route_request(small, sizeof small, 1, 2, 3, 4, 5, ids, 1, true), 1u);
  EXPECT_EQ(http.build_version_request(small, sizeof small), 1u);
}

TEST_F(GHttpTest, VersionRequestBeforeAnyVersionIsKnown) {
  const std::string url = built([&](char* b, uint32_t n) { return http.build_version_request(b, n); });
  // Reads as tag 01 with the two-byte value 4, tag 1A (26) with the four-byte value 11, then tags
  // 48 (72) and 49 (73) with 1 and 2, and the end marker.
  EXPECT_EQ(url,
            "http://ver.localhost:8080/vt?"
            "01020004001A04000B0000004804000100000049040002000000000000");
}

TEST_F(GHttpTest, HeaderCarriesTheDataVersionFieldsThatAreSet) {
  struct Case {
    uint32_t v0, v1, v2;
    std::vector<uint8_t> tags;
  } cases[] = {
      {0, 0, 11, {1, 26, 72, 73}},
      {3, 1, 9, {1, 23, 24, 26, 72, 73}},
      {0, 0, 8, {1, 26, 72, 73}},
      {5, 0, 0, {1, 23, 72, 73}},
  };
  for (const Case& c : cases) {
    // One client serves all the cases, and each call replaces all three values. After {3, 1, 9},
    // the case {0, 0, 8} must show neither 23 nor 24, so a zero also takes back a value set
    // earlier.
    http.set_version_fields(c.v0, c.v1, c.v2);
    const auto fields = request_fields(built([&](char* b, uint32_t n) { return http.build_version_request(b, n); }));
    EXPECT_EQ(tags_of(fields), c.tags) << c.v0 << " " << c.v1 << " " << c.v2;
    EXPECT_EQ(field(fields, 1)->u32(), 4u);
    if (c.v0) {
      EXPECT_EQ(field(fields, 23)->u32(), c.v0);
    }
    if (c.v1) {
      EXPECT_EQ(field(fields, 24)->u32(), c.v1);
    }
    if (c.v2) {
      EXPECT_EQ(field(fields, 26)->u32(), c.v2);
    }
    EXPECT_EQ(field(fields, 72)->u32(), 1u);
    EXPECT_EQ(field(fields, 73)->u32(), 2u);
  }
}

TEST_F(GHttpTest, MapTileRequestNamesTheQnrAndItsPackages) {
  struct Case {
    uint8_t package;
    std::vector<uint32_t> mask;
  } cases[] = {
      {255, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFF9FF, 0, 0, 0, 0, 0}},
      {0, {1, 0, 0, 0, 0, 0, 0, 0}},
      {53, {0, 1u << 21, 0, 0, 0, 0, 0, 0}},
      {119, {0, 0, 0, 1u << 23, 0, 0, 0, 0}},
      {254, {0, 0, 0, 0, 0, 0, 0, 1u << 30}},
  };
  // Field 25 is a set of 256 bits in eight words: package p is bit p % 32 of word p / 32. Package
  // 53 is bit 21 of word 1, and 254 is bit 30 of word 7. The number 255 stands for a group
  // instead: packages 0 to 95 without 73 and 74, the two bits that 0xFFFFF9FF leaves clear in word
  // 2.
  for (const Case& c : cases) {
    const std::string url = built([&](char* b, uint32_t n) { return http.build_map_request(b, n, 0x5A5A1, c.package); });
    EXPECT_EQ(url.rfind("http://map.localhost:8080/qb?", 0), 0u) << url;
    const auto fields = request_fields(url);
    EXPECT_EQ(tags_of(fields), (std::vector<uint8_t>{1, 26, 72, 73, 22, 25}));
    EXPECT_EQ(field(fields, 1)->u32(), 0u);
    EXPECT_EQ(field(fields, 22)->u32(), 0x5A5A1u);
    const RequestField* mask = field(fields, 25);
    // Stops the test on a wrong length, because the loop below copies 8 x 4 bytes out of the
    // value.
    ASSERT_EQ(mask->value.size(), 32u);
    for (uint32_t w = 0; w < 8; ++w) {
      uint32_t word = 0;
      std::memcpy(&word, mask->value.data() + 4 * w, 4);
      EXPECT_EQ(word, c.mask[w]) << int(c.package) << " word " << w;
    }
  }
}

TEST_F(GHttpTest, PoiRequestFieldsAndTheExtraValue) {
  const uint16_t categories[] = {7, 300};
  const PackedGeoCoordinate centre{0x11223344, 0x55667788};
  const std::string url = built([&](char* b, uint32_t n) {
    return http.build_poi_request(b, n, 25, centre, 500, categories, 2, 64, u"Caf\u00e9", 0x100000002ull, "A12");
  });
  EXPECT_EQ(url.rfind("http://poi.localhost:8080/pi?", 0), 0u) << url;
  const auto fields = request_fields(url);
  // The extra value, field 8, still belongs to the header, and 99 separates it from the body. The
  // body holds the maximum (3), the centre (40), 64, the radius (41), one field 43 per category,
  // the name (42) and the code (2). The two categories therefore sit at indexes 10 and 11, which
  // are read directly below because field() takes only a tag.
  EXPECT_EQ(tags_of(fields), (std::vector<uint8_t>{1, 26, 72, 73, 8, 99, 3, 40, 64, 41, 43, 43, 42, 2}));
  EXPECT_EQ(field(fields, 1)->u32(), 3u);
  EXPECT_EQ(field(fields, 8)->u64(), 0x100000002ull);
  EXPECT_EQ(field(fields, 99)->value, std::vector<uint8_t>{0xFF});
  EXPECT_EQ(field(fields, 3)->u32(), 25u);
  EXPECT_EQ(field(fields, 40)->u64(), centre.packed());
  EXPECT_EQ(field(fields, 64)->u32(), 64u);
  EXPECT_EQ(field(fields, 41)->u32(), 500u);
  EXPECT_EQ(fields[10].value, (std::vector<uint8_t>{7, 0}));
  // A category takes two bytes, low byte first: 300 is 0x012C, sent as 2C 01. The name goes out as
  // two-byte units and the code as single bytes, both with their terminators.
  EXPECT_EQ(fields[11].value, (std::vector<uint8_t>{0x2C, 0x01}));
  EXPECT_EQ(field(fields, 42)->value, (std::vector<uint8_t>{'C', 0, 'a', 0, 'f', 0, 0xE9, 0, 0, 0}));
  EXPECT_EQ(field(fields, 2)->value, (std::vector<uint8_t>{'A', '1', '2', 0}));
  EXPECT_EQ(http.extra_value(), 0x100000002ull);

  // Zero maximum and radius, no categories, no name and no code.
  const auto bare = request_fields(built([&](char* b, uint32_t n) {
    return http.build_poi_request(b, n, 0, centre, 0, nullptr, 0, 9, u"", 0, "");
  }));
  // Zero or empty arguments leave out their fields altogether, and the extra value 0 also removes
  // the field 8 that the previous request carried. Field 48 appears in this request and not in the
  // first.
  EXPECT_EQ(tags_of(bare), (std::vector<uint8_t>{1, 26, 72, 73, 99, 40, 64, 48}));
  EXPECT_EQ(field(bare, 64)->u32(), 9u);
  EXPECT_EQ(field(bare, 48)->value, std::vector<uint8_t>{0xFF});
}

TEST_F(GHttpTest, MapTileRequestResetsTheExtraValue) {
  const PackedGeoCoordinate centre{1, 2};
  // The URL itself is of no interest here; the call is made because it stores 42 in the client,
  // from where later headers would take it.
  built([&](char* b, uint32_t n) { return http.build_poi_request(b, n, 1, centre, 1, nullptr, 0, 64, nullptr, 42, nullptr); });
  EXPECT_EQ(http.extra_value(), 42u);
  const auto fields = request_fields(built([&](char* b, uint32_t n) { return http.build_map_request(b, n, 5, 255); }));
  // The field is already missing from this very URL, so the tile builder clears the value before
  // it writes its header and not after.
  EXPECT_EQ(field(fields, 8), nullptr);
  EXPECT_EQ(http.extra_value(), 0u);
  // Other requests carry it no more either.
  const auto version = request_fields(built([&](char* b, uint32_t n) { return http.build_version_request(b, n); }));
  EXPECT_EQ(field(version, 8), nullptr);
}

TEST_F(GHttpTest, AddressRequestPutsAPostalCodeUnderTag10) {
  struct Case {
    const char16_t* third;
    uint8_t tag;
  } cases[] = {{u"10115", 10}, {u"Berlin", 12}};
  for (const Case& c : cases) {
    // Only the third text changes between the cases. Its content alone moves it from tag 10 to tag
    // 12, while its place in the field order stays the same.
    const auto fields = request_fields(built([&](char* b, uint32_t n) {
      return http.build_address_request(b, n, 10, u"Hauptstr.", u"Mitte", c.third, u"DEU", 12);
    }));
    EXPECT_EQ(tags_of(fields), (std::vector<uint8_t>{1, 26, 72, 73, 99, 3, 9, 70, c.tag, 13, 14}));
    EXPECT_EQ(field(fields, 1)->u32(), 1u);
    EXPECT_EQ(field(fields, 3)->u32(), 10u);
    // The number is sent as decimal text with a terminator, not as a binary value like the maximum
    // in field 3.
    EXPECT_EQ(field(fields, 14)->value, (std::vector<uint8_t>{'1', '2', 0}));
  }
  // Empty texts and the number 0xFFFFFFFF are left out; other numbers print signed.
  const auto bare = request_fields(built([&](char* b, uint32_t n) {
    return http.build_address_request(b, n, 0, nullptr, u"", u"", nullptr, 0xFFFFFFFF);
  }));
  // Field 3 stays although the maximum is 0, unlike in the point-of-interest request, which leaves
  // it out.
  EXPECT_EQ(tags_of(bare), (std::vector<uint8_t>{1, 26, 72, 73, 99, 3}));
  const auto negative = request_fields(built([&](char* b, uint32_t n) {
    return http.build_address_request(b, n, 0, nullptr, nullptr, nullptr, nullptr, 0xFFFFFFFE);
  }));
  // 0xFFFFFFFE read as a signed number is -2. The neighbouring 0xFFFFFFFF would be -1, but it
  // means that there is no number.
  EXPECT_EQ(field(negative, 14)->value, (std::vector<uint8_t>{'-', '2', 0}));
}

TEST_F(GHttpTest, LocationRequestRefusesAPointWithTexts) {
  const PackedGeoCoordinate point{0x80000000, 0x40000000};
  char buffer[512];
  // The second or the third text next to a point gives 2, which callers can tell from the 1 for a
  // buffer that is too small.
  EXPECT_EQ(http.build_location_request(buffer, sizeof buffer, 5, nullptr, u"Berlin", nullptr, &point), 2u);
  EXPECT_EQ(http.build_location_request(buffer, sizeof buffer, 5, nullptr, nullptr, u"Mitte", &point), 2u);

  const auto reverse = request_fields(built([&](char* b, uint32_t n) {
    return http.build_location_request(b, n, 5, u"x", u"", nullptr, &point);
  }));
  // The first text does not clash with a point: "x" is accepted but not sent, since there is no
  // field 9. The empty second text counts as absent, otherwise this call would be refused too.
  EXPECT_EQ(tags_of(reverse), (std::vector<uint8_t>{1, 26, 72, 73, 99, 3, 15, 40}));
  EXPECT_EQ(field(reverse, 40)->u64(), point.packed());

  const auto search = request_fields(built([&](char* b, uint32_t n) {
    return http.build_location_request(b, n, 5, u"Alex", u"Berlin", u"Mitte", nullptr);
  }));
  // Without a point the three texts yield two text fields, 9 and 12, and no field 40.
  EXPECT_EQ(tags_of(search), (std::vector<uint8_t>{1, 26, 72, 73, 99, 3, 15, 9, 12}));
  EXPECT_EQ(field(search, 1)->u32(), 1u);
}

TEST_F(GHttpTest, RouteRequestSendsAtMost128PenaltyElements) {
  std::vector<uint32_t> ids;  // (index word, qnr) pairs
  // Two pairs more than are sent, each with its own number, so the checks below can tell which
  // pairs were dropped.
  for (uint32_t i = 0; i < 130; ++i) {
    ids.push_back(0x35000000u | i);
    ids.push_back(0x10000000u + i);
  }
  const auto fields = request_fields(built([&](char* b, uint32_t n) {
    return http.build_route_request(b, n, 0x1111, 0x2222, 0x3333, 0x4444, 0x0201, ids.data(), 130, false);
  }));
  std::vector<uint8_t> expected = {1, 26, 72, 73, 99, 31, 32, 35, 4, 71};
  expected.insert(expected.end(), 128, 29);
  EXPECT_EQ(tags_of(fields), expected);
  EXPECT_EQ(field(fields, 1)->u32(), 2u);
  // The first argument of a point fills the low half of the 64-bit value and the second the high
  // half: 0x1111 and 0x2222 give 0x0000222200001111.
  EXPECT_EQ(field(fields, 31)->u64(), 0x0000222200001111ull);  // latitude word, then longitude word
  EXPECT_EQ(field(fields, 32)->u64(), 0x0000444400003333ull);
  EXPECT_EQ(field(fields, 35)->u32(), 0x0201u);
  EXPECT_EQ(field(fields, 4)->value, std::vector<uint8_t>{0xFF});
  EXPECT_EQ(field(fields, 71)->value, std::vector<uint8_t>{0});
  // Ten fields come before the penalties, so index 10 is pair 0 and index 137 is pair 127 (0x7F).
  // The list is cut at its end: pairs 128 and 129 are the ones left out.
  EXPECT_EQ(fields[10].u64(), 0x3500000010000000ull);  // qnr low, index word high
  EXPECT_EQ(fields[137].u64(), 0x3500007F1000007Full);
}

TEST_F(GHttpTest, RequestThatOutgrowsTheBufferEndsAtAWholeField) {
  // A penalty takes 2 x (3 + 8) = 22 characters, so 128 of them need 2816 and cannot fit into 1024
  // bytes. The builder still returns 0 and sends a shorter list.
  std::vector<uint32_t> ids(2 * 128, 7);
  char buffer[1024];
  ASSERT_EQ(http.build_route_request(buffer, sizeof buffer, 1, 2, 3, 4, 5, ids.data(), 128, true), 0u);
  EXPECT_LT(std::strlen(buffer), sizeof buffer);
  const std::string url(buffer);
  const auto fields = request_fields(url);  // every field decodes whole
  const std::vector<uint8_t> tags = tags_of(fields);
  const size_t penalties = static_cast<size_t>(std::count(tags.begin(), tags.end(), 29));
  // Both bounds are needed: with no penalties, or with all of them, the buffer limit would not
  // have been met in the middle of the list.
  EXPECT_GT(penalties, 0u);
  EXPECT_LT(penalties, 128u);
  // Each field is 2 x (3 + length) characters: the text is their sum and
  // the end marker, which the penalties always leave room for.
  size_t characters = url.size() - url.find('?') - 1;
  // Takes away what each decoded field occupied. Exactly the marker's six characters must remain;
  // anything more would be text that belongs to no field.
  for (const RequestField& f : fields) characters -= 2 * (3 + f.value.size());
  EXPECT_EQ(characters, 6u);
  EXPECT_EQ(url.substr(url.size() - 6), "000000");
}

TEST_F(GHttpTest, RouteRequestGoldenBytes) {
  GHttp_win client{3, nullptr};
  client.set_host("example.org");
  const uint32_t penalty[2] = {0x35000005u, 0x1655A262u};  // index word, qnr
  char buffer[1024];
  ASSERT_EQ(client.build_route_request(buffer, sizeof buffer, 0x6558F966u, 0x89884E47u, 0x654320FEu, 0x8949801Du, 0,
                                       penalty, 1, true),
            0u);
  // Compares the raw text, so an error in request_fields cannot hide one in the builder. Numbers
  // have their low byte first: after 1F (31) and the length 0800, the points 0x6558F966 and
  // 0x89884E47 appear as 66F95865 474E8889. Field 23 (35) is sent even with the value 0, and in 1D
  // (29) the qnr comes before the index word.
  EXPECT_EQ(std::string(buffer),
            "http://route.example.org/rt?"
            "01020002001A04000B0000004804000100000049040002000000630100FF1F080066F95865474E8889200800FE2043651D80"
            "498923040000000000040100FF470100FF1D080062A2551605000035000000");
}

TEST_F(GHttpTest, LongPenaltyListsEndWithTheMarker) {
  std::vector<uint32_t> ids;
  for (uint32_t i = 0; i < 200; ++i) {
    ids.push_back(0x35000000u | i);
    ids.push_back(0x10000000u + i);
  }
  // Without penalties this URL has 171 characters: 31 up to the '?', 134 of fields and 6 of
  // marker. A size of 4096 takes all 128 penalties, 1024 takes 38 and 240 takes 3. At 130 not even
  // the fixed fields fit, yet the call returns 0 and the text ends with the marker.
  for (uint32_t size : {1024u, 4096u, 130u, 240u}) {
    std::vector<char> buffer(size);
    ASSERT_EQ(http.build_route_request(buffer.data(), size, 1, 2, 3, 4, 0, ids.data(), 200, true), 0u) << size;
    const std::string url(buffer.data());
    ASSERT_LT(url.size(), size);
    ASSERT_GE(url.size(), 6u);
    EXPECT_EQ(url.substr(url.size() - 6), "000000") << size;
    const auto fields = request_fields(url);
    uint32_t n = 0;
    for (const RequestField& f : fields) {
      if (f.tag != 29) continue;
      // Since n counts the penalties seen so far, this also shows that none was skipped in the
      // middle to squeeze in a later one.
      EXPECT_EQ(f.u64(), (0x35000000ull | n) << 32 | (0x10000000u + n)) << "list order";
      ++n;
    }
    EXPECT_LE(n, 128u);
    // One more penalty would not have left room for the marker and the NUL.
    if (n < 128) {
      EXPECT_GT(url.size() + 22 + 1, size) << size;
    }
  }
}

// What a route leg can put into its request never outgrows its 1024-byte
// buffer: the host keeps at most 63 characters, the header only numbers,
// the points and options fixed-size fields, and penalties stop before the
// end marker would not fit. Only a buffer shorter than the URL itself
// ("http://route." + 63 characters + "/rt?" and its NUL) gives 1.
TEST_F(GHttpTest, RouteUrlWithTheLongestHostFitsTheLegsBuffer) {
  const std::string name(200, 'h');
  http.set_host(name.c_str());
  // Version fields of 0 would be left out, so all three are set, which adds 23 and 24 to the
  // header.
  http.set_version_fields(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu);
  // The point-of-interest request leaves its extra value in every header.
  char scratch[1024];
  ASSERT_EQ(http.build_poi_request(scratch, sizeof scratch, 1, {1, 2}, 1, nullptr, 0, 64, nullptr, ~0ull, nullptr), 0u);
  std::vector<uint32_t> ids;
  for (uint32_t i = 0; i < 200; ++i) ids.insert(ids.end(), {0xFFFFFFFFu, 0xFFFFFFFFu});
  const std::string prefix = "http://route." + name.substr(0, 63) + "/rt?";
  ASSERT_EQ(prefix.size(), 80u);
  struct Case {
    uint32_t size;
    Status result;
  } cases[] = {{1024, 0}, {4096, 0}, {81, 0}, {80, 1}, {13, 1}};
  // The prefix has 80 characters, so 81 bytes are the smallest size that gives 0, although no
  // field fits after the '?'. At 80 there is no room for the NUL: the result is 1 and the string
  // is empty.
  for (const Case& c : cases) {
    std::vector<char> buffer(c.size, '\x7F');
    EXPECT_EQ(http.build_route_request(buffer.data(), c.size, ~0u, ~0u, ~0u, ~0u, 0xFFFF, ids.data(), 200, true),
              c.result)
        << c.size;
    // strnlen stops at the buffer's end even if no NUL was written; the check that follows then
    // fails, where a plain strlen would read on past the vector.
    const std::string url(buffer.data(), strnlen(buffer.data(), c.size));
    ASSERT_LT(url.size(), c.size) << c.size;
    if (c.result != 0) {
      EXPECT_TRUE(url.empty()) << c.size;
      continue;
    }
    EXPECT_EQ(url.substr(0, prefix.size()), prefix) << c.size;
    // At 81 bytes the marker has no room either, so only the larger sizes are decoded.
    if (c.size < 1024) continue;
    EXPECT_EQ(url.substr(url.size() - 6), "000000") << c.size;
    const auto fields = request_fields(url);
    EXPECT_EQ(header_tags(fields), (std::vector<uint8_t>{1, 23, 24, 26, 72, 73, 8})) << c.size;
    const std::vector<uint8_t> tags = tags_of(fields);
    EXPECT_GT(std::count(tags.begin(), tags.end(), 29), 0) << c.size;
  }
}

// A reply is accepted when its first Content-Type is one of the known kinds and its length is not
// declared as 0; a missing length does not count against it. Header names and types are compared
// without regard to case, and what follows a ';' is ignored.
TEST(GHttpHeaderCheck, ContentTypeAndLength) {
  struct Case {
    const char* headers;
    bool accepted;
    // Tells a missing Content-Length from one without a usable number: "abc" counts as declared
    // with length 0 and so fails the reply.
    bool declared;
    uint32_t length;
  } cases[] = {
      {"HTTP/1.1 200 OK\r\nContent-Type: application/x-zgeo\r\nContent-Length: 10\r\n\r\n", true, true, 10},
      {"HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: 2\r\n\r\n", true, true, 2},
      {"HTTP/1.1 200 OK\r\ncontent-type: APPLICATION/ZIP\r\n\r\n", true, false, 0},
      {"HTTP/1.1 200 OK\r\nCONTENT-TYPE:application/x-gzip; charset=x\r\n\r\n", true, false, 0},
      {"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 10\r\n\r\n", false, true, 10},
      {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n", false, true, 10},
      {"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n", false, false, 0},
      {"HTTP/1.1 200 OK\r\nContent-Type: application/x-a\r\nContent-Length: 0\r\n\r\n", false, true, 0},
      {"HTTP/1.1 200 OK\r\nContent-Type: application/x-a\r\nContent-Length: 12abc\r\n\r\n", true, true, 12},
      {"HTTP/1.1 200 OK\r\nContent-Type: application/x-a\r\nContent-Length: abc\r\n\r\n", false, true, 0},
      {"HTTP/1.1 200 OK\r\nContent-Type: application/x-a\r\nContent-Length: 99999999999\r\n\r\n", true, true,
       0xFFFFFFFFu},
      // Only the first Content-Type counts, and only at the start of a line.
      {"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Type: image/jpeg\r\n\r\n", false, false, 0},
      {"HTTP/1.1 200 OK\r\nX-Note: content-type: image/jpeg\r\n\r\n", false, false, 0},
      {"", false, false, 0},
      {"Content-Type: image/jpe", false, false, 0},
  };
  for (const Case& c : cases) {
    const GHttp_win::HeaderVerdict v =
        GHttp_win::check_headers(c.headers, static_cast<uint32_t>(std::strlen(c.headers)));
    EXPECT_EQ(v.accepted, c.accepted) << c.headers;
    EXPECT_EQ(v.length_declared, c.declared) << c.headers;
    // The number is read up to the first character that is not a digit, so "12abc" is 12, and a
    // value too large for 32 bits, such as 99999999999, becomes 0xFFFFFFFF instead of wrapping.
    EXPECT_EQ(v.length, c.length) << c.headers;
  }
  // A null text with length 0 gives a refusal like an empty one.
  EXPECT_FALSE(GHttp_win::check_headers(nullptr, 0).accepted);
}

}  // namespace
