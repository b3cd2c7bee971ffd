/*
 * Looks up an element's name or text through the map-data manager. fetch turns the id into the
 * containing QNode, takes level and shift from one package table and gets the bytes; the overloads
 * over raw bytes then parse them. The HoldingPackage stays in scope during parsing, as those bytes
 * are reached through its ref.
 */
#include "mapdata/names/ElementTextLookup.h"

#include "common/geometry/Qnr.h"
#include "mapdata/names/ElementText.h"
#include "mapdata/names/MapTextEncoding.h"
#include "mapdata/store/GMapDataManager.h"
#include "mapdata/store/OptionalPackage.h"

namespace zcore {

namespace {

// The package that holds id's record: its QNode, bytes and shift. 0 with
// ref empty when there is none.
struct HoldingPackage {
  GPackageRef ref;
  uint32_t qnr = 0;
  uint32_t size = 0;
  uint32_t shift = 0;
};

Status fetch(GMapDataManager& manager, const ElementId& id, uint32_t package_id, HoldingPackage& out) {
  if (id.is_none()) return kOk;
  const GPackageTable table = manager.package_table(false);
  out.qnr = qnr_to_level(id.qnr, table.level(package_id));
  out.shift = table.shift(package_id);
  return get_optional_package(manager, out.qnr, package_id, out.ref, &out.size);
}

}  // namespace

Status read_element_name(GMapDataManager& manager, const ElementId& id, GString& out, uint32_t package_id) {
  HoldingPackage p;
  const Status s = fetch(manager, id, package_id, p);
  // An empty ref with kOk covers both an id of none and an absent package; out then keeps its old
  // value.
  if (s != kOk || p.ref.empty()) return s;
  return read_element_name(p.ref.data(), p.size, p.qnr, p.shift, map_text_encoding(), id, out);
}

Status read_element_text(GMapDataManager& manager, const ElementId& id, GString& out) {
  HoldingPackage p;
  const Status s = fetch(manager, id, kPostalCodePackage, p);
  if (s != kOk || p.ref.empty()) return s;
  return read_element_text(p.ref.data(), p.size, p.shift, map_text_encoding(), id, out);
}

}  // namespace zcore
