// Text requests of the message source against the loopback server.
#include <gtest/gtest.h>

#include <string>

#include "traffic/QueryServerFixture.h"
#include "mapdata/container/GMemQNodeFile.h"
#include "traffic/query/PkgQSRequest.h"
#include "traffic/query/QSReplyHandler.h"

namespace {

using zcore::GString;
using zcore::TMCMessageSource;
using zcore::TMCTextProvider;
using zcore::internal::pending_qs_requests;
using zgeo_fixtures::QsReplyWriter;
using zgeo_fixtures::QsTextReplyFields;
using zgeo_test::HttpReply;

using TMCTextRequestsTest = zgeo_test::QueryServerFixture;

TEST_F(TMCTextRequestsTest, AMissingEventTextIsRequestedOnceAndFoundAfterTheReply) {
  reply_with(QsReplyWriter::text_reply(401, 7, u"closed"));
  TMCTextProvider& texts = source->event_texts();
  GString out(u"untouched");
  EXPECT_EQ(TMCMessageSource::fetch_event_text(texts, 401, 7, out), -1);
  EXPECT_EQ(std::u16string(out.c_str()), u"untouched");
  EXPECT_EQ(pending_qs_requests(&texts), 1u);

  ASSERT_TRUE(process_until([&] { return pending_qs_requests(&texts) == 0; }));
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].host, "qs.localhost:" + std::to_string(server.port()));
  // The common header (type 5; tag 26 = 11, 72 = 1, 73 = 2), then name,
  // first, second and flag, then the end marker.
  EXPECT_EQ(requests[0].target, "/qs?" "0102000500" "1A04000B000000" "48040001000000" "49040002000000"
                                "640800746D63696E666F00" "65040091010000" "66040007000000" "67040001000000"
                                "000000");

  EXPECT_EQ(TMCMessageSource::fetch_event_text(texts, 401, 7, out), 0);
  EXPECT_EQ(std::u16string(out.c_str()), u"closed");
  EXPECT_FALSE(http->has_active_transaction());  // nothing sent
  EXPECT_EQ(server.requests().size(), 1u);
  // Another selector is another text.
  EXPECT_EQ(TMCMessageSource::fetch_event_text(texts, 401, 8, out), -1);
}

TEST_F(TMCTextRequestsTest, QuantifierTextKeys) {
  GString out;
  TMCTextProvider& texts = source->quantifier_texts();
  // One at a time, so the server sees them in order.
  EXPECT_EQ(TMCMessageSource::fetch_quantifier_text(texts, 4, 0x1234, 3, out), -1);
  ASSERT_TRUE(process_until_idle());
  EXPECT_EQ(TMCMessageSource::fetch_quantifier_text(texts, 7, 5, 3, out), -1);
  ASSERT_TRUE(process_until_idle());
  EXPECT_EQ(TMCMessageSource::fetch_quantifier_text(texts, 7, 9, 3, out), -1);
  ASSERT_TRUE(process_until_idle());
  const auto seen = seen_requests();
  ASSERT_EQ(seen.size(), 3u);
  for (const auto& r : seen) {
    EXPECT_EQ(r.name, "tmcquant");
    EXPECT_EQ(r.second, 3u);
    EXPECT_EQ(r.flag, 0u);
  }
  EXPECT_EQ(seen[0].first, 0x435u);
  EXPECT_EQ(seen[1].first, 0x701u);
  EXPECT_EQ(seen[2].first, 0x701u);
}

TEST_F(TMCTextRequestsTest, QuantifierKeyTable) {
  struct {
    uint32_t type;
    int32_t value;
    uint32_t key;
  } const cases[] = {{0, 0, 0x001}, {4, 0x1234, 0x435}, {5, 255, 0x600}, {5, -1, 0x600},
                     {6, 77, 0x601}, {7, 0x1234, 0x701}, {12, 3, 0xC01}};
  for (const auto& c : cases) EXPECT_EQ(TMCMessageSource::quantifier_key(c.type, c.value), c.key) << c.type;
}

