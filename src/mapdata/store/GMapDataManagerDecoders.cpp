// The map-data manager's decoder cache: decoders by (qnr, package id),
// each held once by the table; a purge every 32nd counted miss releases
// those not used since the previous purge.
#include <atomic>
#include <new>

#include "common/coding/GBitReader.h"
#include "common/threads/MutexLock.h"
#include "common/core/ProcessState.h"
#include "mapdata/decoders/GCachedDecoder.h"
#include "mapdata/store/GMapDataManager.h"
#include "mapdata/store/GPackageRef.h"

namespace zcore {
namespace {

// Counted misses of every manager in the process.
std::atomic<uint32_t> g_decoder_misses{0};

[[maybe_unused]] const bool g_registered = [] {
  register_process_reset("decoder cache misses", [] { g_decoder_misses.store(0); });
  return true;
}();

SimpleHashTable* new_decoder_table() {
  // Keyed by (qnr, package id): mixed keys spread neighbouring nodes.
  SimpleHashTable* table = new (std::nothrow) SimpleHashTable(SimpleHashTable::Buckets::kMixed);
  if (!table) return nullptr;
  table->init(GMapDataManager::kDecoderBuckets);
  // The table holds references, not ownership: removing releases.
  table->set_owns_entries(false);
  return table;
}

}  // namespace

GCachedDecoder* GMapDataManager::get_decoder(uint32_t qnr, uint32_t package_id, bool count_miss) {
  MutexLock lock(&m_lookup);
  if (!m_decoders && !(m_decoders = new_decoder_table())) return nullptr;
  const SimpleHashTable::Key key{qnr, package_id};
  if (SimpleHashTable::Entry* hit = m_decoders->find(key)) {
    GCachedDecoder* decoder = static_cast<GCachedDecoder*>(hit);
    decoder->used = true;
    decoder->add_reference();
    return decoder;
  }
  if (count_miss && (g_decoder_misses.fetch_add(1) + 1) % kPurgeInterval == 0) purge_decoders();

  GCachedDecoder* decoder = create_decoder(qnr, package_id);
  if (!decoder) return nullptr;
  // The purge may have replaced the table, or failed to.
  if (!m_decoders && !(m_decoders = new_decoder_table())) return decoder;
  decoder->make_thread_safe();
  m_decoders->insert(decoder);  // the factory's reference is the table's
  decoder->used = true;
  decoder->add_reference();
  return decoder;
}

GCachedDecoder* GMapDataManager::get_street_info_decoder(uint32_t qnr, uint32_t package_id, bool no_count) {
  // Callers walk the shared decoder with cursors of their own.
  return get_decoder(qnr, package_id, !no_count);
}

GCachedDecoder* GMapDataManager::create_decoder(uint32_t qnr, uint32_t package_id) {
  GPackageRef package;
  if (get_package(qnr, package_id, package) != kOk) return nullptr;
  const GDecoderMaker maker = decoder_maker();
  if (!maker) return nullptr;
  GCachedDecoder* decoder = maker(this, qnr, package_id, format_version());
  if (!decoder) return nullptr;
  decoder->add_reference();
  GBitReader reader(package.data(), package.size());
  if (decoder->decode(reader) != kOk) {
    decoder->remove_reference();
    return nullptr;
  }
  decoder->keep_package(package);
  return decoder;
}

void GMapDataManager::purge_decoders() {
  MutexLock lock(&m_lookup);
  if (!m_decoders) return;
  SimpleHashTable::Iterator it;
  while (SimpleHashTable::Entry* e = m_decoders->next(it)) {
    GCachedDecoder* decoder = static_cast<GCachedDecoder*>(e);
    if (decoder->used) {
      decoder->used = false;
      continue;
    }
    m_decoders->remove(decoder->key());
    decoder->remove_reference();
  }
  if (m_decoders->size() == 0) {
    delete_decoder_table();
    m_decoders = new_decoder_table();
  }
}

uint32_t GMapDataManager::cached_decoder_count() const {
  return m_decoders ? m_decoders->size() : 0;
}

void GMapDataManager::delete_decoder_table() {
  delete m_decoders;
  m_decoders = nullptr;
}

}  // namespace zcore
