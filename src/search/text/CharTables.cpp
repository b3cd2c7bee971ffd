/*
 * Holds the transliteration data as pairs of parallel arrays: the character at position i of a key
 * string is replaced by the text at position i of its array. A letter added to or taken from one
 * side must change the other at the same place, or all later letters shift.
 */
#include "search/text/CharTables.h"

namespace zcore {

const char16_t cyrillic_keys[] =
    u"абвгдезийклмнопрстуфхэьъыёюцяжшщч"
    u"АБВГДЕЗИЙКЛМНОПРСТУФХЭЬЪЫЮЦЯЖШЩЧ";

// The capital row has no Ё, so its texts go from Y straight to YU. The closing null ends the
// filling loop.
const char16_t* const cyrillic_replacements[] = {
    u"a",  u"b",  u"v",  u"g",  u"d",  u"e",  u"z",  u"i",  u"i",   u"k",  u"l",
    u"m",  u"n",  u"o",  u"p",  u"r",  u"s",  u"t",  u"u",  u"f",   u"h",  u"e",
    u"'",  u"'",  u"y",  u"yo", u"yu", u"ts", u"ya", u"zh", u"sh",  u"sch", u"ch",
    u"A",  u"B",  u"V",  u"G",  u"D",  u"E",  u"Z",  u"I",  u"I",   u"K",  u"L",
    u"M",  u"N",  u"O",  u"P",  u"R",  u"S",  u"T",  u"U",  u"F",   u"H",  u"E",
    u"'",  u"'",  u"Y",  u"YU", u"TS", u"YA", u"ZH", u"SH", u"SCH", u"CH",
    nullptr,
};

const char16_t greek_keys[] =
    u"αβγδεζηθικλμνξοπρσςτυφχψωάέήίόύώΐϊ"
    u"ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩΪΆΊΌΉΎΈ";

const char16_t* const greek_replacements[] = {
    u"a", u"b", u"g", u"d", u"e", u"z", u"i", u"th", u"i",  u"k",  u"l",  u"m",
    u"n", u"x", u"o", u"p", u"r", u"s", u"s", u"t",  u"y",  u"f",  u"ch", u"ps",
    u"o", u"a", u"e", u"i", u"i", u"o", u"u", u"o",  u"i",  u"i",
    u"A", u"B", u"G", u"D", u"E", u"Z", u"I", u"TH", u"I",  u"K",  u"L",  u"M",
    u"N", u"X", u"O", u"P", u"R", u"S", u"T", u"Y",  u"F",  u"CH", u"PS", u"O",
    u"I", u"A", u"I", u"O",
    u"A",  // Ή
    u"I",  // Ύ
    u"E",
    nullptr,
};

const char16_t german_keys[] = u"öÖüÜäÄ";

// Capitals get two capital letters, so a text that is only mapped keeps its case: Ö gives "OE", ö
// gives "oe".
const char16_t* const german_replacements[] = {
    u"oe", u"OE", u"ue", u"UE", u"ae", u"AE", nullptr,
};

}  // namespace zcore
