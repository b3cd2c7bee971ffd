#pragma once
// A structured address question: country, area key, city (or district,
// county, state, postal code), street, house number, the language code of
// the names wanted and the largest number of answers.
#include <cstdint>

#include "common/text/GString.h"
#include "search/text/LanguageCode.h"

namespace zcore {

class AddrQuery {
 public:
  // The four strings get own empty values; house number 0, language 172
  // (any), max_results 0 (no limit).
  AddrQuery();
  AddrQuery(const AddrQuery& other) = default;
  AddrQuery& operator=(const AddrQuery& other) = default;
  ~AddrQuery() = default;

  const GString& get_country() const { return m_country; }
  const GString& get_area() const { return m_area; }
  const GString& get_city() const { return m_city; }
  const GString& get_street() const { return m_street; }
  uint32_t get_house_number() const { return m_house_number; }
  uint32_t get_language() const { return m_language; }
  uint32_t get_max_results() const { return m_max_results; }

  void set_country(const GString& country) { m_country = country; }
  void set_area(const GString& area) { m_area = area; }
  void set_city(const GString& city) { m_city = city; }
  void set_street(const GString& street) { m_street = street; }
  void set_house_number(uint32_t number) { m_house_number = number; }
  void set_language(uint32_t language) { m_language = language; }
  void set_max_results(uint32_t max_results) { m_max_results = max_results; }

 private:
  GString m_country;  // ISO alpha-3 code (the structured geocoder may pass a name)
  GString m_area;     // the city-index area key; empty: the country is the key
  GString m_city;
  GString m_street;   // empty when the question has no street
  uint32_t m_house_number = 0;  // 0 for none
  uint32_t m_language = kLanguageAny;
  uint32_t m_max_results = 0;
};

}  // namespace zcore
