// Event and message texts from filled text caches (no map-server client:
// missing texts are simply missing), and once through the loopback server.
#include <gtest/gtest.h>

#include <string>

#include "traffic/QueryServerFixture.h"
#include "traffic/source/TMCMessageSource.h"

namespace {

using zcore::GString;
using zcore::TMCEvent;
using zcore::TMCMessage;
using zcore::TMCMessageSource;

constexpr uint32_t kSelector = 7;

// Codes by quantifier type: 1 none (15), 2 type 4, 12 type 0, 1079 type 6
// (temperature), 1615 type 7 (time), 403 type 8 (weight), 1101 type 10.
class TMCEventTextTest : public ::testing::Test {
 protected:
  TMCEventTextTest() : source(nullptr) {
    event(1, u"accident (with Q lanes)");  // type 15: used as it stands
    event(2, u"stationary traffic (for Q km)");
    event(12, u"(Q) accidents");
    event(1079, u"temperature (Q)");
    event(1615, u"delays (until Q)");
    event(403, u"weight limit (of Q)");
    event(1101, u"heavy rain (Q)");
    quantifier(4, 12, u"12");
    quantifier(0, 3, u"three");
    quantifier(6, 0, u"(Q) degrees");
    quantifier(7, 0, u"(Q) hours");
    quantifier(8, 0, u"no bracket group");
  }

  void event(uint32_t code, const char16_t* text) {
    source.event_texts().store_text(code, kSelector, GString(text));
  }
  void quantifier(uint32_t type, int32_t value, const char16_t* text) {
    source.quantifier_texts().store_text(TMCMessageSource::quantifier_key(type, value), kSelector, GString(text));
  }

  std::u16string text_of(uint32_t code, int16_t q) {
    GString out(u"untouched");
    if (source.event_text(code, q, out) != 0) return u"failed";
    return out.c_str();
  }

  TMCMessageSource source;
  void SetUp() override { source.set_text_selector(kSelector); }
};

TEST_F(TMCEventTextTest, EventTexts) {
  const struct {
    uint32_t code;
    int16_t quantifier;
    const char16_t* text;
  } cases[] = {
      {1, 5, u"accident (with Q lanes)"},   // no quantifier type: unchanged
      {1, -1, u"accident (with Q lanes)"},
      {2, 12, u"stationary traffic for 12 km"},
      {2, -1, u"stationary traffic"},       // no quantifier: the group goes
      {2, 13, u"failed"},                   // no quantifier text for 13
      {12, 3, u"three accidents"},          // type 0: the server's word
      {1079, 1, u"temperature -49 degrees"},  // types 6 to 12: number into the quantifier text
      {1079, 100, u"failed"},               // out of the temperature range
      {1615, 143, u"delays until 23:50 hours"},
      {403, 100, u"failed"},                // quantifier text without group
      {1101, 3, u"failed"},                 // no quantifier text
      {16, -1, u"failed"},                  // no event text
      {3, -1, u"failed"},                   // no row
      {0, -1, u"failed"},
  };
  for (const auto& c : cases) EXPECT_EQ(text_of(c.code, c.quantifier), c.text) << c.code << " " << c.quantifier;
}

TEST_F(TMCEventTextTest, DescribeJoinsTheTextsOfTheEvents) {
  TMCMessage m;
  m.event_code = 2;
  m.quantifier = 12;
  m.further_events.push_back(TMCEvent{12, 3});
  m.further_events.push_back(TMCEvent{16, -1});  // no text: skipped
  m.further_events.push_back(TMCEvent{1, -1});
  GString out;
  ASSERT_EQ(source.describe(m, out), 0);
  EXPECT_EQ(std::u16string(out.c_str()), u"stationary traffic for 12 km, three accidents, accident (with Q lanes)");

  TMCMessage lone;
  lone.event_code = 12;
  ASSERT_EQ(source.describe(lone, out), 0);
  EXPECT_EQ(std::u16string(out.c_str()), u"accidents");
}

TEST_F(TMCEventTextTest, AFailingPrimaryEventLeavesTheOutputUntouched) {
  TMCMessage m;
  m.event_code = 16;
  m.further_events.push_back(TMCEvent{2, 12});
  GString out(u"untouched");
  EXPECT_EQ(source.describe(m, out), -1);
  EXPECT_EQ(std::u16string(out.c_str()), u"untouched");
  TMCMessage none;
  EXPECT_EQ(source.describe(none, out), -1);
  EXPECT_EQ(std::u16string(out.c_str()), u"untouched");
}

// The whole way: each call sends what is missing, the replies fill the
// caches, and a later call describes the message.
using TMCDescribeOnlineTest = zgeo_test::QueryServerFixture;

TEST_F(TMCDescribeOnlineTest, TextsArriveOverTheServer) {
  serve_texts({
      {2, u"stationary traffic (for Q km)"},
      {1615, u"delays (until Q)"},
      {TMCMessageSource::quantifier_key(4, 12), u"12"},
      {TMCMessageSource::quantifier_key(7, 0), u"(Q) o'clock"},
  });
  TMCMessage m;
  m.event_code = 2;
  m.quantifier = 12;
  m.further_events.push_back(TMCEvent{1615, 48});
  const std::u16string expected = u"stationary traffic for 12 km, delays until 08:00 o'clock";
  GString out;
  for (int call = 0; call < 6 && std::u16string(out.c_str()) != expected; ++call) {
    source->describe(m, out);
    ASSERT_TRUE(process_until_idle());
  }
  EXPECT_EQ(std::u16string(out.c_str()), expected);
  // Each missing text was asked for once: the primary event's, its
  // quantifier's, the further event's and its quantifier's.
  const auto seen = seen_requests();
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].first, 2u);
  EXPECT_EQ(seen[1].first, TMCMessageSource::quantifier_key(4, 12));
  EXPECT_EQ(seen[2].first, 1615u);
  EXPECT_EQ(seen[3].first, TMCMessageSource::quantifier_key(7, 0));
}

}  // namespace
