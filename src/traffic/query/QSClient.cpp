/*
 * Turns a request object into a URL. The HTTP client writes the address part, then the common
 * header, the fields of the concrete request type and an end marker follow as hexadecimal text in
 * the same buffer. Each step reports failure, and one failure empties the result.
 */
#include "traffic/query/QSClient.h"

#include "common/coding/Encode.h"
#include "mapdata/online/GHttp.h"
#include "traffic/query/PkgQSRequest.h"
#include "traffic/query/QSProtocol.h"
#include "traffic/query/TMCGStreetQSRequest.h"

namespace zcore::internal {
namespace {

// The chain stops at the first field that fails, and an invalid name stops it before anything is
// written.
bool put_package_request(Encode& m, const PkgQSRequest& r) {
  return r.is_valid() && m.put_text(kQSTagName, r.name) && m.put_u32(kQSTagFirst, r.first) &&
         m.put_u32(kQSTagSecond, r.second) && m.put_u32(kQSTagFlag, r.flag);
}

bool put_street_request(Encode& m, const TMCGStreetQSRequest& r) {
  return m.put_u16(kQSTagCountry, r.country) && m.put_u16(kQSTagTable, r.table) &&
         m.put_u16(kQSTagLocation, r.location) && m.put_u16(kQSTagDirection, r.direction) &&
         m.put_u16(kQSTagExtent, r.extent) && m.put_u64(kQSTagPoint, r.x, r.y) &&
         m.put_u32(kQSTagRadius, r.radius);
}

}  // namespace

int32_t QSClient::encode_request(GHttp* http_client, const QSRequestBase& request, char* buffer,
                                 uint32_t capacity) {
  if (!http_client || !buffer || capacity == 0) return -1;
  const auto* package = dynamic_cast<const PkgQSRequest*>(&request);
  const auto* street = dynamic_cast<const TMCGStreetQSRequest*>(&request);
  if (!package && !street) return -1;
  uint32_t n = 0;
  // n receives the length of the address part, which is where the hexadecimal text begins.
  if (http_client->build_url(buffer, capacity, kQSService, kQSPath, &n) != 0) return -1;

  // The header writer reports no cut field: it is written once more aside,
  // and the two must agree.
  char probe_text[256];
  // The probe has its own buffer, so its size shows the header's full length even when the URL
  // buffer is nearly full.
  Encode probe(probe_text, sizeof probe_text, Encode::kHex);
  http_client->write_common_header(probe, kQSRequestType);

  // One byte stays for the NUL behind the hexadecimal text.
  Encode m(buffer + n, capacity - n - 1, Encode::kHex);
  http_client->write_common_header(m, kQSRequestType);
  const bool ok = m.size() == probe.size() && (package ? put_package_request(m, *package) : put_street_request(m, *street)) &&
                  m.put_end();
  // With a capacity of 2048 and n at 30, the encoder gets 2017 bytes, so this index is at most
  // 2047.
  buffer[n + m.size()] = '\0';
  if (!ok) {
    buffer[0] = '\0';
    return -1;
  }
  return static_cast<int32_t>(n + m.size());
}

}  // namespace zcore::internal
