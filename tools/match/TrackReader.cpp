/*
 * Reads track points from a GPX document or from one track of a CSV file. read_track splits the
 * argument into path and track id, loads the whole file, inflates it if its first bytes say gzip
 * and passes the text to one of the two readers. Both check every coordinate through
 * parse_coordinate and stop at the first bad one. A reader that fails leaves an empty track and a
 * message, to which read_track adds the path.
 */
#include "match/TrackReader.h"

#include <expat.h>
#include <zlib.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace zgeo_match {
namespace {

// A whole string as a finite number within [-limit, limit].
bool parse_coordinate(std::string_view text, double limit, double& out) {
  // The length limit comes before the copy, which is needed because strtod wants a terminated
  // string and a view has no terminator.
  if (text.empty() || text.size() > 64) return false;
  const std::string s(text);
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(s.c_str(), &end);
  // Comparing the end pointer with the full length rejects trailing text as well as an embedded
  // NUL: "52.5x" fails. NaN would pass both range comparisons, hence the isfinite test. The output
  // is untouched on failure.
  if (end != s.c_str() + s.size() || errno == ERANGE || !std::isfinite(v) || v < -limit || v > limit) return false;
  out = v;
  return true;
}

// Shared by read_gpx_track and its Expat callback. A non-empty error also serves as the stop flag;
// the parser handle is there so that the callback can end the parse.
struct GpxState {
  std::vector<TrackPoint>* out;
  std::string error;
  XML_Parser parser;
};

// The local part of an element name (after a namespace separator).
std::string_view local_name(const char* name) {
  // The parser is created with a space as namespace separator, so a name arrives as "namespace
  // trkpt", or as plain "trkpt" when it has no namespace. The separator here must match the one
  // given to XML_ParserCreateNS.
  const char* sep = std::strrchr(name, ' ');
  return sep ? sep + 1 : name;
}

void XMLCALL gpx_start(void* user, const char* name, const char** attributes) {
  auto* state = static_cast<GpxState*>(user);
  // Expat may still deliver some callbacks after a stop; the error test keeps them from adding
  // points or replacing the first message.
  if (!state->error.empty() || local_name(name) != "trkpt") return;
  const char* lat = nullptr;
  const char* lon = nullptr;
  // Expat passes names and values in turn, ended by a null pointer.
  for (const char** a = attributes; a[0]; a += 2) {
    if (std::strcmp(a[0], "lat") == 0) lat = a[1];
    if (std::strcmp(a[0], "lon") == 0) lon = a[1];
  }
  TrackPoint p;
  if (!lat || !lon || !parse_coordinate(lat, 90.0, p.latitude) || !parse_coordinate(lon, 180.0, p.longitude)) {
    // Counted from 1: with two points stored, the bad one is reported as track point 3.
    state->error = "track point " + std::to_string(state->out->size() + 1) + " has no valid lat and lon";
    XML_StopParser(state->parser, XML_FALSE);
    return;
  }
  state->out->push_back(p);
}

}  // namespace

bool read_gpx_track(std::string_view document, std::vector<TrackPoint>& out, std::string& error) {
  out.clear();
  XML_Parser parser = XML_ParserCreateNS(nullptr, ' ');
  if (!parser) {
    error = "out of memory";
    return false;
  }
  GpxState state{&out, {}, parser};
  XML_SetUserData(parser, &state);
  XML_SetStartElementHandler(parser, gpx_start);
  bool ok = true;
  // Expat takes an int length: feed large documents in pieces.
  constexpr size_t kPiece = 1 << 20;
  size_t at = 0;
  // The body runs at least once, so an empty document still reaches Expat as a final piece and is
  // reported as an error. A document of 2.5 MiB goes in as 1, 1 and 0.5 MiB, with only the third
  // marked last.
  do {
    const size_t n = std::min(kPiece, document.size() - at);
    const bool last = at + n == document.size();
    if (XML_Parse(parser, document.data() + at, static_cast<int>(n), last) != XML_STATUS_OK) {
      ok = false;
      break;
    }
    at += n;
  } while (at < document.size());
  // A stop from the callback also makes XML_Parse fail, so the callback's own message is looked at
  // first; Expat's would only say that parsing was aborted.
  if (!state.error.empty()) {
    error = state.error;
    ok = false;
  } else if (!ok) {
    error = std::string("GPX does not parse: ") + XML_ErrorString(XML_GetErrorCode(parser)) + " at line " +
            std::to_string(XML_GetCurrentLineNumber(parser));
  }
  XML_ParserFree(parser);
  if (!ok) out.clear();
  return ok;
}

