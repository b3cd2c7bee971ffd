#pragma once
// The base of the package decoders: a package of one node decoded once and
// kept in the map-data manager's decoder cache under (qnr, package id),
// shared by reference count. The count has its own lock, so a decoder may
// be released from any thread; the last release deletes it. After decode a
// decoder is read-only: its readers may be on several threads at once.
#include <cstdint>

#include "common/memory/RCObject.h"
#include "common/containers/SimpleHashTable.h"
#include "common/core/Status.h"

namespace zcore {

class GBitReader;
class GMapDataManager;
class GPackageRef;

class GCachedDecoder : public SimpleHashTable::Entry, public RCObject {
 public:
  GCachedDecoder(uint32_t qnr, uint32_t package_id, GMapDataManager* manager)
      : Entry(qnr, package_id), m_manager(manager) {}
  ~GCachedDecoder() override = default;
  GCachedDecoder(const GCachedDecoder&) = delete;
  GCachedDecoder& operator=(const GCachedDecoder&) = delete;

  // Decodes the package's bit stream: 0 or an error.
  virtual Status decode(GBitReader& reader) = 0;
  // Called after a successful decode with the package's reference: a
  // decoder that reads its bytes later (street information) moves it into
  // itself; the others leave it, and it is released.
  virtual void keep_package(GPackageRef& package) { (void)package; }

  uint32_t qnr() const { return key_lo; }
  uint32_t package_id() const { return key_hi; }
  GMapDataManager* manager() const { return m_manager; }

  // Set on every cache hit, cleared by a purge.
  bool used = false;

 private:
  GMapDataManager* m_manager;
};

// Builds an empty decoder of the class that reads a package of that id in
// data of that format version, or null (no such class, out of memory).
// The engine's maker (make_package_decoder) is installed from the start;
// tests may install their own, and null makes the factory make no decoder.
using GDecoderMaker = GCachedDecoder* (*)(GMapDataManager* manager, uint32_t qnr, uint32_t package_id,
                                          uint32_t format_version);

// Installs the process's decoder maker (null: none) and returns the old one.
GDecoderMaker set_decoder_maker(GDecoderMaker maker);
GDecoderMaker decoder_maker();

}  // namespace zcore
