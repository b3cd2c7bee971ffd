/*
 * Holds the two fixed word tables of the street search, one scanned to tell whether a single word
 * is a street type, the other applied pair by pair to shorten a whole street text.
 */
#include "search/tiles/StreetAbbreviations.h"

#include "common/text/WideString.h"

namespace zcore {

const char16_t* const street_keywords[kStreetKeywordCount] = {
    u"AVENUE", u"AVE",  u"BOULEVARD", u"BLVD",  u"DRIVE", u"LANE",   u"PLACE",    u"ROAD", u"STREET",
    u"RUE",    u"VIA",  u"STRASSE",   u"RUA",   u"CALLE", u"CARRER", u"AVINGUDA", u"DU"};

bool is_street_keyword(const char16_t* word) {
  // The comparison covers the whole word and minds case, so neither "STREETS" nor "Street" is a
  // keyword.
  for (const char16_t* k : street_keywords)
    if (wide_compare(word, k) == 0) return true;
  return false;
}

// The form with a trailing blank catches a word that opens the text: "Avenue Foch" has no blank
// before it, so only the second pair turns it into "Ave Foch".
const StreetAbbreviation street_abbreviations[kStreetAbbreviationCount] = {
    {u" Avenue", u" Ave"},       {u"Avenue ", u"Ave "},       {u" Boulevard", u" Blvd"},
    {u"Boulevard ", u"Blvd "},   {u" Circle", u" Cir"},       {u"Circle ", u"Cir "},
    {u" Court", u" Ct"},         {u"Court ", u"Ct "},         {u" Drive", u" Dr"},
    {u"Drive ", u"Dr "},         {u" Expressway", u" Expy"},  {u"Expressway ", u"Expy "},
    {u" Freeway", u" Fwy"},      {u"Freeway ", u"Fwy "},      {u" Highway", u" Hwy"},
    {u"Highway ", u"Hwy "},      {u" Lane", u" Ln"},          {u"Lane ", u"Ln "},
    {u" Parkway", u" Pkwy"},     {u"Parkway ", u"Pkwy "},     {u" Place", u" Pl"},
    {u"Place ", u"Pl "},         {u" Road", u" Rd"},          {u"Road ", u"Rd "},
    {u" Street", u" St"},        {u"Street ", u"St "},        {u" North", u" N"},
    {u"North ", u"N "},          {u" Northeast", u" NE"},     {u"Northeast ", u"NE "},
    {u" East", u" E"},           {u"East ", u"E "},           {u" Southeast", u" SE"},
    {u"Southeast ", u"SE "},     {u" South", u" S"},          {u"South ", u"S "},
    {u" Southwest", u" SW"},     {u"Southwest ", u"SW "},     {u" West", u" W"},
    {u"West ", u"W "},           {u" Northwest", u" NW"},     {u"Northwest ", u"NW "},
};

bool abbreviate_street(std::u16string& text) {
  bool replaced = false;
  for (const StreetAbbreviation& pair : street_abbreviations) {
    const std::u16string from(pair.long_form), to(pair.short_form);
    // The search resumes behind the inserted short form, so a pair never rescans its own output;
    // the next pair does see it, which is why the table's order counts.
    for (size_t at = text.find(from); at != std::u16string::npos; at = text.find(from, at + to.size())) {
      text.replace(at, from.size(), to);
      replaced = true;
    }
  }
  return replaced;
}

}  // namespace zcore
