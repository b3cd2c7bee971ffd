#include "common/countries/CountryCapitals.h"

#include "common/text/WideString.h"

namespace zcore {

// Packed positions of the capitals (the seat of government where that is
// better known); Brazil's marker stands on Rio de Janeiro.
const CountryCapitalRow country_capitals[kCountryCapitalCount] = {
    {u"AFG", {0xB136D744u, 0x589299B3u}},  // Kabul
    {u"ALB", {0x8E17E25Cu, 0x5D637118u}},  // Tirana
    {u"DZA", {0x822CD669u, 0x5A22D339u}},  // Algiers
    {u"AND", {0x81150905u, 0x5E3A0928u}},  // Andorra la Vella
    {u"AGO", {0x897342EDu, 0x39B6E8BEu}},  // Luanda
    {u"ARG", {0x567BF43Du, 0x276496B2u}},  // Buenos Aires
    {u"ARM", {0x9FA4D05Eu, 0x5C92666Fu}},  // Yerevan
    {u"AUS", {0xEA0C49BAu, 0x26E94EE3u}},  // Canberra
    {u"AUT", {0x8BA4C263u, 0x624808F4u}},  // Vienna
    {u"AZE", {0xA376074Cu, 0x5CBC49DFu}},  // Baku
    {u"BHS", {0x48FECA16u, 0x51CF2CF9u}},  // Nassau
    {u"BHR", {0xA3F8E677u, 0x52A6C0B1u}},  // Manama
    {u"BGD", {0xC04B17E4u, 0x50EE8867u}},  // Dhaka
    {u"BRB", {0x559B82EFu, 0x495037C7u}},  // Bridgetown
    {u"BLR", {0x93996AFFu, 0x665503C7u}},  // Minsk
    {u"BEL", {0x831833EBu, 0x642903BDu}},  // Brussels
    {u"BLZ", {0x40E1EACAu, 0x4C4472DEu}},  // Belmopan
    {u"BEN", {0x81DE939Eu, 0x449EB97Cu}},  // Porto-Novo
    {u"BMU", {0x51EEE7F1u, 0x56F71B6Cu}},  // Hamilton
    {u"BTN", {0xBFBE482Eu, 0x53894546u}},  // Thimphu
    {u"BOL", {0x51976F05u, 0x32799665u}},  // Sucre
    {u"BIH", {0x8D1800A7u, 0x5F2FCBB7u}},  // Sarajevo
    {u"BWA", {0x926F2805u, 0x2E7C92B1u}},  // Gaborone
    {u"BRA", {0x61489200u, 0x2FA93600u}},  // Rio de Janeiro
    {u"BGR", {0x90959F50u, 0x5E5CE10Bu}},  // Sofia
    {u"BFA", {0x7EEB58D8u, 0x48CC2507u}},  // Ouagadougou
    {u"BDI", {0x94E0CE82u, 0x3D9C1367u}},  // Bujumbura
    {u"KHM", {0xCA9D988Bu, 0x4837C746u}},  // Phnom Penh
    {u"CMR", {0x882DE4B6u, 0x42BC81CCu}},  // Yaounde
    {u"CAN", {0x4A2BBECAu, 0x604CBB52u}},  // Ottawa
    {u"CPV", {0x6F4788CCu, 0x4A9E783Du}},  // Praia
    {u"CAF", {0x8D326ACEu, 0x432007DDu}},  // Bangui
    {u"TCD", {0x8AB4CE79u, 0x48A112ABu}},  // N'Djamena
    {u"CHL", {0x4DBF0BEAu, 0x2836D046u}},  // Santiago
    {u"CHN", {0xD2C75209u, 0x5C605681u}},  // Beijing
    {u"COL", {0x4B5395F0u, 0x43599C83u}},  // Bogota
    {u"COG", {0x8AD6E2A0u, 0x3CF7DF28u}},  // Brazzaville
    {u"CRI", {0x4433C157u, 0x470F5AFEu}},  // San Jose
    {u"CIV", {0x7C3D1CC1u, 0x44DAED38u}},  // Yamoussoukro
    {u"HRV", {0x8B5D6A85u, 0x60945DC0u}},  // Zagreb
    {u"CUB", {0x456D9E39u, 0x506FB3D5u}},  // Havana
    {u"CYP", {0x97BD0FF0u, 0x590557CFu}},  // Nicosia
    {u"CZE", {0x8A44523Fu, 0x639BF771u}},  // Prague
    {u"COD", {0x8ADB2525u, 0x3CD76074u}},  // Kinshasa
    {u"DNK", {0x88EFFD3Bu, 0x67978652u}},  // Copenhagen
    {u"DMA", {0x545A38A2u, 0x4AE2F46Eu}},  // Roseau
    {u"DOM", {0x4E4569DEu, 0x4D254AB3u}},  // Santo Domingo
    {u"ECU", {0x48335F79u, 0x3FDF1AC5u}},  // Quito
    {u"EGY", {0x96364920u, 0x555D6A85u}},  // Cairo
    {u"SLV", {0x408E5285u, 0x49BCB764u}},  // San Salvador
    {u"GNQ", {0x86368A5Fu, 0x42AABD4Eu}},  // Malabo
    {u"ERI", {0x9BAE1923u, 0x4AE572E5u}},  // Asmara
    {u"EST", {0x919A415Fu, 0x6A442CF7u}},  // Tallinn
    {u"ETH", {0x9B8C66DAu, 0x466BDC80u}},  // Addis Ababa
    {u"FJI", {0xFEE45B46u, 0x33196C29u}},  // Suva
    {u"FIN", {0x91BBE5ADu, 0x6AC99894u}},  // Helsinki
    {u"FRA", {0x81ABF70Au, 0x62BE1864u}},  // Paris
    {u"GAB", {0x86BB7828u, 0x404BC453u}},  // Libreville
    {u"GMB", {0x7435E299u, 0x499163C9u}},  // Banjul
    {u"GEO", {0x9FE08646u, 0x5DAA0090u}},  // Tbilisi
    {u"DEU", {0x89896B88u, 0x6559BE52u}},  // Berlin
    {u"GHA", {0x7FDDF52Bu, 0x43FC1F59u}},  // Accra
    {u"GIB", {0x7C316828u, 0x59B33B5Bu}},  // Gibraltar
    {u"GRC", {0x90DF75A5u, 0x5B02BD61u}},  // Athens
    {u"GRL", {0x5B3D6054u, 0x6DA3DE07u}},  // Nuuk
    {u"GTM", {0x3FA3B8BFu, 0x4A6833C6u}},  // Guatemala City
    {u"GIN", {0x765820B1u, 0x46DB207Cu}},  // Conakry
    {u"GNB", {0x74E8867Eu, 0x486FB3D5u}},  // Bissau
    {u"GUY", {0x56A52FE7u, 0x44D6238Du}},  // Georgetown
    {u"HTI", {0x4C94D6EBu, 0x4D3901D9u}},  // Port-au-Prince
    {u"HND", {0x41FF299Fu, 0x4A01C8B6u}},  // Tegucigalpa
    {u"HKG", {0xD130DEADu, 0x4FD7A407u}},  // Victoria
    {u"HUN", {0x8D8A29A2u, 0x61C6BA93u}},  // Budapest
    {u"ISL", {0x706578B9u, 0x6D9D883Bu}},  // Reykjavik
    {u"IND", {0xB6E77831u, 0x54590064u}},  // New Delhi
    {u"IDN", {0xCBFAA5DCu, 0x3B95B8F2u}},  // Jakarta
    {u"IRN", {0xA48B14FBu, 0x59610545u}},  // Tehran
    {u"IRQ", {0x9F8C9A1Eu, 0x57B0D8D9u}},  // Baghdad
    {u"IRL", {0x7B8C58DFu, 0x65F008E2u}},  // Dublin
    {u"ISR", {0x990A755Du, 0x56973E16u}},  // Jerusalem
    {u"ITA", {0x88E2E673u, 0x5DCC2C04u}},  // Rome
    {u"JAM", {0x496426D9u, 0x4CC78E9Fu}},  // Kingston
    {u"JPN", {0xE34E8FB0u, 0x595EA76Du}},  // Tokyo
    {u"JOR", {0x998C90CCu, 0x56B77B8Bu}},  // Amman
    {u"KAZ", {0xB2D2CA0Du, 0x64617C1Bu}},  // Astana
    {u"KEN", {0x9A2F38EAu, 0x3F14C7C6u}},  // Nairobi
    {u"KWT", {0xA21E04E5u, 0x54E3B82Au}},  // Kuwait City
    {u"KGZ", {0xB507048Fu, 0x5E7D152Eu}},  // Bishkek
    {u"LAO", {0xC8FBC921u, 0x4CC86056u}},  // Vientiane
    {u"LVA", {0x912437BDu, 0x687F5BB9u}},  // Riga
    {u"LBN", {0x993EE7CCu, 0x581A2D90u}},  // Beirut
    {u"LSO", {0x938BD662u, 0x2B275951u}},  // Maseru
    {u"LBR", {0x785092A7u, 0x447DB84Au}},  // Monrovia
    {u"LBY", {0x89616723u, 0x5762EE9Bu}},  // Tripoli
    {u"LIE", {0x86C53A19u, 0x6185C1D4u}},  // Vaduz
    {u"LTU", {0x91FA0768u, 0x66E3803Du}},  // Vilnius
    {u"LUX", {0x845C4740u, 0x63478423u}},  // Luxembourg
    {u"MKD", {0x8F3C6002u, 0x5DDD8551u}},  // Skopje
    {u"MDG", {0xA1C88C9Cu, 0x32932582u}},  // Antananarivo
    {u"MWI", {0x98046324u, 0x36122FADu}},  // Lilongwe
    {u"MYS", {0xC84F8904u, 0x423B7000u}},  // Kuala Lumpur
    {u"MDV", {0xB445F5ADu, 0x42F82067u}},  // Male
    {u"MLI", {0x7A4F1DD3u, 0x48FCE569u}},  // Bamako
    {u"MLT", {0x8A524D63u, 0x598731FFu}},  // Valletta
    {u"MRT", {0x74A6E5FAu, 0x4CDA2E25u}},  // Nouakchott
    {u"MUS", {0xA8E3C625u, 0x31A9D1F6u}},  // Port Louis
    {u"MEX", {0x39815A07u, 0x4DD198CCu}},  // Mexico City
    {u"MDA", {0x94867E93u, 0x616E0017u}},  // Chisinau
    {u"MCO", {0x85479B70u, 0x5F1A552Du}},  // Monaco
    {u"MNG", {0xCC0596B9u, 0x620D73FDu}},  // Ulaanbaatar
    {u"MAR", {0x7B228654u, 0x583150DAu}},  // Rabat
    {u"MOZ", {0x9729C525u, 0x2D88738Fu}},  // Maputo
    {u"MMR", {0xC4528EA1u, 0x4E0DCC89u}},  // Naypyidaw
    {u"NAM", {0x8C22BBECu, 0x2FF4E9DAu}},  // Windhoek
    {u"NPL", {0xBCACC29Bu, 0x53B5C324u}},  // Kathmandu
    {u"NLD", {0x837CC39Fu, 0x653D3B0Bu}},  // Amsterdam
    {u"NZL", {0xFC490946u, 0x22A405A4u}},  // Wellington
    {u"NIC", {0x42AD2DCBu, 0x489D77EBu}},  // Managua
    {u"NER", {0x8182EAD1u, 0x499BB632u}},  // Niamey
    {u"NGA", {0x8542DFC0u, 0x4674538Eu}},  // Abuja
    {u"PRK", {0xD96E5D4Cu, 0x5BC2DE95u}},  // Pyongyang
    {u"NOR", {0x87A560D6u, 0x6A9AFE1Du}},  // Oslo
    {u"OMN", {0xA9844858u, 0x50C61079u}},  // Muscat
    {u"PAK", {0xB3F1F6E1u, 0x57F40ED1u}},  // Islamabad
    {u"PSE", {0x99089559u, 0x56AFE8D8u}},  // Ramallah
    {u"PAN", {0x4773D80Fu, 0x4663322Eu}},  // Panama City
    {u"PNG", {0xE8A95B1Fu, 0x3948CF05u}},  // Port Moresby
    {u"PRY", {0x570EA094u, 0x2E08E23Eu}},  // Asuncion
    {u"PER", {0x4936C949u, 0x376F0511u}},  // Lima
    {u"PHL", {0xD6088060u, 0x4A61C203u}},  // Manila
    {u"POL", {0x8EF1277Eu, 0x65242070u}},  // Warsaw
    {u"PRT", {0x79803DBFu, 0x5B892DF9u}},  // Lisbon
    {u"QAT", {0xA4A4EEA9u, 0x51FB110Cu}},  // Doha
    {u"ROU", {0x928FD0ABu, 0x5F97A6F1u}},  // Bucharest
    {u"RUS", {0x9AC0053Eu, 0x67A6089Cu}},  // Moscow
    {u"RWA", {0x95609A15u, 0x3E9E165Fu}},  // Kigali
    {u"SMR", {0x88DBDF8Fu, 0x5F3F7844u}},  // San Marino
    {u"SAU", {0xA130FAA3u, 0x5192F93Cu}},  // Riyadh
    {u"SEN", {0x73941A2Du, 0x4A7717EEu}},  // Dakar
    {u"SYC", {0xA76E99E1u, 0x3CB71E56u}},  // Victoria
    {u"SLE", {0x76973E16u, 0x46052237u}},  // Freetown
    {u"SGP", {0xC9D9A954u, 0x40EAE456u}},  // Singapore
    {u"SVK", {0x8C2A5C9Bu, 0x623D2F65u}},  // Bratislava
    {u"SVN", {0x8A50B347u, 0x60C0671Cu}},  // Ljubljana
    {u"SOM", {0xA039ED31u, 0x4174A074u}},  // Mogadishu
    {u"KOR", {0xDA4BA3B4u, 0x5AB6C5CAu}},  // Seoul
    {u"ZAF", {0x9412FCBBu, 0x2DB0BCE3u}},  // Pretoria
    {u"ESP", {0x7D5DBE68u, 0x5CBDA766u}},  // Madrid
    {u"LKA", {0xB8D1C069u, 0x44E70858u}},  // Sri Jayawardenepura Kotte
    {u"SDN", {0x97275951u, 0x4B05D0FAu}},  // Khartoum
    {u"SUR", {0x58BE7474u, 0x442952F7u}},  // Paramaribo
    {u"SWZ", {0x96244364u, 0x2D4B3F81u}},  // Mbabane
    {u"SWE", {0x8CD949CAu, 0x6A3091C7u}},  // Stockholm
    {u"CHE", {0x854BC1FEu, 0x61629F61u}},  // Bern
    {u"SYR", {0x99CBEF6Fu, 0x57D50048u}},  // Damascus
    {u"TWN", {0xD6724E42u, 0x51CD1E5Bu}},  // Taipei
    {u"TJK", {0xB0EA4A8Cu, 0x5B6B98EDu}},  // Dushanbe
    {u"TZA", {0x996C6152u, 0x3B9E0F61u}},  // Dodoma
    {u"THA", {0xC777CB5Au, 0x49C8420Bu}},  // Bangkok
    {u"TLS", {0xD9498E18u, 0x39EA438Eu}},  // Dili
    {u"TGO", {0x80E02B66u, 0x4463AB59u}},  // Lome
    {u"TTO", {0x5443EBB8u, 0x4793AA54u}},  // Port of Spain
    {u"TUN", {0x873D7C4Au, 0x5A2C6B39u}},  // Tunis
    {u"TUR", {0x975DED03u, 0x5C65A753u}},  // Ankara
    {u"TKM", {0xA979F145u, 0x5AFE6CE1u}},  // Ashgabat
    {u"ARE", {0xA6AB15DAu, 0x5163B256u}},  // Abu Dhabi
    {u"UGA", {0x972B768Eu, 0x403F4755u}},  // Kampala
    {u"GBR", {0x7FE8BC16u, 0x64A0A2D2u}},  // London
    {u"UKR", {0x95B49D8Au, 0x63E02911u}},  // Kyiv
    {u"URY", {0x580F9096u, 0x272E72DAu}},  // Montevideo
    {u"USA", {0x493A1AA8u, 0x5BA827E7u}},  // Washington
    {u"UZB", {0xB13CC689u, 0x5D5E5833u}},  // Tashkent
    {u"VAT", {0x88DB1281u, 0x5DCC30ADu}},  // Vatican City
    {u"VEN", {0x506C9241u, 0x4773EF5Cu}},  // Caracas
    {u"VNM", {0xCB428734u, 0x4EF3FE81u}},  // Hanoi
    {u"YEM", {0x9F6CB9DEu, 0x4AEDE9F4u}},  // Sanaa
    {u"SCG", {0x8E8A9BCFu, 0x5FD926D6u}},  // Belgrade
    {u"ZMB", {0x94240225u, 0x350ECA86u}},  // Lusaka
    {u"ZWE", {0x961179ECu, 0x33530578u}},  // Harare
};

uint32_t country_capital(const char16_t* code, PackedGeoCoordinate& out) {
  out = {};
  if (!code || wide_length(code) != 3) return 1;
  for (const CountryCapitalRow& row : country_capitals) {
    if (wide_compare_nocase(row.code, code) == 0) {
      out = row.position;
      return 0;
    }
  }
  return 1;
}

}  // namespace zcore
