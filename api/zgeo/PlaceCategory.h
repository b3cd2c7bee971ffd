/*
 * Gives callers one shared set of category texts, so that a search or a map call can name a
 * category without spelling it out. The class has no per-object state and no functions of its own:
 * its members are constant pointers, only declared here and needing one definition each in a
 * source file. A caller passes a pointer directly where a char text is taken, or turns it into a
 * ustring for the PLACE_CATEGORY slot of a LocationInfo.
 */
#pragma once
// The place categories by name. Each constant is the category's text, the
// name that place searches and the map's place display take (in a
// semicolon-separated list for searches); "ALL" stands for every category.
// The names are case-sensitive.

#include "zgeo/Export.h"

namespace zgeo {

class ZGEO_API PlaceCategory {
 public:
  // Both the pointer and its characters are const, so a member cannot be redirected at run time.
  // Comparing two members with == compares addresses, not texts; matching a category that arrived
  // as text needs strcmp or a ustring comparison.
  static const char* const AirlineAccess;
  static const char* const AmusementPark;
  static const char* const CarDealer;
  static const char* const Casino;
  static const char* const Cinema;
  static const char* const Company;
  static const char* const ConcertHall;
  static const char* const Congress;
  static const char* const Courthouse;
  static const char* const CulturalCentre;
  static const char* const ExhibitionCentre;
  static const char* const GolfCourse;
  static const char* const GovernmentOffice;
  static const char* const HolidayPark;
  static const char* const Museum;
  static const char* const Opera;
  static const char* const ParkingGarage;
  static const char* const PetrolStation;
  static const char* const PlaceOfWorship;
  static const char* const PostOffice;
  static const char* const RentACarFacility;
  static const char* const RestArea;
  static const char* const Restaurant;
  static const char* const Shop;
  static const char* const ShoppingCentre;
  static const char* const Stadium;
  static const char* const Theatre;
  static const char* const TouristAttraction;
  static const char* const TouristInformationCentre;
  static const char* const University;
  static const char* const Zoo;
  static const char* const Library;
  static const char* const Camping;
  static const char* const BarDisco;
  static const char* const Embassy;
  static const char* const FerryTerminal;
  static const char* const FrontierCrossing;
  static const char* const Hospital;
  // A list for a search has to start from a ustring, because + does not join two raw pointers:
  // ustring(Hotel) + ";" + Museum gives one text with both names.
  static const char* const Hotel;
  static const char* const ParkingArea;
  static const char* const Police;
  static const char* const RailwayStation;
  static const char* const UndergroundStation;
  static const char* const Airport;
  static const char* const MountainPass;
  static const char* const MountainPeak;
  static const char* const Carrepair;
  static const char* const CashDispenser;
  static const char* const ParkRecreation;
  static const char* const Pharmacy;
  static const char* const Beach;
  static const char* const Education;
  static const char* const BarsCafes;
  static const char* const Parking;
  static const char* const SportOutdoor;
  static const char* const MetroAccess;
  // From here to GbrLondonMetroStop the members come in pairs, an Access followed by the Stop of
  // the same prefix. They are separate constants, so code that handles a pair has to name both.
  static const char* const AutMetroAccess;
  static const char* const AutMetroStop;
  static const char* const BelMetroAccess;
  static const char* const BelMetroStop;
  static const char* const CzeMetroAccess;
  static const char* const CzeMetroStop;
  static const char* const DenMetroAccess;
  static const char* const DenMetroStop;
  static const char* const FinMetroAccess;
  static const char* const FinMetroStop;
  static const char* const FraMetroAccess;
  static const char* const FraMetroStop;
  static const char* const FraRerAccess;
  static const char* const FraRerStop;
  static const char* const DeuMetroAccess;
  static const char* const DeuMetroStop;
  static const char* const DeuSbahnAccess;
  static const char* const DeuSbahnStop;
  static const char* const ItaMetroAccess;
  static const char* const ItaMetroStop;
  static const char* const NorMetroAccess;
  static const char* const NorMetroStop;
  static const char* const PrtMetroAccess;
  static const char* const PrtMetroStop;
  static const char* const EspBarcelonaMetroAccess;
  static const char* const EspBarcelonaMetroStop;
  static const char* const EspCercaniasMetroAccess;
  static const char* const EspCercaniasMetroStop;
  static const char* const EspMadridMetroAccess;
  static const char* const EspMadridMetroStop;
  static const char* const SweMetroAccess;
  static const char* const SweMetroStop;
  static const char* const GbrGlasgowMetroAccess;
  static const char* const GbrGlasgowMetroStop;
  static const char* const GbrLondonMetroAccess;
  static const char* const GbrLondonMetroStop;
  // The text is in capitals, unlike the member's name; as case counts, "All" typed by hand would
  // be a different name.
  static const char* const All;
};

}  // namespace zgeo
