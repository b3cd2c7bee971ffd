/*
 * Pins the exact URL written for a query: the host with a qs prefix, then binary fields as
 * hexadecimal digits, with the common header first, the request's own fields next and an end
 * marker last. The fixture shares one HTTP client and one query client within a test and turns a
 * negative result into the word refused. The remaining tests cover refusals: unusable names,
 * buffers that are too small, no HTTP client and a bare base request.
 */
#include "traffic/query/QSClient.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "mapdata/online/GHttp_win.h"
#include "traffic/query/PkgQSRequest.h"
#include "traffic/query/TMCGStreetQSRequest.h"

namespace {

using zcore::internal::PkgQSRequest;
using zcore::internal::QSClient;
using zcore::internal::QSRequestBase;
using zcore::internal::TMCGStreetQSRequest;

// The common header of a client that knows no data version yet: type 5,
// tag 26 = 11, tag 72 = 1, tag 73 = 2.
const std::string kHeader = "010200" "0500" "1A0400" "0B000000" "480400" "01000000" "490400" "02000000";
// A field is a tag byte, a little-endian 16-bit length and the value: 1A0400 0B000000 is tag 26,
// four bytes, value 11. The end marker is tag 0 with length 0.
const std::string kEnd = "000000";

class QSClientTest : public ::testing::Test {
 protected:
  QSClientTest() : http(0, nullptr) { http.set_host("traffic.example:81"); }

  // The capacity is what the client is told and may be smaller than the real buffer. A successful
  // result is the text length without the terminator.
  std::string encode(const QSRequestBase& request, uint32_t capacity = 2048) {
    char buffer[2048];
    const int32_t n = client.encode_request(&http, request, buffer, capacity);
    if (n < 0) return "refused";
    EXPECT_EQ(static_cast<size_t>(n), std::strlen(buffer));
    return buffer;
  }

  // Declared ahead of client, which is initialised with its address, so it is constructed first
  // and destroyed last.
  zcore::GHttp_win http;
  QSClient client{&http};
};

// The name travels with its terminator, hence length 8 for seven letters; 401 is 0x191 and appears
// as 91010000.
TEST_F(QSClientTest, EventTextRequest) {
  EXPECT_EQ(encode(PkgQSRequest("tmcinfo", 401, 7, 1)),
            "http://qs.traffic.example:81/qs?" + kHeader +
                "640800" "746D63696E666F00"  // "tmcinfo"
                "650400" "91010000"          // first 401
                "660400" "07000000"          // second 7
                "670400" "01000000"          // flag 1
                + kEnd);
}

TEST_F(QSClientTest, StreetGeometryRequest) {
  // The key parts are sent as two bytes each, so 0x3039 becomes 3930. The centre packs both 32-bit
  // coordinates into one field of eight bytes.
  const TMCGStreetQSRequest request(58, 1, 0x3039, 1, 4, 0x11223344, 0x55667788, 1000);
  EXPECT_EQ(encode(request), "http://qs.traffic.example:81/qs?" + kHeader +
                                 "6E0200" "3A00"                        // country 58
                                 "6F0200" "0100"                        // table 1
                                 "700200" "3930"                        // location 12345
                                 "710200" "0100"                        // direction
                                 "720200" "0400"                        // extent
                                 "280800" "44332211" "88776655"         // centre x, y
                                 "290400" "E8030000"                    // radius
                                 + kEnd);
}

TEST_F(QSClientTest, VersionFieldsOfTheClientGoIntoTheHeader) {
  // With a version set, a field of tag 23 holding 3 stands where the tag 26 field was; the two
  // zero versions add no field.
  http.set_version_fields(3, 0, 0);
  EXPECT_EQ(encode(PkgQSRequest("a", 1, 2, 0)), "http://qs.traffic.example:81/qs?" "010200" "0500" "170400" "03000000"
                                                "480400" "01000000" "490400" "02000000"
                                                "640200" "6100" "650400" "01000000" "660400" "02000000"
                                                "670400" "00000000" + kEnd);
}

TEST_F(QSClientTest, NamesOf32CharactersOrMoreAreRefused) {
  // The longest name accepted: 31 characters and a terminator make 32.
  const std::string longest(31, 'n');
  const PkgQSRequest ok(longest.c_str(), 1, 2, 3);
  EXPECT_TRUE(ok.is_valid());
  EXPECT_EQ(std::string(ok.name), longest);
  EXPECT_NE(encode(ok), "refused");
  for (size_t n : {32u, 33u, 200u}) {
    const std::string name(n, 'n');
    // An overlong name is not shortened to fit; the request reports itself invalid and encoding
    // refuses it.
    const PkgQSRequest request(name.c_str(), 1, 2, 3);
    EXPECT_FALSE(request.is_valid()) << n;
    EXPECT_EQ(encode(request), "refused") << n;
  }
  EXPECT_EQ(encode(PkgQSRequest(nullptr, 1, 2, 3)), "refused");
  EXPECT_EQ(encode(PkgQSRequest("", 1, 2, 3)), "refused");
}

TEST_F(QSClientTest, RequestsThatDoNotFitWholeAreRefused) {
  const PkgQSRequest request("tmcinfo", 401, 7, 1);
  const std::string whole = encode(request);
  // One more than the text for the terminator; exactly this capacity must suffice.
  const uint32_t needed = static_cast<uint32_t>(whole.size()) + 1;
  EXPECT_EQ(encode(request, needed), whole);
  // Too small for the end marker, the last field, inside the header, for the URL.
  for (uint32_t capacity : {needed - 1, needed - 7, 40u, 20u, 1u}) {
    char buffer[2048];
    // The filler shows that the terminator checked below was written by the call: a refusal leaves
    // an empty string, not a partial URL, even at capacity 1.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_LT(client.encode_request(&http, request, buffer, capacity), 0) << capacity;
    EXPECT_EQ(buffer[0], '\0');
  }
}

TEST_F(QSClientTest, WithoutHttpClientOrOfAnotherKindNothingIsEncoded) {
  char buffer[256];
  EXPECT_LT(client.encode_request(nullptr, PkgQSRequest("tmcinfo", 1, 2, 3), buffer, sizeof buffer), 0);
  EXPECT_LT(client.encode_request(&http, QSRequestBase(), buffer, sizeof buffer), 0);
}

}  // namespace
