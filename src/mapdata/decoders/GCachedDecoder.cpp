#include "mapdata/decoders/GCachedDecoder.h"

#include <atomic>

#include "mapdata/decoders/PackageDecoderFactory.h"

namespace zcore {
namespace {

// The engine's decoders unless another maker is installed; constant
// initialisation, so it holds before any static constructor runs.
std::atomic<GDecoderMaker> g_maker{make_package_decoder};

}  // namespace

GDecoderMaker set_decoder_maker(GDecoderMaker maker) { return g_maker.exchange(maker); }

GDecoderMaker decoder_maker() { return g_maker.load(); }

}  // namespace zcore
