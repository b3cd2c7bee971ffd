/*
 * Holds the encoding in one atomic and registers a process reset during static initialisation, so
 * a reset puts Latin-1 back without any caller's help.
 */
#include "mapdata/names/MapTextEncoding.h"

#include <atomic>

#include "common/core/ProcessState.h"

namespace zcore {
namespace {

std::atomic<TextEncoding> g_encoding{kEncodingLatin1};

[[maybe_unused]] const bool g_registered = [] {
  register_process_reset("map text encoding", [] { g_encoding.store(kEncodingLatin1); });
  return true;
}();

}  // namespace

TextEncoding map_text_encoding() { return g_encoding.load(); }

void set_map_text_encoding(TextEncoding encoding) { g_encoding.store(encoding); }

}  // namespace zcore
