/*
 * Holds the process-wide decoder maker, null until set; setting one returns its predecessor.
 */
#include "mapdata/GCachedDecoder.h"

#include <atomic>

namespace zcore {
namespace {

std::atomic<GDecoderMaker> g_maker{nullptr};

}  // namespace

GDecoderMaker set_decoder_maker(GDecoderMaker maker) { return g_maker.exchange(maker); }

GDecoderMaker decoder_maker() { return g_maker.load(); }

}  // namespace zcore
