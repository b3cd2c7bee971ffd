/*
 * Builds, while compiling, a table with one row for each event code and answers look-ups in it at
 * run time. The codes are kept as text lists; for_each_code expands them, init_tmc_event_table
 * first gathers what the lists say about a code in RowFields and then packs it into TMCEventInfo
 * rows. Codes outside the defined list keep the empty row, by which lookup_tmc_event tells that
 * there is no such event.
 */
#include "traffic/events/TMCEventTable.h"

namespace zcore {
namespace {

// Code lists as written in the event list: codes and ranges "a-b",
// separated by commas.
constexpr const char kDefinedCodes[] =
    "1-2, 11-12, 16, 20, 22-28, 36-37, 40-42, 51-53, 55-57, 61-64, 70-76, 91, 101-143, 200-272, 274-383, "
    "385, 387-388, 390-397, 399, 401-666, 671-673, 676, 678-681, 701-862, 898-1045, 1047-1048, 1050, "
    "1054-1070, 1073-1075, 1079-1084, 1086, 1101-1116, 1126-1128, 1130, 1132, 1134-1137, 1165-1166, "
    "1170-1180, 1190-1191, 1201-1205, 1209-1215, 1217, 1301-1305, 1307-1310, 1312-1314, 1318-1326, 1332, "
    "1337-1338, 1340, 1345-1346, 1450-1496, 1501-1597, 1601-1663, 1695-1696, 1700-1712, 1720-1721, "
    "1731-1741, 1751-1771, 1801-1852, 1854-1858, 1861-1862, 1864-1911, 1913-1916, 1918, 1920-1932, 1934, "
    "1938, 1940-1957, 1961-1967, 1971-1974, 1977-1979, 1982-1983, 2000, 2006-2007, 2013, 2021-2022, "
    "2028-2030, 2033-2035, 2038-2041, 2047";

// A code in this list or the next needs to stand in kDefinedCodes as well, since the nature of an
// undefined code is dropped when the rows are packed.
constexpr const char kSilentCodes[] =
    "128, 334, 399, 468, 625, 672-673, 801, 971, 1025, 1127, 1214, 1314, 1585, 1589, 1620, 1703, 1763, "
    "1837, 1857, 1883, 1909-1911, 2028-2030, 2033-2035, 2038-2041, 2047";

constexpr const char kForecastCodes[] =
    "55-57, 107, 114, 121, 123, 235, 237, 248, 270, 272, 276, 298, 300, 311, 318, 320, 331, 365, 367, 376, "
    "430, 432, 436, 458, 460, 464, 541, 543, 551, 553, 561, 563, 571, 573, 596, 598, 609, 611, 619, 621, "
    "681, 730, 732, 748, 770, 772, 781, 788, 790, 830, 832, 841, 844, 847, 850, 900, 933, 935, 940, 959, "
    "963, 967, 972, 1028, 1073-1075, 1170-1179, 1487, 1490, 1522, 1524, 1529, 1536, 1538, 1543, 1550, "
    "1552, 1557, 1561, 1565, 1569, 1576, 1578, 1582, 1607, 1646-1647, 1650, 1652-1654, 1656, 1663, 1696, "
    "1757, 1760, 1812, 1814, 1818, 1825, 1827, 1831, 1869, 1877, 1884, 1901-1902, 1922-1923, 1929, 1931, "
    "1954";

// Quantifier types 0 to 12; every other defined code takes no quantifier.
constexpr const char* const kQuantifierCodes[13] = {
    // 0
    "12, 41-42, 51-53, 61-63, 201-246, 250-272, 274, 278-309, 313-329, 335-343, 345-374, 378-383, 385, "
    "387, 392-394, 406-407, 471-472, 474-475, 500-503, 507-509, 514-516, 520-575, 601-603, 647-653, 659, "
    "671, 681, 701-746, 750-779, 783-799, 802-809, 812-839, 857-860, 901-902, 905-906, 918, 926-927, 944, "
    "951-953, 980-981, 996, 1001, 1003, 1006-1016, 1018-1023, 1035-1040, 1047-1048, 1050, 1060-1062, "
    "1064, 1073-1075, 1700-1701, 1704-1708, 1731-1739, 1751-1755, 1764-1767, 1804-1805, 1807-1816, "
    "1843-1846, 1867, 1875, 1879, 1915",
    // 1
    "1905, 1921",
    // 2
    "1106-1108, 1114, 1128, 1130, 1132, 1134-1137, 1173-1178, 1301, 1304, 1307-1310, 1312, 1318, "
    "1322-1324, 1326, 1337, 1340",
    // 3
    "1903-1904",
    // 4
    "2, 108-113, 115-120, 122, 124-125, 131-134, 136-138, 142-143, 1202-1205, 1209-1212",
    // 5
    "91, 200, 247-249, 275-277, 310-312, 330-332, 375-377, 388, 390, 435-437, 463-465, 747-749, 780-782, "
    "840-851, 939-941, 958-960, 962-964, 966-968, 1027-1029, 1486-1491, 1528-1530, 1542-1544, 1556-1558, "
    "1560-1562, 1564-1566, 1568-1570, 1581-1583, 1601, 1607-1609, 1631, 1642-1643, 1650, 1657-1658, 1662, "
    "1695-1696, 1740-1741, 1756-1761, 1817-1819, 1830-1832, 1858, 1868-1870, 1876-1878, 1880, 1884-1885",
    // 6
    "1079-1081, 1083",
    // 7
    "1615-1618, 1635-1641, 1644-1647, 1649, 1651, 1655-1656, 1661, 1856, 1901-1902, 1906, 1914, 1916, "
    "1927, 1929-1931, 1934, 1951, 1953-1954, 2000",
    // 8
    "403-404, 494, 1063, 1871-1872",
    // 9
    "1851, 1861, 1881",
    // 10
    "1101-1105, 1109-1113, 1170-1171",
    // 11
    "1908",
    // 12
    "1913",
};

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Calls f(code) for every code of a list.
template <class F>
constexpr void for_each_code(const char* list, F f) {
  const char* p = list;
  while (*p) {
    while (*p && !is_digit(*p)) ++p;
    if (!*p) break;
    uint32_t first = 0;
    while (is_digit(*p)) first = first * 10 + static_cast<uint32_t>(*p++ - '0');
    // A single code is a range of one: "16" gives first and last 16, while "22-28" resets last and
    // reads 28, so f runs for 22 to 28.
    uint32_t last = first;
    if (*p == '-') {
      ++p;
      last = 0;
      while (is_digit(*p)) last = last * 10 + static_cast<uint32_t>(*p++ - '0');
    }
    // Codes at or beyond kTMCEventRows are left out, which keeps f inside arrays of that many
    // rows.
    for (uint32_t code = first; code <= last && code < kTMCEventRows; ++code) f(code);
  }
}

struct RowFields {
  bool defined = false;
  uint8_t nature = TMCEventInfo::kInformation;
  uint8_t quantifier_type = TMCEventInfo::kNoQuantifier;
};

constexpr TMCEventRows init_tmc_event_table() {
  std::array<RowFields, kTMCEventRows> fields{};
  for_each_code(kDefinedCodes, [&](uint32_t c) { fields[c].defined = true; });
  // The lists are applied in turn and a later one wins, so a code in both the silent and the
  // forecast list would end as forecast.
  for_each_code(kSilentCodes, [&](uint32_t c) { fields[c].nature = TMCEventInfo::kSilent; });
  for_each_code(kForecastCodes, [&](uint32_t c) { fields[c].nature = TMCEventInfo::kForecast; });
  for (uint8_t type = 0; type < 13; ++type)
    for_each_code(kQuantifierCodes[type], [&](uint32_t c) { fields[c].quantifier_type = type; });

  TMCEventRows rows{};
  for (uint32_t c = 0; c < kTMCEventRows; ++c) {
    const RowFields& f = fields[c];
    if (!f.defined) continue;
    const bool silent = f.nature == TMCEventInfo::kSilent;
    // Code 1 has no quantifier and is plain information: 15, category 3 shifted to 0x30,
    // directionality 1 shifted to 0x800 and the fixed 0xE000 give 0xE83F. Silent code 2047 gets
    // category and directionality 0, hence 0xE08F.
    rows[c] = TMCEventInfo(f.nature, f.quantifier_type, silent ? 0 : 3, silent ? 0 : 1, 0, 1);
  }
  return rows;
}

constexpr uint32_t count_defined(const TMCEventRows& rows) {
  uint32_t n = 0;
  for (const TMCEventInfo& row : rows) n += row.is_none() ? 0 : 1;
  return n;
}

}  // namespace

// constinit demands that the table be computed at compile time, so other static initialisers can
// read it whatever their order.
constinit const TMCEventRows tmcEventTable = init_tmc_event_table();

// Builds the table anew because a variable that is constinit but not constexpr cannot be read in a
// constant expression. Whoever adds or removes a code has to change the count with it.
static_assert(count_defined(init_tmc_event_table()) == 1402, "the event list defines 1,402 codes");

int32_t lookup_tmc_event(uint32_t code, TMCEventInfo& out) {
  // The bound is tested first so that a code past the last is never used as an index; on -1 out
  // keeps its old value.
  if (code > kTMCLastEventCode || tmcEventTable[code].is_none()) return -1;
  out = tmcEventTable[code];
  return 0;
}

}  // namespace zcore
