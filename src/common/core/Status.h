#pragma once
// Engine status codes: 32-bit unsigned results, 0 for success, the class of
// a failure in the top byte.
#include <cstdint>

namespace zcore {

using Status = uint32_t;

enum : Status {
  kOk = 0,

  // 0x38: end of a segment's polyline walk.
  kEndOfPolyline = 0x38000001,

  // 0x40: memory, arguments, files and containers.
  kOutOfMemory = 0x40000001,
  kInvalidArgument = 0x40000003,
  kBadMagic = 0x40000007,
  kBadVersion = 0x40000008,
  kNotFound = 0x40000009,
  kLanguageMismatch = 0x40000014,
  kTruncateFailed = 0x40000015,
  kTellFailed = 0x40000016,
  kSizeFailed = 0x40000017,
  kSeekFailed = 0x40000018,
  kWriteFailed = 0x40000019,
  kShortWrite = 0x4000001A,
  kReadFailed = 0x4000001B,
  kEndOfFile = 0x4000001C,
  kSeekEndFailed = 0x4000001E,
  kSeekRelativeFailed = 0x4000001F,
  kRemoveFailed = 0x40000020,
  kOpenFailed = 0x40000024,
  kFileMissing = 0x40000025,

  // 0x48: the map-data store.
  kAbsentNode = 0x48000001,
  kNotYetAvailable = 0x48000002,
  kBadDatasetIndex = 0x48000003,
  kBrokenRecord = 0x48000004,  // a container header or node record that cannot be decoded
  kDatasetInUse = 0x48000005,  // open_dataset while references into the dataset are held
  kEndOfIteration = 0x48000008,

  // 0x50: render layers.
  kUnknownLayerType = 0x50000001,

  // 0x58: map-record readers and road-element lookup.
  kNoRoadElementNear = 0x58000001,
  kNoIdAtIndex = 0x58000003,
  kRecordIndexPastEnd = 0x58000006,
  kCorruptRecord = 0x58000007,  // a map record is truncated or malformed

  // 0x60: fonts.
  kFontLoadFailed = 0x60000001,

  // 0x78: routing.
  kRouteNeedsOnline = 0x78000003,
  kRouteStartNotPlaceable = 0x78000004,
  kRouteTargetNotPlaceable = 0x78000005,
  kPolylineUnreadable = 0x78000006,
  kShortcutNotApplicable = 0x78000007,

  // 0xE0: the HTTP transport.
  kHttpBadUrl = 0xE0000000,
  kHttpOpenFailed = 0xE0000001,
  kHttpNoConnection = 0xE0000002,
  kHttpRequestNotCreated = 0xE0000003,
  kHttpSendFailed = 0xE0000004,
  kHttpBadStatus = 0xE0000005,
};

// Result of the container growth operations when the heap refuses.
inline constexpr uint32_t kGrowthFailed = 0xFFFFFFFFu;

// The class byte of a status.
constexpr uint32_t status_class(Status s) { return s >> 24; }

}  // namespace zcore
