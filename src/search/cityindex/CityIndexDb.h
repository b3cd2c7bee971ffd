#pragma once
// The city index's SQLite database of one area, kept open between
// questions while the path stays: the search keys (KEY) and the ".ref"
// offsets (REF) of table CITY_INDEX, read by one fixed statement with the
// key bound as a parameter. Opened read-only, so a missing file is never
// created.
#include <cstdint>
#include <memory>

#include "common/containers/GVector.h"
#include "common/text/GString.h"

struct sqlite3;

namespace zcore {

class CityIndexDb {
 public:
  // The one statement: every distinct REF of the keys that begin with the
  // bound pattern's text (ASCII letters in either case), at most 1024.
  static constexpr const char* kSelectRefs =
      "SELECT DISTINCT REF FROM CITY_INDEX WHERE KEY LIKE ?1 ESCAPE '\\' LIMIT 1024";
  static constexpr uint32_t kRowLimit = 1024;

  CityIndexDb() = default;
  ~CityIndexDb();
  CityIndexDb(const CityIndexDb&) = delete;
  CityIndexDb& operator=(const CityIndexDb&) = delete;

  // The REF texts of the keys beginning with key in the database at path;
  // null when it cannot be opened or queried.
  std::unique_ptr<GVector<GString>> select_refs(const GString& path, const char16_t* key);

  // Runs kSelectRefs on the database at path (reused when it is the one
  // open, else opened in place of it) with pattern bound as its UTF-8
  // text; every column text of every row widened from Latin-1. Null when
  // the file does not exist, cannot be opened or the statement fails.
  std::unique_ptr<GVector<GString>> query(const GString& path, const char* pattern);

  // The LIKE pattern of a key: its UTF-8 text with '\', '%' and '_' each
  // preceded by '\', then '%'; so a typed '%' or '_' matches only itself.
  static std::unique_ptr<char[]> like_pattern(const char16_t* key);

  const GString& path() const { return m_path; }
  bool is_open() const { return m_db != nullptr; }
  // Connections opened so far (a test seam).
  uint32_t open_count() const { return m_opens; }

 private:
  bool open(const GString& path);
  void close();

  GString m_path;
  sqlite3* m_db = nullptr;
  uint32_t m_opens = 0;
};

}  // namespace zcore
