#pragma once
// key=value settings read from a small text file, with string and number
// getters and a setter. Keys are narrow text, identified by their hash
// alone (two keys of equal hashString share one entry); values are UTF-16
// text read from UTF-8.
//
// File format (the engine never writes it): lines end with LF (a CR before
// it is dropped too) and hold at most 1,023 bytes before the LF. Lines
// shorter than 2 bytes and lines that begin with '#' are skipped. Every
// other line is key=value: the key is the text before the first '=' (which
// must not be the first byte), the value all the text after it, later '='
// included. No blanks are trimmed.
#include <cstdint>

#include "common/containers/GSimpleMap.h"
#include "common/text/GString.h"
#include "common/containers/GVector.h"

namespace zcore {

class SettingsFile {
 public:
  // Results of load.
  enum : uint32_t {
    kLoaded = 0,         // the whole file was read
    kCannotOpen = 1,     // the file cannot be opened
    kNoLineBuffer = 2,   // no memory for the line buffer
    kNulLine = 3,        // a line begins with a NUL byte
    kNoLineEnd = 4,      // a line of more than 1,023 bytes, or a last line without LF
    kNoEquals = 5,       // a line without '=', or with '=' as its first byte
    kBadValue = 6,       // the value is not UTF-8, or memory for it is missing
  };
  static constexpr uint32_t kLineBufferBytes = 1024;
  static constexpr uint32_t kRequestedBuckets = 1024;

  // With own_keys the file keeps heap copies of the keys it was given. A
  // non-null path is loaded; the load result is not kept (entries read
  // before a failing line stay).
  explicit SettingsFile(const char* path = nullptr, bool own_keys = false);
  ~SettingsFile();
  SettingsFile(const SettingsFile&) = delete;
  SettingsFile& operator=(const SettingsFile&) = delete;

  // Reads the file's settings (one of the results above). Reading stops at
  // the first failing line; the entries before it stay, the line itself is
  // not stored.
  uint32_t load(const char* path);

  // The stored value, null when absent.
  GString* find(const char* key);
  // The stored text, else default_text.
  const char16_t* get_string(const char* key, const char16_t* default_text);
  // The stored text read as "%lu" (or "%li"), else default_value when the
  // key is absent or its text does not begin with a number.
  uint32_t get_unsigned(const char* key, uint32_t default_value);
  int32_t get_signed(const char* key, int32_t default_value);

  // Stores a copy of value under key, replacing an earlier value; a null
  // value removes the key (and its owned copy).
  void set(const char* key, const char16_t* value);

  uint32_t size() const { return m_map.table().size(); }
  // The owned key copies (empty without own_keys).
  const GVector<char*>& owned_keys() const { return m_keys; }

 private:
  using Map = GSimpleMap<const char*, GString>;

  void remove(const char* key);

  Map m_map{kRequestedBuckets};
  bool m_own_keys;
  GVector<char*> m_keys;
};

}  // namespace zcore
