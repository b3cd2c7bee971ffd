/*
 * Exercises the callback that finishes a query. It looks up the context and sink among the noted
 * requests, uses up that note and passes the sink to the context's handler, or disposes of the
 * sink when there is nobody to take it. A request must therefore be noted before its reply
 * arrives, and a context withdrawn before it is destroyed. A refusal that arrives during the start
 * of a request is a separate case, in which the sink can remain with the sender.
 */
#include "traffic/query/TMCReplyCallback.h"

#include <gtest/gtest.h>

#include <memory>

#include "mapdata/container/GMemQNodeFile.h"
#include "traffic/query/QSPendingRequests.h"
#include "traffic/query/QSReplyHandler.h"

namespace {

using zcore::GMemQNodeFile;
using zcore::internal::QSReplyHandler;
using zcore::internal::QSRequestContext;

// The number of calls and the data of the latest one. The sink pointer serves only for comparing
// addresses, as the handler has disposed of the sink by then.
struct Seen {
  int calls = 0;
  bool success = false;
  GMemQNodeFile* sink = nullptr;
};

class RecordingHandler : public QSReplyHandler {
 public:
  void on_reply(QSRequestContext*, bool success, GMemQNodeFile* sink) override {
    ++seen.calls;
    seen.success = success;
    seen.sink = sink;
    // The handler takes over the sink with the reply and has to dispose of it, or it would leak.
    zcore::internal::dispose_qs_sink(sink);
  }
  Seen seen;
};

GMemQNodeFile* new_sink() {
  auto* sink = new GMemQNodeFile(0xFFFFFFEFu, nullptr, true);
  sink->add_reference();
  return sink;
}

TEST(TMCReplyCallbackTest, AWaitingContextGetsTheReplyOnce) {
  RecordingHandler handler;
  QSRequestContext context(&handler);
  GMemQNodeFile* first = new_sink();
  GMemQNodeFile* second = new_sink();
  ASSERT_TRUE(zcore::internal::note_qs_request(&context, first));
  ASSERT_TRUE(zcore::internal::note_qs_request(&context, second));
  EXPECT_EQ(zcore::internal::pending_qs_requests(&context), 2u);
  // The second request is answered first: notes are matched by sink, not by the order in which
  // they were made.
  zcore::tmc_reply_callback(&context, true, second);
  EXPECT_EQ(handler.seen.calls, 1);
  EXPECT_TRUE(handler.seen.success);
  EXPECT_EQ(handler.seen.sink, second);
  EXPECT_EQ(zcore::internal::pending_qs_requests(&context), 1u);
  zcore::tmc_reply_callback(&context, false, first);
  EXPECT_EQ(handler.seen.calls, 2);
  EXPECT_FALSE(handler.seen.success);
  EXPECT_EQ(handler.seen.sink, first);
  EXPECT_EQ(zcore::internal::pending_qs_requests(&context), 0u);
}

// A reply into a sink the context never noted does not take the note of
// another of its requests, which still waits for its own reply.
TEST(TMCReplyCallbackTest, AReplyIntoAnUnnotedSinkIsDropped) {
  RecordingHandler handler;
  QSRequestContext context(&handler);
  GMemQNodeFile* noted = new_sink();
  ASSERT_TRUE(zcore::internal::note_qs_request(&context, noted));
  zcore::tmc_reply_callback(&context, true, new_sink());
  EXPECT_EQ(handler.seen.calls, 0);
  EXPECT_EQ(zcore::internal::pending_qs_requests(&context), 1u);
  zcore::tmc_reply_callback(&context, true, noted);
  EXPECT_EQ(handler.seen.calls, 1);
  EXPECT_EQ(handler.seen.sink, noted);
}

// A reply of a withdrawn context is disposed of without touching the
// context (ASan sees any use of it or a leaked sink).
TEST(TMCReplyCallbackTest, AContextWithoutHandlerDropsItsReply) {
  QSRequestContext context(nullptr);
  GMemQNodeFile* sink = new_sink();
  ASSERT_TRUE(zcore::internal::note_qs_request(&context, sink));
  zcore::tmc_reply_callback(&context, true, sink);
  // The note is used up even though there is no handler to call.
  EXPECT_EQ(zcore::internal::pending_qs_requests(&context), 0u);
}

TEST(TMCReplyCallbackTest, RepliesOfAWithdrawnContextAreDropped) {
  RecordingHandler handler;
  auto context = std::make_unique<QSRequestContext>(&handler);
  // From the reset on, this address is only a key for the lookup; reading through it would touch
  // freed memory.
  const QSRequestContext* address = context.get();
  GMemQNodeFile* sink = new_sink();
  ASSERT_TRUE(zcore::internal::note_qs_request(address, sink));
  // Removes the context's notes while it still exists, so the late reply finds none and is
  // dropped.
  zcore::internal::withdraw_qs_requests(nullptr, address);
  context.reset();
  zcore::tmc_reply_callback(const_cast<QSRequestContext*>(address), true, sink);
  EXPECT_EQ(handler.seen.calls, 0);
}

// Without a context the sink is disposed of on success and failure alike, and a null sink is
// accepted.
TEST(TMCReplyCallbackTest, AFinishedRequestWithoutContextDisposesOfItsSink) {
  zcore::tmc_reply_callback(nullptr, true, new_sink());
  zcore::tmc_reply_callback(nullptr, false, new_sink());
  zcore::tmc_reply_callback(nullptr, false, nullptr);
}

TEST(TMCReplyCallbackTest, ARefusalDuringTheStartIsRecorded) {
  GMemQNodeFile* sink = new_sink();
  {
    // The scope watches this one sink. A failure reported for it without a context is only
    // recorded, and sink_taken stays false, so the sender keeps the sink.
    zcore::internal::StartScope scope(sink);
    // Another sink's completion is not this start's refusal.
    zcore::tmc_reply_callback(nullptr, false, new_sink());
    zcore::tmc_reply_callback(nullptr, false, sink);
    EXPECT_FALSE(scope.sink_taken());
  }
  EXPECT_TRUE(sink->is_open_for_store());  // not closed: still the sender's

  RecordingHandler handler;
  QSRequestContext context(&handler);
  // The same sink can be used again because the first half left it open. Now a noted context is
  // waiting, so the handler receives the refusal and disposes of the sink; sink_taken tells the
  // sender that it is no longer his.
  ASSERT_TRUE(zcore::internal::note_qs_request(&context, sink));
  zcore::internal::StartScope scope(sink);
  zcore::tmc_reply_callback(&context, false, sink);
  EXPECT_TRUE(scope.sink_taken());
  EXPECT_EQ(handler.seen.calls, 1);
}

}  // namespace
