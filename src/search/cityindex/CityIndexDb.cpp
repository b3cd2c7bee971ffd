/*
 * Turns a typed key into an escaped LIKE pattern and runs one prepared statement with it on a
 * read-only SQLite connection. The connection is reused while the path stays the same and replaced
 * when it changes. m_path and m_db stay in step: a failed open clears both, so the next query
 * tries to open again instead of taking the path for an open database.
 */
#include "search/cityindex/CityIndexDb.h"

#include <sqlite3.h>

#include <cstring>

#include "common/files/GFile.h"
#include "common/text/TextEncoding.h"
#include "search/cityindex/CityIndexCounters.h"

namespace zcore {
namespace {

// The UTF-8 form of a text; an empty text when it cannot be converted.
std::unique_ptr<char[]> utf8_of(const char16_t* text) {
  uint32_t bytes = 0;
  // This call passes no buffer and only asks for the size; the second one below fills the buffer
  // made from it.
  if (!text || fromWide(text, nullptr, kEncodingUtf8, &bytes) != 0 || bytes == 0) {
    auto empty = std::make_unique<char[]>(1);
    empty[0] = 0;
    return empty;
  }
  auto out = std::make_unique<char[]>(bytes);
  fromWide(text, out.get(), kEncodingUtf8, nullptr);
  return out;
}

}  // namespace

CityIndexDb::~CityIndexDb() { close(); }

void CityIndexDb::close() {
  if (m_db) sqlite3_close(m_db);
  m_db = nullptr;
}

bool CityIndexDb::open(const GString& path) {
  m_path = path;
  close();
  if (GFile::exists(path.c_str()) == 0x40000025) {
    m_path = GString(u"");
    return false;
  }
  const std::unique_ptr<char[]> name = utf8_of(path.c_str());
  ++m_opens;
  ++city_index_counters().file_opens;
  if (sqlite3_open_v2(name.get(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    // SQLite usually hands back a connection even when opening fails, so it has to be closed here
    // or it would leak.
    close();
    m_path = GString(u"");
    return false;
  }
  return true;
}

std::unique_ptr<char[]> CityIndexDb::like_pattern(const char16_t* key) {
  const std::unique_ptr<char[]> text = utf8_of(key);
  const size_t n = std::strlen(text.get());
  // At worst every byte is escaped, which takes 2n bytes, plus one for '%' and one for the
  // terminator. The key a_b has n = 3, gets 8 bytes and becomes a\_b%.
  auto out = std::make_unique<char[]>(2 * n + 2);
  size_t k = 0;
  for (size_t i = 0; i < n; ++i) {
    const char c = text[i];
    if (c == '\\' || c == '%' || c == '_') out[k++] = '\\';
    out[k++] = c;
  }
  out[k++] = '%';
  out[k] = 0;
  return out;
}

std::unique_ptr<GVector<GString>> CityIndexDb::select_refs(const GString& path, const char16_t* key) {
  return query(path, like_pattern(key).get());
}

std::unique_ptr<GVector<GString>> CityIndexDb::query(const GString& path, const char* pattern) {
  if (!(m_db && m_path.equals(path.c_str())) && !open(path)) return nullptr;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(m_db, kSelectRefs, -1, &statement, nullptr) != SQLITE_OK) {
    sqlite3_finalize(statement);
    return nullptr;
  }
  auto rows = std::make_unique<GVector<GString>>();
  int step = sqlite3_bind_text(statement, 1, pattern, -1, SQLITE_TRANSIENT);
  if (step == SQLITE_OK) {
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
      ++city_index_counters().rows;
      for (int c = 0; c < sqlite3_column_count(statement); ++c) {
        const unsigned char* text = sqlite3_column_text(statement, c);
        rows->push_back(GString(text ? reinterpret_cast<const char*>(text) : ""));
      }
    }
  }
  sqlite3_finalize(statement);
  // Rows count only when stepping ran to SQLITE_DONE. A failed bind skips the loop with its error
  // still in step, and an error midway discards the rows gathered so far.
  if (step != SQLITE_DONE) return nullptr;
  return rows;
}

}  // namespace zcore
