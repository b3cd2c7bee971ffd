// Arbitrary bytes through the text conversions: UTF-8 -> UTF-16 -> UTF-8
// must be stable after the first step, UTF-16 -> UTF-8 -> UTF-16 must give
// the units back, and no decoder may read outside its buffer.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "common/text/GString.h"
#include "common/text/TextEncoding.h"
#include "FuzzRequire.h"

using namespace zcore;

namespace {

std::vector<char16_t> utf8_to_wide(const char* text, Status* status) {
  uint32_t bytes = 0;
  *status = toWide(nullptr, text, kEncodingUtf8, &bytes);
  if (*status != kOk) return {};
  require(bytes >= 2 && bytes % 2 == 0);
  std::vector<char16_t> wide(bytes / 2, u'#');
  require(toWide(wide.data(), text, kEncodingUtf8, nullptr) == kOk);
  require(wide.back() == 0);
  for (size_t i = 0; i + 1 < wide.size(); ++i) require(wide[i] != 0);
  return wide;
}

std::vector<char> wide_to(const char16_t* wide, TextEncoding enc) {
  uint32_t bytes = 0;
  require(fromWide(wide, nullptr, enc, &bytes) == kOk);
  require(bytes >= 1);
  std::vector<char> narrow(bytes, '#');
  require(fromWide(wide, narrow.data(), enc, nullptr) == kOk);
  require(narrow.back() == 0);
  return narrow;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Single sequences, each decoded from a block of exactly the bytes left.
  std::unique_ptr<uint8_t[]> exact(new uint8_t[size ? size : 1]);
  if (size) std::memcpy(exact.get(), data, size);
  for (size_t i = 0; i < size;) {
    uint32_t cp = 0;
    const int len = utf8Decode(&cp, exact.get() + i, static_cast<uint32_t>(size - i));
    require(len == -1 || len == -2 || (len >= 1 && len <= 6 && static_cast<size_t>(len) <= size - i));
    if (len > 0) {
      uint8_t again[6];
      require(utf8Encode(again, cp, 6) == len);
      i += static_cast<size_t>(len);
    } else {
      ++i;
    }
  }

  // The bytes as a NUL-terminated text in a block of exactly its size.
  std::unique_ptr<char[]> text(new char[size + 1]);
  if (size) std::memcpy(text.get(), data, size);
  text[size] = 0;

  Status status = kOk;
  const std::vector<char16_t> wide = utf8_to_wide(text.get(), &status);
  require(status == kOk || status == kTextMalformed);
  if (status == kOk) {
    const std::vector<char> narrow = wide_to(wide.data(), kEncodingUtf8);
    Status again_status = kOk;
    const std::vector<char16_t> wide2 = utf8_to_wide(narrow.data(), &again_status);
    require(again_status == kOk && wide2 == wide);
    require(wide_to(wide2.data(), kEncodingUtf8) == narrow);

    GVector<char16_t> v;
    require(decode_utf8(v, text.get()) == kOk && v.size() == wide.size());
    require(std::memcmp(v.data(), wide.data(), wide.size() * sizeof(char16_t)) == 0);
  }

  // Latin-1 gives every byte back.
  uint32_t bytes = 0;
  require(toWide(nullptr, text.get(), kEncodingLatin1, &bytes) == kOk);
  std::vector<char16_t> latin(bytes / 2);
  require(toWide(latin.data(), text.get(), kEncodingLatin1, nullptr) == kOk);
  require(std::strcmp(wide_to(latin.data(), kEncodingLatin1).data(), text.get()) == 0);
  GString s(text.get());
  require(std::strcmp(s.to_narrow(), text.get()) == 0);

  // The bytes as UTF-16 units, surrogates in any order: UTF-8 and back
  // gives the same units.
  std::vector<char16_t> units(size / 2 + 1, 0);
  if (size >= 2) std::memcpy(units.data(), data, size / 2 * 2);
  const size_t n = std::char_traits<char16_t>::length(units.data());
  units.resize(n + 1);
  const std::vector<char> narrow = wide_to(units.data(), kEncodingUtf8);
  Status back_status = kOk;
  require(utf8_to_wide(narrow.data(), &back_status) == units && back_status == kOk);
  return 0;
}
