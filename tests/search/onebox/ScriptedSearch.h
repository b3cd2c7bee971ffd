#pragma once
// A structured search that answers from a script, for the one-box driver's
// tests: every call is recorded as "COUNTRY|CITY|STREET" (with "#N" for a
// house number) or "country CODE"; a scripted call answers its value,
// writes its status word and hands out answers whose street texts are the
// given tags; any other call finds no place (status word 2, empty list).
// Like the real search it frees its list at the next call and at the end,
// so a driver that forgot to call reset would free a text twice.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "search/hybrid/OneBoxSearchImp.h"
#include "search/records/AddrQuery.h"
#include "support/WideText.h"

namespace zgeo_test {

struct ScriptedCall {
  uint32_t answer = 0;
  uint32_t word = 0;  // written to the status word when not 0
  std::vector<std::string> tags;
};

class ScriptedSearch : public zcore::OneBoxSearchImp {
 public:
  ~ScriptedSearch() override { zcore::free_addr_results(m_list); }

  uint32_t search(zcore::AddrQuery& query, zcore::AddrResultList*& results, uint32_t* status) override {
    std::string key = u8(query.get_country().c_str()) + "|" + u8(query.get_city().c_str()) + "|" +
                      u8(query.get_street().c_str());
    if (query.get_house_number() != 0) key += "#" + std::to_string(query.get_house_number());
    maxima.push_back(query.get_max_results());
    return answer(key, results, status);
  }
  uint32_t search_country(const char16_t* country, zcore::AddrResultList*& results) override {
    return answer("country " + u8(country), results, nullptr);
  }
  void reset() override {
    ++resets;
    zcore::forget_addr_results(m_list);
  }

  std::map<std::string, ScriptedCall> script;
  std::vector<std::string> calls;
  std::vector<uint32_t> maxima;
  uint32_t resets = 0;
  std::function<void()> on_call;  // runs at every call

 private:
  uint32_t answer(const std::string& key, zcore::AddrResultList*& results, uint32_t* status) {
    calls.push_back(key);
    if (on_call) on_call();
    zcore::free_addr_results(m_list);
    results = nullptr;
    auto it = script.find(key);
    const ScriptedCall call = it == script.end() ? ScriptedCall{0, 2, {}} : it->second;
    if (status && call.word) *status = call.word;
    if (call.answer != 0) return call.answer;
    for (const std::string& tag : call.tags) {
      zcore::AddrResult a = zcore::empty_addr_result();
      zcore::GString text(tag.c_str());
      a.street = zcore::take_text(text);
      a.score = 1;
      m_list.push_back(a);
    }
    results = &m_list;
    return 0;
  }

  zcore::AddrResultList m_list;
};

}  // namespace zgeo_test
