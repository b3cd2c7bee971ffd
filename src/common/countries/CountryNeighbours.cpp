/*
 * Lists the countries that adjoin a given one, out of a static table of one-way pairs. A lookup
 * checks the form of the code, walks the whole table once and appends the second code of each row
 * whose first code matches. No state is kept between calls, and the result holds pointers into the
 * table's literals, so it stays valid for the life of the program and its strings must not be
 * freed. Each call replaces the previous result, so a caller that widens a search over several
 * steps has to collect the codes in a list of its own.
 */
#include "common/countries/CountryNeighbours.h"

#include "common/text/WideString.h"

namespace zcore {

// Each row works in one direction only: LIE names AUT, but no AUT row names LIE, so a lookup of
// AUT does not return it. A border that should be found from both sides needs two rows. Some codes
// occur only on the right, such as EGY under ISR and MAR under ESP, and looking those up gives an
// empty list. Row order is result order: DEU starts with DNK, POL, CZE. When rows are added or
// removed, kCountryNeighbourCount must change too: too many rows do not compile, while too few
// leave null pointers at the end, which the lookup would pass to the comparison.
const CountryNeighbourRow country_neighbour_pairs[kCountryNeighbourCount] = {
    {u"NOR", u"RUS"}, {u"NOR", u"FIN"}, {u"NOR", u"SWE"}, {u"FIN", u"RUS"}, {u"FIN", u"SWE"}, {u"FIN", u"NOR"},
    {u"SWE", u"FIN"}, {u"SWE", u"NOR"}, {u"DNK", u"DEU"}, {u"GBR", u"IRL"}, {u"EST", u"RUS"}, {u"EST", u"LVA"},
    {u"LVA", u"EST"}, {u"LVA", u"RUS"}, {u"LVA", u"BLR"}, {u"LVA", u"LTU"}, {u"LTU", u"LVA"}, {u"LTU", u"BLR"},
    {u"LTU", u"POL"}, {u"LTU", u"RUS"}, {u"BLR", u"LVA"}, {u"BLR", u"RUS"}, {u"BLR", u"UKR"}, {u"BLR", u"POL"},
    {u"IRL", u"GBR"}, {u"DEU", u"DNK"}, {u"DEU", u"POL"}, {u"DEU", u"CZE"}, {u"DEU", u"AUT"}, {u"DEU", u"CHE"},
    {u"DEU", u"FRA"}, {u"DEU", u"LUX"}, {u"DEU", u"BEL"}, {u"DEU", u"NLD"}, {u"POL", u"RUS"}, {u"POL", u"LTU"},
    {u"POL", u"BLR"}, {u"POL", u"UKR"}, {u"POL", u"SVK"}, {u"POL", u"CZE"}, {u"POL", u"DEU"}, {u"NLD", u"DEU"},
    {u"NLD", u"BEL"}, {u"UKR", u"BLR"}, {u"UKR", u"RUS"}, {u"UKR", u"MDA"}, {u"UKR", u"ROU"}, {u"UKR", u"HUN"},
    {u"UKR", u"SVK"}, {u"UKR", u"POL"}, {u"BEL", u"NLD"}, {u"BEL", u"DEU"}, {u"BEL", u"LUX"}, {u"BEL", u"FRA"},
    {u"CZE", u"POL"}, {u"CZE", u"SVK"}, {u"CZE", u"AUT"}, {u"CZE", u"DEU"}, {u"FRA", u"BEL"}, {u"FRA", u"LUX"},
    {u"FRA", u"DEU"}, {u"FRA", u"CHE"}, {u"FRA", u"ITA"}, {u"FRA", u"ESP"}, {u"FRA", u"AND"}, {u"FRA", u"MCO"},
    {u"LUX", u"DEU"}, {u"LUX", u"FRA"}, {u"LUX", u"BEL"}, {u"SVK", u"POL"}, {u"SVK", u"UKR"}, {u"SVK", u"HUN"},
    {u"SVK", u"AUT"}, {u"SVK", u"CZE"}, {u"AUT", u"CZE"}, {u"AUT", u"SVK"}, {u"AUT", u"HUN"}, {u"AUT", u"SVN"},
    {u"AUT", u"ITA"}, {u"AUT", u"CHE"}, {u"AUT", u"DEU"}, {u"MDA", u"UKR"}, {u"MDA", u"ROU"}, {u"HUN", u"SVK"},
    {u"HUN", u"UKR"}, {u"HUN", u"ROU"}, {u"HUN", u"SCG"}, {u"HUN", u"HRV"}, {u"HUN", u"SVN"}, {u"HUN", u"AUT"},
    {u"ROU", u"UKR"}, {u"ROU", u"MDA"}, {u"ROU", u"BGR"}, {u"ROU", u"SCG"}, {u"ROU", u"HUN"}, {u"CHE", u"DEU"},
    {u"CHE", u"AUT"}, {u"LIE", u"AUT"}, {u"LIE", u"CHE"}, {u"LIE", u"ITA"}, {u"LIE", u"FRA"}, {u"ITA", u"AUT"},
    {u"ITA", u"SVN"}, {u"ITA", u"HRV"}, {u"ITA", u"VAT"}, {u"ITA", u"SMR"}, {u"ITA", u"FRA"}, {u"ITA", u"CHE"},
    {u"SVN", u"AUT"}, {u"SVN", u"HUN"}, {u"SVN", u"HRV"}, {u"SVN", u"ITA"}, {u"HRV", u"HUN"}, {u"HRV", u"SCG"},
    {u"HRV", u"BIH"}, {u"HRV", u"ITA"}, {u"HRV", u"MNE"}, {u"HRV", u"MNE"}, {u"HRV", u"SVN"}, {u"SCG", u"HUN"},
    {u"SCG", u"ROU"}, {u"SCG", u"BGR"}, {u"SCG", u"MKD"}, {u"BIH", u"HRV"}, {u"BIH", u"MNE"}, {u"BIH", u"SCG"},
    {u"BGR", u"ROU"}, {u"BGR", u"TUR"}, {u"BGR", u"GRC"}, {u"BGR", u"MKD"}, {u"SMR", u"ITA"}, {u"SMR", u"SCG"},
    {u"MNE", u"SCG"}, {u"MNE", u"ALB"}, {u"AND", u"FRA"}, {u"AND", u"ESP"}, {u"AND", u"BIH"}, {u"AND", u"HRV"},
    {u"ESP", u"FRA"}, {u"ESP", u"AND"}, {u"ESP", u"GBR"}, {u"ESP", u"MAR"}, {u"ESP", u"PRT"}, {u"PRT", u"ESP"},
    {u"ALB", u"MNE"}, {u"ALB", u"MKD"}, {u"ALB", u"GRC"}, {u"MKD", u"SCG"}, {u"MKD", u"BGR"}, {u"MKD", u"GRC"},
    {u"MKD", u"ALB"}, {u"TUR", u"BGR"}, {u"TUR", u"GEO"}, {u"TUR", u"ARM"}, {u"TUR", u"IRN"}, {u"TUR", u"IRQ"},
    {u"TUR", u"SYR"}, {u"TUR", u"GRC"}, {u"GRC", u"BGR"}, {u"GRC", u"TUR"}, {u"GRC", u"ALB"}, {u"GRC", u"MKD"},
    {u"MCO", u"FRA"}, {u"VAT", u"ITA"}, {u"RUS", u"PRK"}, {u"RUS", u"CHN"}, {u"RUS", u"MNG"}, {u"RUS", u"KAZ"},
    {u"RUS", u"AZE"}, {u"RUS", u"GEO"}, {u"RUS", u"UKR"}, {u"RUS", u"BLR"}, {u"RUS", u"LVA"}, {u"RUS", u"EST"},
    {u"RUS", u"FIN"}, {u"RUS", u"NOR"}, {u"RUS", u"LTU"}, {u"RUS", u"POL"}, {u"CHN", u"MNG"}, {u"CHN", u"RUS"},
    {u"CHN", u"PRK"}, {u"CHN", u"VNM"}, {u"CHN", u"LAO"}, {u"CHN", u"MMR"}, {u"CHN", u"IND"}, {u"CHN", u"BTN"},
    {u"CHN", u"NPL"}, {u"CHN", u"PAK"}, {u"CHN", u"AFG"}, {u"CHN", u"TJK"}, {u"CHN", u"KGZ"}, {u"CHN", u"KAZ"},
    {u"KAZ", u"RUS"}, {u"KAZ", u"CHN"}, {u"KAZ", u"KGZ"}, {u"KAZ", u"TJK"}, {u"KAZ", u"UZB"}, {u"MNG", u"RUS"},
    {u"MNG", u"CHN"}, {u"PRK", u"RUS"}, {u"PRK", u"KOR"}, {u"PRK", u"CHN"}, {u"KOR", u"PRK"}, {u"VNM", u"CHN"},
    {u"VNM", u"KHM"}, {u"VNM", u"LAO"}, {u"LAO", u"CHN"}, {u"LAO", u"VNM"}, {u"LAO", u"KHM"}, {u"LAO", u"THA"},
    {u"LAO", u"MMR"}, {u"KHM", u"LAO"}, {u"KHM", u"VNM"}, {u"KHM", u"THA"}, {u"THA", u"MYS"}, {u"THA", u"MMR"},
    {u"THA", u"LAO"}, {u"MMR", u"CHN"}, {u"MMR", u"THA"}, {u"MMR", u"LAO"}, {u"MMR", u"BGD"}, {u"MMR", u"IND"},
    {u"BGD", u"MMR"}, {u"BGD", u"IND"}, {u"BTN", u"IND"}, {u"BTN", u"CHN"}, {u"NPL", u"IND"}, {u"NPL", u"CHN"},
    {u"IND", u"BGD"}, {u"IND", u"BTN"}, {u"IND", u"MMR"}, {u"IND", u"CHN"}, {u"IND", u"PAK"}, {u"PAK", u"IRN"},
    {u"PAK", u"AFG"}, {u"PAK", u"TJK"}, {u"PAK", u"CHN"}, {u"AFG", u"TKM"}, {u"AFG", u"UZB"}, {u"AFG", u"TJK"},
    {u"AFG", u"CHN"}, {u"AFG", u"PAK"}, {u"AFG", u"IRN"}, {u"TJK", u"AFG"}, {u"TJK", u"UZB"}, {u"TJK", u"KGZ"},
    {u"TJK", u"CHN"}, {u"KGZ", u"CHN"}, {u"KGZ", u"TJK"}, {u"KGZ", u"UZB"}, {u"KGZ", u"KAZ"}, {u"UZB", u"KAZ"},
    {u"UZB", u"KGZ"}, {u"UZB", u"TJK"}, {u"UZB", u"AFG"}, {u"UZB", u"TKM"}, {u"IRN", u"TKM"}, {u"IRN", u"AFG"},
    {u"IRN", u"PAK"}, {u"IRN", u"ARM"}, {u"IRN", u"AZE"}, {u"IRN", u"TUR"}, {u"IRN", u"IRQ"}, {u"OMN", u"ARE"},
    {u"OMN", u"SAU"}, {u"OMN", u"YEM"}, {u"ARE", u"OMN"}, {u"ARE", u"QAT"}, {u"ARE", u"SAU"}, {u"YEM", u"OMN"},
    {u"YEM", u"SAU"}, {u"QAT", u"ARE"}, {u"QAT", u"SAU"}, {u"SAU", u"YEM"}, {u"SAU", u"OMN"}, {u"SAU", u"ARE"},
    {u"SAU", u"QAT"}, {u"SAU", u"BHR"}, {u"SAU", u"KWT"}, {u"SAU", u"IRQ"}, {u"SAU", u"JOR"}, {u"BHR", u"SAU"},
    {u"KWT", u"SAU"}, {u"KWT", u"IRQ"}, {u"JOR", u"ISR"}, {u"JOR", u"IRQ"}, {u"JOR", u"SYR"}, {u"JOR", u"SAU"},
    {u"IRQ", u"JOR"}, {u"IRQ", u"SAU"}, {u"IRQ", u"IRN"}, {u"IRQ", u"TUR"}, {u"IRQ", u"SYR"}, {u"ISR", u"JOR"},
    {u"ISR", u"LBN"}, {u"ISR", u"EGY"}, {u"ISR", u"SYR"}, {u"LBN", u"SYR"}, {u"LBN", u"ISR"}, {u"SYR", u"ISR"},
    {u"SYR", u"JOR"}, {u"SYR", u"LBN"}, {u"SYR", u"TUR"}, {u"SYR", u"IRQ"}, {u"AZE", u"IRN"}, {u"AZE", u"ARM"},
    {u"AZE", u"GEO"}, {u"AZE", u"RUS"}, {u"ARM", u"TUR"}, {u"ARM", u"GEO"}, {u"ARM", u"AZE"}, {u"ARM", u"IRN"},
    {u"GEO", u"RUS"}, {u"GEO", u"TUR"}, {u"GEO", u"ARM"}, {u"GEO", u"AZE"}, {u"TKM", u"UZB"}, {u"TKM", u"IRN"},
    {u"TKM", u"AFG"}, {u"TKM", u"KAZ"}, {u"MYS", u"SGP"}, {u"MYS", u"THA"}, {u"MYS", u"BRN"}, {u"MYS", u"IDN"},
    {u"SGP", u"MYS"}, {u"CAN", u"USA"}, {u"USA", u"CAN"}, {u"USA", u"MEX"}, {u"MEX", u"USA"}, {u"MEX", u"GTM"},
    {u"COL", u"VEN"}, {u"COL", u"ECU"}, {u"COL", u"BRA"}, {u"VEN", u"COL"}, {u"VEN", u"GUY"}, {u"VEN", u"BRA"},
    {u"ECU", u"PER"}, {u"ECU", u"COL"}, {u"BRA", u"SUR"}, {u"BRA", u"GUY"}, {u"BRA", u"VEN"}, {u"BRA", u"COL"},
    {u"BRA", u"PRY"}, {u"BRA", u"PER"}, {u"BRA", u"BOL"}, {u"BRA", u"URY"}, {u"BRA", u"ARG"}, {u"BRA", u"GUY"},
    {u"PER", u"ECU"}, {u"PER", u"COL"}, {u"PER", u"BRA"}, {u"PER", u"BOL"}, {u"PER", u"CHL"}, {u"GTM", u"MEX"},
    {u"GTM", u"BLZ"}, {u"GTM", u"SLV"}, {u"GTM", u"HND"}, {u"BLZ", u"MEX"}, {u"BLZ", u"GTM"}, {u"SLV", u"HND"},
    {u"SLV", u"GTM"}, {u"HND", u"SLV"}, {u"HND", u"GTM"}, {u"HND", u"NIC"}, {u"NIC", u"HND"}, {u"NIC", u"CRI"},
    {u"CRI", u"NIC"}, {u"CRI", u"PAN"}, {u"PAN", u"CRI"}, {u"PAN", u"COL"}, {u"GUY", u"BRA"}, {u"GUY", u"VEN"},
    {u"GUY", u"SUR"}, {u"SUR", u"GUY"}, {u"SUR", u"GUF"}, {u"SUR", u"BRA"}, {u"GUF", u"SUR"}, {u"GUF", u"BRA"},
    {u"BOL", u"PER"}, {u"BOL", u"BRA"}, {u"BOL", u"PRY"}, {u"BOL", u"CHL"}, {u"BOL", u"ARG"}, {u"PRY", u"BOL"},
    {u"PRY", u"ARG"}, {u"PRY", u"BRA"}, {u"URY", u"BRA"}, {u"URY", u"ARG"}, {u"CHL", u"ARG"}, {u"CHL", u"PER"},
    {u"CHL", u"BOL"}, {u"ARG", u"CHL"}, {u"ARG", u"BOL"}, {u"ARG", u"PRY"}, {u"ARG", u"URY"}, {u"ARG", u"BRA"},
    {u"HTI", u"DOM"}, {u"DOM", u"HTI"},
};

// An empty result with answer 0 can mean a null code, a code of the wrong length, or a country
// without rows, and the caller cannot tell these apart. For example "hrv" matches seven rows and
// yields HUN, SCG, BIH, ITA, MNE, MNE, SVN, with MNE twice because the table holds that pair
// twice. A caller that needs distinct countries has to drop the repeats itself.
uint32_t country_neighbours(const char16_t* code, GVector<const char16_t*>& out) {
  // Comes before the check of the code, so that a rejected code cannot leave the neighbours of an
  // earlier lookup in out. A code pointer taken from an earlier result can still be passed in,
  // because the list holds only pointers and the text itself lies in the static table.
  out.clear();
  // The null test has to come first, as the length is taken from the same pointer. Two-letter
  // state codes such as "TX" stop here; they are not turned into their country first.
  if (!code || wide_length(code) != 3) return 0;
  // Runs to the last row rather than stopping after a country's group, so a row added away from
  // its group is still found, though its neighbour then comes later in the result.
  for (const CountryNeighbourRow& row : country_neighbour_pairs) {
    // Only the left code is compared. Rows that have the country on the right are skipped, which
    // is why a missing reverse pair is not made up for here.
    if (wide_compare_nocase(row.code, code) != 0) continue;
    // Stops at the first failed append, so out then holds a leading part of the full list and
    // should not be taken as complete.
    if (out.push_back(row.neighbour) != 0) return kGrowthFailed;
  }
  return 0;
}

}  // namespace zcore