bool read_csv_track(std::string_view text, uint32_t id, std::vector<TrackPoint>& out, std::string& error) {
  out.clear();
  const size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  const std::string wanted = std::to_string(id);
  size_t at = text.find('\n');  // the header line
  uint32_t line = 1;
  // At the top of each round, at is the newline before the next row, or npos after the last one. A
  // final newline yields one empty row, which has no comma and is skipped.
  while (at != std::string_view::npos && at < text.size()) {
    ++at;
    ++line;
    size_t end = text.find('\n', at);
    std::string_view row = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
    at = end;
    const size_t c1 = row.find(',');
    // The id is compared as text, so "007" is not track 7. Rows of other tracks are skipped before
    // their coordinates are looked at and cannot cause an error.
    if (c1 == std::string_view::npos || row.substr(0, c1) != wanted) continue;
    const size_t c2 = row.find(',', c1 + 1);
    // The third comma is optional. In "7,52.5,13.4,10:00" the commas are at 1, 6 and 11, giving
    // "52.5" and "13.4"; without a time the longitude runs to the end of the row.
    const size_t c3 = c2 == std::string_view::npos ? std::string_view::npos : row.find(',', c2 + 1);
    TrackPoint p;
    if (c2 == std::string_view::npos || !parse_coordinate(row.substr(c1 + 1, c2 - c1 - 1), 90.0, p.latitude) ||
        !parse_coordinate(row.substr(c2 + 1, c3 == std::string_view::npos ? std::string_view::npos : c3 - c2 - 1),
                          180.0, p.longitude)) {
      error = "line " + std::to_string(line) + ": no valid latitude and longitude";
      out.clear();
      return false;
    }
    out.push_back(p);
  }
  if (out.empty()) {
    error = "no rows of track " + wanted;
    return false;
  }
  return true;
}

bool inflate_if_gzip(std::string_view bytes, std::string& out) {
  out.clear();
  if (bytes.size() < 2 || static_cast<uint8_t>(bytes[0]) != 0x1F || static_cast<uint8_t>(bytes[1]) != 0x8B) {
    out.assign(bytes);
    return true;
  }
  z_stream z{};
  // 15 is the largest window size, and adding 16 makes zlib accept a gzip wrapper only.
  if (inflateInit2(&z, 15 + 16) != Z_OK) return false;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  char buffer[1 << 16];
  int r = Z_OK;
  size_t left = bytes.size();
  // A limit on the inflated size keeps a gzip bomb from exhausting memory.
  constexpr size_t kLimit = size_t{1} << 30;
  while (r == Z_OK) {
    if (z.avail_in == 0) {
      // Input used up before the stream's end means truncated data: r is still Z_OK, so the final
      // test returns false.
      if (left == 0) break;
      // avail_in is narrower than size_t on common 64-bit platforms, so the input is granted in
      // portions. next_in needs no reset, as inflate advances it through the same contiguous
      // bytes.
      const uInt n = static_cast<uInt>(std::min<size_t>(left, 1u << 30));
      z.avail_in = n;
      left -= n;
    }
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    r = inflate(&z, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - z.avail_out);
    if (out.size() > kLimit) r = Z_MEM_ERROR;
  }
  inflateEnd(&z);
  if (r != Z_STREAM_END) out.clear();
  return r == Z_STREAM_END;
}

bool read_track(const std::string& spec, std::vector<TrackPoint>& out, std::string& error) {
  std::string path = spec;
  bool csv = false;
  uint32_t id = 0;
  const size_t colon = spec.rfind(':');
  // The colon must come after ".csv", so a colon earlier in a path is not taken for a track id.
  // "a.csv.gz:12" splits into "a.csv.gz" and 12; a name without an id is read as GPX.
  if (colon != std::string::npos && spec.find(".csv", 0) != std::string::npos && colon > spec.find(".csv")) {
    const std::string number = spec.substr(colon + 1);
    char* end = nullptr;
    const unsigned long v = std::strtoul(number.c_str(), &end, 10);
    // The empty test is needed because strtoul turns "" into 0 and leaves the end pointer on the
    // terminator, which would pass as track 0.
    if (number.empty() || *end != '\0' || v > 0xFFFFFFFFul) {
      error = "bad track id in " + spec;
      return false;
    }
    path = spec.substr(0, colon);
    id = static_cast<uint32_t>(v);
    csv = true;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot open " + path;
    return false;
  }
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::string text;
  if (!inflate_if_gzip(bytes, text)) {
    error = path + ": damaged gzip data";
    return false;
  }
  const bool ok = csv ? read_csv_track(text, id, out, error) : read_gpx_track(text, out, error);
  if (!ok) error = path + ": " + error;
  return ok;
}

}  // namespace zgeo_match
