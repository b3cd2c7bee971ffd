/*
 * Checks the parser of the text reply, two 32-bit keys and a UTF-16 text, mostly on bytes from the
 * fixture writer. One test pins the writer's bytes by hand, so that writer and parser cannot agree
 * on a wrong layout unnoticed. Others alter written bytes to reach skipped fields and refusals.
 */
#include "traffic/query/QSTextReply.h"

#include <gtest/gtest.h>

#include <string>

#include "fixtures/QsReplyWriter.h"

namespace {

using zcore::internal::parse_qs_text_reply;
using zcore::internal::QSTextReply;
using zgeo_fixtures::Bytes;
using zgeo_fixtures::QsReplyWriter;

int32_t parse(const Bytes& bytes, QSTextReply& out) {
  return parse_qs_text_reply(bytes.data(), static_cast<uint32_t>(bytes.size()), out);
}

TEST(QSTextReplyTest, RoundTripRawAndHex) {
  // The samples include a single unit, a character that needs a surrogate pair, and a text of 1024
  // units.
  const std::u16string texts[] = {u"queuing traffic (with average speeds Q)", u"x", u"Stra\u00dfe \U0001F697",
                                  std::u16string(1024, u'w')};
  for (bool hex : {false, true}) {
    for (const std::u16string& text : texts) {
      QSTextReply reply;
      ASSERT_EQ(parse(QsReplyWriter::text_reply(0x435, 0xFFFFFFFF, text, hex), reply), 0) << hex;
      EXPECT_EQ(reply.first, 0x435u);
      EXPECT_EQ(reply.second, 0xFFFFFFFFu);
      EXPECT_EQ(std::u16string(reply.text.c_str()), text);
    }
  }
}

TEST(QSTextReplyTest, TheWriterWritesTheDocumentedBytes) {
  // The text length 6 counts two units and a terminating zero unit at two bytes each.
  EXPECT_EQ(QsReplyWriter::text_reply(401, 7, u"ab"),
            (Bytes{0x01, 0x02, 0x00, 0x05, 0x00,                          // type 5
                   0x65, 0x04, 0x00, 0x91, 0x01, 0x00, 0x00,              // first 401
                   0x66, 0x04, 0x00, 0x07, 0x00, 0x00, 0x00,              // second 7
                   0x69, 0x06, 0x00, 'a', 0x00, 'b', 0x00, 0x00, 0x00,    // text
                   0x00, 0x00, 0x00}));                                  // end marker
}

TEST(QSTextReplyTest, OtherFieldsAreSkipped) {
  // The type field fills bytes 0 to 4, so offset 5 is a field boundary. The parser steps over the
  // added field by its length, 1.
  Bytes bytes = QsReplyWriter::text_reply(1, 2, u"ok");
  // A field of tag 200 between the type and the keys.
  bytes.insert(bytes.begin() + 5, {200, 0x01, 0x00, 0x2A});
  QSTextReply reply;
  ASSERT_EQ(parse(bytes, reply), 0);
  EXPECT_EQ(std::u16string(reply.text.c_str()), u"ok");
}

TEST(QSTextReplyTest, MalformedRepliesAreRefused) {
  for (const zgeo_fixtures::QsReplyCase& c : zgeo_fixtures::malformed_qs_replies()) {
    SCOPED_TRACE(c.what);
    QSTextReply reply;
    // A marker that shows a refusal leaves the output alone.
    reply.first = 99;
    EXPECT_EQ(parse(c.bytes, reply), -1);
    EXPECT_EQ(reply.first, 99u);
    EXPECT_FALSE(reply.text.has_value());
  }
  QSTextReply reply;
  EXPECT_EQ(parse_qs_text_reply(nullptr, 10, reply), -1);
}

TEST(QSTextReplyTest, KeysMustBeFourBytes) {
  // Byte 5 is the tag of first and byte 6 the low byte of its length.
  Bytes bytes = QsReplyWriter::text_reply(401, 7, u"closed");
  // first's length 4 -> 3: its last byte then heads the next field.
  bytes[6] = 3;
  QSTextReply reply;
  EXPECT_EQ(parse(bytes, reply), -1);
}

}  // namespace
