#pragma once
// The three files of one area of the city index, in the city-index
// directory D (the disk cache's root): D + "/City" + K + ".db" (SQLite: the
// search keys and the offsets of their lists), ".dat" (place records) and
// ".ref" (offset lists), K the area key of the question, else its country.
#include "common/text/GString.h"

namespace zcore {

class AddrQuery;

struct CityIndexFiles {
  GString db;
  GString dat;
  GString ref;
};

// The files of area key K in directory D.
CityIndexFiles city_index_files(const GString& directory, const GString& key);
// The files of a question: its area key, or its country when that is empty.
CityIndexFiles city_index_files(const GString& directory, const AddrQuery& query);

}  // namespace zcore