TEST_F(TMCTextRequestsTest, AMissingTextIsRequestedAgainAtEveryCall) {
  HttpReply slow;
  slow.body = zgeo_test::as_body(QsReplyWriter::text_reply(12, 0, u"(Q) lanes closed"));
  slow.delay = std::chrono::milliseconds(200);
  reply_with(slow);
  GString out;
  TMCTextProvider& texts = source->event_texts();
  EXPECT_EQ(TMCMessageSource::fetch_event_text(texts, 12, 0, out), -1);
  EXPECT_EQ(TMCMessageSource::fetch_event_text(texts, 12, 0, out), -1);
  EXPECT_EQ(pending_qs_requests(&texts), 2u);
  ASSERT_TRUE(process_until_idle());
  EXPECT_EQ(server.requests().size(), 2u);
  EXPECT_EQ(TMCMessageSource::fetch_event_text(texts, 12, 0, out), 0);
  EXPECT_EQ(texts.text_count(), 1u);
}

TEST_F(TMCTextRequestsTest, MalformedRepliesLeaveTheTextMissing) {
  QsTextReplyFields other_type;
  other_type.type = 4;
  other_type.first = 401;
  other_type.text = u"closed";
  QsTextReplyFields odd;
  odd.first = 401;
  odd.raw_text = zgeo_fixtures::Bytes{'a', 0, 0};
  QsTextReplyFields unpaired;
  unpaired.first = 401;
  unpaired.text = u"closed \xD83D";
  zgeo_fixtures::Bytes truncated = QsReplyWriter::text_reply(401, 0, u"closed");
  truncated.resize(truncated.size() - 6);
  const struct {
    const char* what;
    zgeo_fixtures::Bytes body;
  } cases[] = {
      {"empty", {}},
      {"truncated", truncated},
      {"another type", QsReplyWriter::write(other_type)},
      {"odd length", QsReplyWriter::write(odd)},
      {"unpaired surrogate", QsReplyWriter::write(unpaired)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reply_with(c.body);
    GString out;
    TMCTextProvider& texts = source->event_texts();
    EXPECT_EQ(TMCMessageSource::fetch_event_text(texts, 401, 0, out), -1);
    ASSERT_TRUE(process_until([&] { return pending_qs_requests(&texts) == 0; }));
    EXPECT_EQ(texts.text_count(), 0u);
    EXPECT_EQ(texts.find_text(401, 0, out), -1);
  }
  EXPECT_EQ(server.requests().size(), 5u);
}

// All three records busy: the client refuses at once (7) and has already
// told the handler, which disposed of the sink; send_request must not do it
// again (ASan would see a double free, LSan a leak).
TEST_F(TMCTextRequestsTest, ABusyClientLeavesNoSink) {
  HttpReply silent;
  silent.silent = true;
  reply_with(silent);
  TMCTextProvider& texts = source->event_texts();
  GString out;
  for (uint32_t code : {1u, 2u, 12u}) EXPECT_EQ(TMCMessageSource::fetch_event_text(texts, code, 0, out), -1);
  EXPECT_EQ(pending_qs_requests(&texts), 3u);
  EXPECT_EQ(texts.client().failed, 0);
  const zcore::internal::PkgQSRequest request("tmcinfo", 16, 0, 1);
  EXPECT_EQ(TMCMessageSource::send_request(texts.client(), request, &texts), -1);
  EXPECT_EQ(texts.client().failed, 1);
  EXPECT_EQ(pending_qs_requests(&texts), 3u);
  // Without context the sender disposes of the refused sink itself.
  EXPECT_EQ(TMCMessageSource::send_request(texts.client(), request, nullptr), -1);
  EXPECT_EQ(texts.client().failed, 1);
}

// A finished request without context: the callback disposes of its sink.
TEST_F(TMCTextRequestsTest, ARequestWithoutContextDisposesOfItsReply) {
  reply_with(QsReplyWriter::text_reply(1, 0, u"x"));
  zcore::internal::QSClient client(http.get());
  EXPECT_EQ(TMCMessageSource::send_request(client, zcore::internal::PkgQSRequest("tmcinfo", 1, 0, 1), nullptr), 0);
  ASSERT_TRUE(process_until_idle());
  EXPECT_EQ(server.requests().size(), 1u);
}

// A provider that goes while its request is under way never sees the reply:
// the client drops the transfer and the provider's sink goes with it.
TEST_F(TMCTextRequestsTest, AProviderThatGoesWithdrawsItsRequests) {
  HttpReply slow;
  slow.body = zgeo_test::as_body(QsReplyWriter::text_reply(1, 0, u"x"));
  slow.delay = std::chrono::milliseconds(100);
  reply_with(slow);
  auto provider = std::make_unique<TMCTextProvider>(http.get());
  const TMCTextProvider* address = provider.get();
  GString out;
  EXPECT_EQ(TMCMessageSource::fetch_event_text(*provider, 1, 0, out), -1);
  EXPECT_TRUE(http->has_active_transaction());
  provider.reset();
  EXPECT_EQ(pending_qs_requests(address), 0u);
  EXPECT_FALSE(http->has_active_transaction());
  ASSERT_TRUE(process_until_idle());
}

TEST_F(TMCTextRequestsTest, RequestsThatCannotBeEncodedLeaveNoSink) {
  TMCTextProvider& texts = source->event_texts();
  const zcore::internal::PkgQSRequest too_long(std::string(40, 'n').c_str(), 1, 0, 1);
  EXPECT_EQ(TMCMessageSource::send_request(texts.client(), too_long, &texts), -1);
  EXPECT_EQ(texts.client().failed, 1);
  EXPECT_EQ(pending_qs_requests(&texts), 0u);
  zcore::internal::QSClient offline(nullptr);
  EXPECT_EQ(TMCMessageSource::send_request(offline, zcore::internal::PkgQSRequest("tmcinfo", 1, 0, 1), &texts), -1);
  EXPECT_FALSE(http->has_active_transaction());
  EXPECT_TRUE(server.requests().empty());
}

// A handler that records the sinks it is given and disposes of them.
class SinkRecorder : public zcore::internal::QSReplyHandler {
 public:
  void on_reply(zcore::internal::QSRequestContext*, bool, zcore::GMemQNodeFile* sink) override {
    ids.push_back(static_cast<int32_t>(sink->id()));
    zcore::internal::dispose_qs_sink(sink);
  }
  std::vector<int32_t> ids;
};

class RefusingClientTest : public ::testing::Test {
 protected:
  void SetUp() override { zcore::reset_process_state(); }
  void TearDown() override { zcore::reset_process_state(); }
  zcore::GHttp_win http{0, nullptr};  // no slots: every start is refused (6)
};

TEST_F(RefusingClientTest, ARefusedStartDisposesOfTheSinkOnce) {
  TMCMessageSource source(&http);
  TMCTextProvider& texts = source.event_texts();
  GString out;
  EXPECT_EQ(TMCMessageSource::fetch_event_text(texts, 401, 0, out), -1);
  EXPECT_EQ(texts.client().failed, 1);
  EXPECT_EQ(pending_qs_requests(&texts), 0u);
  EXPECT_FALSE(http.has_active_transaction());
  // Without context the sender disposes of it.
  EXPECT_EQ(TMCMessageSource::send_request(texts.client(), zcore::internal::PkgQSRequest("tmcinfo", 1, 0, 1), nullptr),
            -1);
  EXPECT_EQ(texts.client().failed, 1);
}

// The recorder disposes of the sinks but leaves the client's failed flag
// alone: the sender still disposes of no sink twice.
TEST_F(RefusingClientTest, SinksCarryTheIdsOfTheCounter) {
  SinkRecorder recorder;
  zcore::internal::QSRequestContext context(&recorder);
  zcore::internal::QSClient client(&http);
  const zcore::internal::PkgQSRequest request("tmcinfo", 1, 0, 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(TMCMessageSource::send_request(client, request, &context), -1);
  EXPECT_EQ(recorder.ids, (std::vector<int32_t>{-17, -18, -19}));
  EXPECT_EQ(client.failed, 1);
}

}  // namespace
