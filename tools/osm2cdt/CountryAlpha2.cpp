/*
 * Turns a two-letter country code into its three-letter code by binary search over a table fixed
 * at compile time. The lookup keeps no state and changes nothing, so calls may come in any order.
 * It rests on the table's order: a row added out of place can make the search miss that row or its
 * neighbours, with an empty result and no error.
 */
#include "osm2cdt/CountryAlpha2.h"

#include <algorithm>
#include <iterator>

namespace zgeo_osm {
namespace {

// Both members point at string literals, which live as long as the program, so the table can be
// constexpr and needs no set-up at start.
struct Alpha2Row {
  // The search key: upper case, in ascending byte order down the table, and found in one row only.
  const char* alpha2;
  // The result. This column is not in order (ARE stands before AFG), so a search by alpha-3 code
  // could not use the same binary search.
  const char* alpha3;
};

// Sorted by alpha-2 code. "AN" (Netherlands Antilles) and "CS" (Serbia and
// Montenegro) are withdrawn codes kept for the engine's ANT and SCG.
constexpr Alpha2Row kRows[] = {
    {"AD", "AND"}, {"AE", "ARE"}, {"AF", "AFG"}, {"AG", "ATG"}, {"AI", "AIA"}, {"AL", "ALB"}, {"AM", "ARM"}, {"AN", "ANT"},
    {"AO", "AGO"}, {"AQ", "ATA"}, {"AR", "ARG"}, {"AS", "ASM"}, {"AT", "AUT"}, {"AU", "AUS"}, {"AW", "ABW"}, {"AX", "ALA"},
    {"AZ", "AZE"}, {"BA", "BIH"}, {"BB", "BRB"}, {"BD", "BGD"}, {"BE", "BEL"}, {"BF", "BFA"}, {"BG", "BGR"}, {"BH", "BHR"},
    {"BI", "BDI"}, {"BJ", "BEN"}, {"BM", "BMU"}, {"BN", "BRN"}, {"BO", "BOL"}, {"BR", "BRA"}, {"BS", "BHS"}, {"BT", "BTN"},
    {"BV", "BVT"}, {"BW", "BWA"}, {"BY", "BLR"}, {"BZ", "BLZ"}, {"CA", "CAN"}, {"CC", "CCK"}, {"CD", "COD"}, {"CF", "CAF"},
    {"CG", "COG"}, {"CH", "CHE"}, {"CI", "CIV"}, {"CK", "COK"}, {"CL", "CHL"}, {"CM", "CMR"}, {"CN", "CHN"}, {"CO", "COL"},
    {"CR", "CRI"}, {"CS", "SCG"}, {"CU", "CUB"}, {"CV", "CPV"}, {"CX", "CXR"}, {"CY", "CYP"}, {"CZ", "CZE"}, {"DE", "DEU"},
    {"DJ", "DJI"}, {"DK", "DNK"}, {"DM", "DMA"}, {"DO", "DOM"}, {"DZ", "DZA"}, {"EC", "ECU"}, {"EE", "EST"}, {"EG", "EGY"},
    {"EH", "ESH"}, {"ER", "ERI"}, {"ES", "ESP"}, {"ET", "ETH"}, {"FI", "FIN"}, {"FJ", "FJI"}, {"FK", "FLK"}, {"FM", "FSM"},
    {"FO", "FRO"}, {"FR", "FRA"}, {"GA", "GAB"}, {"GB", "GBR"}, {"GD", "GRD"}, {"GE", "GEO"}, {"GF", "GUF"}, {"GG", "GGY"},
    {"GH", "GHA"}, {"GI", "GIB"}, {"GL", "GRL"}, {"GM", "GMB"}, {"GN", "GIN"}, {"GP", "GLP"}, {"GQ", "GNQ"}, {"GR", "GRC"},
    {"GS", "SGS"}, {"GT", "GTM"}, {"GU", "GUM"}, {"GW", "GNB"}, {"GY", "GUY"}, {"HK", "HKG"}, {"HM", "HMD"}, {"HN", "HND"},
    {"HR", "HRV"}, {"HT", "HTI"}, {"HU", "HUN"}, {"ID", "IDN"}, {"IE", "IRL"}, {"IL", "ISR"}, {"IM", "IMN"}, {"IN", "IND"},
    {"IO", "IOT"}, {"IQ", "IRQ"}, {"IR", "IRN"}, {"IS", "ISL"}, {"IT", "ITA"}, {"JE", "JEY"}, {"JM", "JAM"}, {"JO", "JOR"},
    {"JP", "JPN"}, {"KE", "KEN"}, {"KG", "KGZ"}, {"KH", "KHM"}, {"KI", "KIR"}, {"KM", "COM"}, {"KN", "KNA"}, {"KP", "PRK"},
    {"KR", "KOR"}, {"KW", "KWT"}, {"KY", "CYM"}, {"KZ", "KAZ"}, {"LA", "LAO"}, {"LB", "LBN"}, {"LC", "LCA"}, {"LI", "LIE"},
    {"LK", "LKA"}, {"LR", "LBR"}, {"LS", "LSO"}, {"LT", "LTU"}, {"LU", "LUX"}, {"LV", "LVA"}, {"LY", "LBY"}, {"MA", "MAR"},
    {"MC", "MCO"}, {"MD", "MDA"}, {"ME", "MNE"}, {"MG", "MDG"}, {"MH", "MHL"}, {"MK", "MKD"}, {"ML", "MLI"}, {"MM", "MMR"},
    {"MN", "MNG"}, {"MO", "MAC"}, {"MP", "MNP"}, {"MQ", "MTQ"}, {"MR", "MRT"}, {"MS", "MSR"}, {"MT", "MLT"}, {"MU", "MUS"},
    {"MV", "MDV"}, {"MW", "MWI"}, {"MX", "MEX"}, {"MY", "MYS"}, {"MZ", "MOZ"}, {"NA", "NAM"}, {"NC", "NCL"}, {"NE", "NER"},
    {"NF", "NFK"}, {"NG", "NGA"}, {"NI", "NIC"}, {"NL", "NLD"}, {"NO", "NOR"}, {"NP", "NPL"}, {"NR", "NRU"}, {"NU", "NIU"},
    {"NZ", "NZL"}, {"OM", "OMN"}, {"PA", "PAN"}, {"PE", "PER"}, {"PF", "PYF"}, {"PG", "PNG"}, {"PH", "PHL"}, {"PK", "PAK"},
    {"PL", "POL"}, {"PM", "SPM"}, {"PN", "PCN"}, {"PR", "PRI"}, {"PS", "PSE"}, {"PT", "PRT"}, {"PW", "PLW"}, {"PY", "PRY"},
    {"QA", "QAT"}, {"RE", "REU"}, {"RO", "ROU"}, {"RS", "SRB"}, {"RU", "RUS"}, {"RW", "RWA"}, {"SA", "SAU"}, {"SB", "SLB"},
    {"SC", "SYC"}, {"SD", "SDN"}, {"SE", "SWE"}, {"SG", "SGP"}, {"SH", "SHN"}, {"SI", "SVN"}, {"SJ", "SJM"}, {"SK", "SVK"},
    {"SL", "SLE"}, {"SM", "SMR"}, {"SN", "SEN"}, {"SO", "SOM"}, {"SR", "SUR"}, {"ST", "STP"}, {"SV", "SLV"}, {"SY", "SYR"},
    {"SZ", "SWZ"}, {"TC", "TCA"}, {"TD", "TCD"}, {"TF", "ATF"}, {"TG", "TGO"}, {"TH", "THA"}, {"TJ", "TJK"}, {"TK", "TKL"},
    {"TL", "TLS"}, {"TM", "TKM"}, {"TN", "TUN"}, {"TO", "TON"}, {"TR", "TUR"}, {"TT", "TTO"}, {"TV", "TUV"}, {"TW", "TWN"},
    {"TZ", "TZA"}, {"UA", "UKR"}, {"UG", "UGA"}, {"UM", "UMI"}, {"US", "USA"}, {"UY", "URY"}, {"UZ", "UZB"}, {"VA", "VAT"},
    {"VC", "VCT"}, {"VE", "VEN"}, {"VG", "VGB"}, {"VI", "VIR"}, {"VN", "VNM"}, {"VU", "VUT"}, {"WF", "WLF"}, {"WS", "WSM"},
    {"YE", "YEM"}, {"YT", "MYT"}, {"ZA", "ZAF"}, {"ZM", "ZMB"}, {"ZW", "ZWE"},
};

}  // namespace

std::string alpha3_from_alpha2(const std::string& alpha2) {
  // Ends early for an empty text or a three-letter code such as "DEU"; the equality test below
  // would turn these away too.
  if (alpha2.size() != 2) return {};
  // Finds the first row whose code is not below the key, in at most eight steps. The key is a
  // std::string, so the comparison is of characters; two const char* would compare addresses.
  const auto it = std::lower_bound(std::begin(kRows), std::end(kRows), alpha2,
                                   [](const Alpha2Row& row, const std::string& key) { return row.alpha2 < key; });
  // The row found may only be the next one up: "DE" lands on its own row and gives "DEU", while
  // "UK" lands on "UM" and gives an empty string. "ZZ" and lower-case "de" sort after "ZW" and
  // reach the end, which must be tested before the row is read.
  return it != std::end(kRows) && it->alpha2 == alpha2 ? it->alpha3 : std::string();
}

}  // namespace zgeo_osm
