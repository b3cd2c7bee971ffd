/*
 * Turns Expat's callbacks into calls on the renderer: each shape element becomes a begin_path, its
 * attributes and geometry, and an end_path. Attributes go through parse_attr, which styles reach
 * too after being cut into name and value buffers. A gradient element swaps in a second pair of
 * element handlers that read its stops, and its end tag swaps the first pair back. Failures inside
 * a handler are noted in m_stop_code and stop Expat, so parse can tell them from plain XML errors
 * once XML_Parse returns.
 */
#include "render/svg/svg_parser.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <new>

#include "common/memory/Mem.h"
#include "render/svg/SvgColor.h"
#include "render/svg/SvgNumber.h"
#include "render/svg/SvgTransform.h"
#include "render/svg/gradient_ingredient.h"
#include "render/svg/svg_path_renderer.h"

namespace zcore {
namespace {

bool is(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

}  // namespace

// Failures here are not reported at once: a parser or buffer that could not be made stays null,
// and parse answers kNoParser. The stored capacities leave out the terminator, hence 127 for 128
// bytes.
svg_parser::svg_parser(svg_path_renderer& path) : m_path(path) {
  m_parser = XML_ParserCreate(nullptr);
  if (mem_alloc(128, &m_attr_name) == kOk) {
    m_attr_name_len = 127;
    m_attr_name[0] = 0;
  }
  if (mem_alloc(1024, &m_attr_value) == kOk) {
    m_attr_value_len = 1023;
    m_attr_value[0] = 0;
  }
  if (!m_parser) return;
  // The handlers are static functions; this pointer is how they get back to the object.
  XML_SetUserData(m_parser, this);
  XML_SetElementHandler(m_parser, start_element, end_element);
  XML_SetCharacterDataHandler(m_parser, content);
  XML_SetEntityDeclHandler(m_parser, entity_declaration);
}

svg_parser::~svg_parser() {
  mem_free(&m_attr_name);
  mem_free(&m_attr_value);
  if (m_parser) XML_ParserFree(m_parser);
}

// The Expat call is marked final and nothing here resets the parser or the counters, so an object
// reads one document only.
int32_t svg_parser::parse(const void* data, uint32_t length) {
  if (!m_parser || !m_attr_name || !m_attr_value) return kNoParser;
  // XML_Parse takes its length as an int, so a greater one would turn negative in the cast.
  if (length > static_cast<uint32_t>(INT_MAX)) return kRefused;
  // Null data is read as an empty document, which Expat reports as an error because it has no root
  // element.
  if (!data) length = 0;
  const XML_Status status =
      XML_Parse(m_parser, static_cast<const char*>(data), static_cast<int>(length), XML_TRUE);
  // A gradient left open by a document that ends early gets its table
  // filled, so that nothing draws from an unfilled one.
  if (m_gradient) close_gradient();
  // A stop from a handler also makes XML_Parse fail, so the stored code has to be looked at before
  // the failure is called an XML error.
  if (status != XML_STATUS_OK) return m_stop_code != 0 ? m_stop_code : kXmlError;
  // The cast keeps UTF-8 bytes from 128 up out of the test; as a signed char they would be
  // negative and turn into spaces.
  for (uint32_t i = 0; i < m_title_len; ++i)
    if (static_cast<unsigned char>(m_title[i]) < 32) m_title[i] = ' ';
  return kParsed;
}

// The first code is kept because Expat may still deliver a callback after the stop, such as the
// end of an empty element, and that one could fail too. XML_FALSE makes the stop final rather than
// a pause.
void svg_parser::stop(int32_t code) {
  if (m_stop_code == 0) m_stop_code = code;
  XML_StopParser(m_parser, XML_FALSE);
}

// Runs after each element that on_start handles. The renderer only records that it overflowed, so
// this is where that ends the reading.
void svg_parser::check_limits() {
  if (m_path.overflowed()) stop(kRefused);
}

// ---- Expat handlers

// A heap that runs out inside AGG or the gradient map ends the reading
// instead of unwinding through Expat.
template <class F>
void svg_parser::guarded(F body) {
  // Expat is C code and an exception must not pass through its frames. Only std::bad_alloc is
  // caught, so a handler body must not throw anything else.
  try {
    body();
  } catch (const std::bad_alloc&) {
    stop(kRefused);
  }
}

void XMLCALL svg_parser::start_element(void* data, const XML_Char* el, const XML_Char** attr) {
  auto* self = static_cast<svg_parser*>(data);
  self->guarded([&] { self->on_start(el, attr); });
}

void XMLCALL svg_parser::end_element(void* data, const XML_Char* el) {
  auto* self = static_cast<svg_parser*>(data);
  self->guarded([&] { self->on_end(el); });
}

void XMLCALL svg_parser::start_gradient_stop(void* data, const XML_Char* el, const XML_Char** attr) {
  auto* self = static_cast<svg_parser*>(data);
  self->guarded([&] { self->on_stop_start(el, attr); });
}

void XMLCALL svg_parser::end_gradient_stop(void* data, const XML_Char* el) {
  auto* self = static_cast<svg_parser*>(data);
  self->guarded([&] { self->on_stop_end(el); });
}

void XMLCALL svg_parser::content(void* data, const XML_Char* s, int len) {
  auto* self = static_cast<svg_parser*>(data);
  // Expat may deliver one text in several pieces, so each is appended at m_title_len. That length
  // never passes kTitleCapacity, which keeps the subtraction below from wrapping and leaves the
  // array's last byte for the terminator.
  if (!self->m_title_flag || len <= 0) return;
  uint32_t n = static_cast<uint32_t>(len);
  if (n > kTitleCapacity - self->m_title_len) n = kTitleCapacity - self->m_title_len;
  std::memcpy(self->m_title + self->m_title_len, s, n);
  self->m_title_len += n;
  self->m_title[self->m_title_len] = 0;
}

void XMLCALL svg_parser::entity_declaration(void* data, const XML_Char*, int, const XML_Char*, int,
                                            const XML_Char*, const XML_Char*, const XML_Char*,
                                            const XML_Char*) {
  static_cast<svg_parser*>(data)->stop(kRefused);
}

void svg_parser::on_start(const char* el, const char** attr) {
  // The count goes up before the test, so depth 1024 is still read and 1025 is refused. Both pairs
  // of element handlers share this counter, since a gradient opens under one pair and closes under
  // the other.
  if (++m_depth > kMaxDepth) {
    stop(kRefused);
    return;
  }
  if (is(el, "svg")) {
    parse_svg(attr);
  } else if (is(el, "title")) {
    m_title_flag = true;
  } else if (is(el, "g")) {
    parse_group(attr);
  } else if (is(el, "path")) {
    // While the flag is set, path elements are skipped; the next path end tag seen by on_end
    // clears it.
    if (!m_path_flag) parse_path(attr);
  } else if (is(el, "rect")) {
    parse_rect(attr);
  } else if (is(el, "line")) {
    parse_line(attr);
  } else if (is(el, "polyline")) {
    parse_poly(attr, false);
  } else if (is(el, "polygon")) {
    parse_poly(attr, true);
  } else if (is(el, "circle")) {
    parse_circle(attr);
  } else if (is(el, "ellipse")) {
    parse_ellipse(attr);
  } else if (is(el, "linearGradient")) {
    parse_gradient(attr, false);
  } else if (is(el, "radialGradient")) {
    parse_gradient(attr, true);
  }
  check_limits();
}

void svg_parser::on_end(const char* el) {
  if (m_depth > 0) --m_depth;
  if (is(el, "title")) {
    m_title_flag = false;
  } else if (is(el, "g")) {
    // Undoes the push_attr made by parse_group at the start tag.
    m_path.pop_attr();
  } else if (is(el, "path")) {
    m_path_flag = false;
  }
}

void svg_parser::on_stop_start(const char* el, const char** attr) {
  if (++m_depth > kMaxDepth) {
    stop(kRefused);
    return;
  }
  // Inside a gradient, elements other than stop are only counted for depth, so a shape there draws
  // nothing.
  if (is(el, "stop")) parse_stop(attr);
}

void svg_parser::on_stop_end(const char* el) {
  if (m_depth > 0) --m_depth;
  if (is(el, "linearGradient") || is(el, "radialGradient")) close_gradient();
}

// ---- Elements

void svg_parser::parse_svg(const char** attr) {
  double x = 0.0, y = 0.0, w = 0.0, h = 0.0;
  // A viewBox wins over width and height in either order: it overwrites what they set, and they
  // fill in only a size that is still 0. With width="24" and viewBox="0 0 48 48" w ends as 48
  // whichever comes first. Without a viewBox the origin stays 0, 0.
  for (uint32_t i = 0; attr[i]; i += 2) {
    const char* value = attr[i + 1];
    if (is(attr[i], "viewBox")) {
      if (is(value, "none")) continue;
      // Each number is read from where the previous one ended.
      const char* p = value;
      x = svg_number(p, &p);
      y = svg_number(p, &p);
      w = svg_number(p, &p);
      h = svg_number(p, &p);
    } else if (is(attr[i], "width")) {
      if (w == 0.0) w = svg_number(value);
    } else if (is(attr[i], "height")) {
      if (h == 0.0) h = svg_number(value);
    }
  }
  m_path.set_view_box(x, y, w, h);
}

void svg_parser::parse_group(const char** attr) {
  // The push has to come before the attributes, so that they change the group's own level and are
  // dropped again by the pop in on_end.
  m_path.push_attr();
  for (uint32_t i = 0; attr[i]; i += 2) parse_attr(attr[i], attr[i + 1]);
}

void svg_parser::parse_path(const char** attr) {
  m_path.begin_path();
  // The path data is read at the place where d stands among the attributes, so style attributes
  // may come before or after it.
  for (uint32_t i = 0; attr[i]; i += 2) {
    if (is(attr[i], "d"))
      parse_path_data(attr[i + 1]);
    else
      parse_attr(attr[i], attr[i + 1]);
  }
  m_path.end_path();
  m_path_flag = true;
}

void svg_parser::shape_numbers(const char** attr, const ShapeNames& names, double (&values)[4]) {
  for (uint32_t i = 0; attr[i]; i += 2) {
    // An attribute that parse_attr takes is never tried as a coordinate. A name that matches
    // neither is ignored.
    if (parse_attr(attr[i], attr[i + 1])) continue;
    for (int k = 0; k < 4; ++k)
      if (names[k] && is(attr[i], names[k])) values[k] = svg_number(attr[i + 1]);
  }
}

void svg_parser::parse_rect(const char** attr) {
  m_path.begin_path();
  double v[4] = {};  // x, y, width, height
  shape_numbers(attr, {"x", "y", "width", "height"}, v);
  // A missing, zero, negative or NaN size adds no outline, but begin_path and end_path still pair
  // up. For x 2, y 3, width 10, height 5 the corners are (2, 3), (12, 3), (12, 8) and (2, 8).
  // Corner radii are not read, so corners are square.
  if (v[2] > 0.0 && v[3] > 0.0) {
    m_path.move_to(v[0], v[1]);
    m_path.line_to(v[0] + v[2], v[1]);
    m_path.line_to(v[0] + v[2], v[1] + v[3]);
    m_path.line_to(v[0], v[1] + v[3]);
    m_path.close_subpath();
  }
  m_path.end_path();
}

void svg_parser::parse_line(const char** attr) {
  m_path.begin_path();
  double v[4] = {};
  shape_numbers(attr, {"x1", "y1", "x2", "y2"}, v);
  m_path.move_to(v[0], v[1]);
  m_path.line_to(v[2], v[3]);
  m_path.end_path();
}

void svg_parser::parse_poly(const char** attr, bool close) {
  m_path.begin_path();
  // The points are only noted here and read after the loop, once all style attributes are applied.
  // The pointer belongs to Expat and holds until the handler returns.
  const char* points = nullptr;
  for (uint32_t i = 0; attr[i]; i += 2) {
    if (parse_attr(attr[i], attr[i + 1])) continue;
    if (is(attr[i], "points")) points = attr[i + 1];
  }
  if (points) {
    m_tokenizer.set_path_str(points);
    bool first = true;
    // Numbers are taken in pairs, and a last x without a y is dropped. The overflow test keeps a
    // long list from running on after the renderer has refused a vertex, since check_limits comes
    // only after the whole element.
    while (!m_path.overflowed() && m_tokenizer.next()) {
      const double x = m_tokenizer.last_number();
      if (!m_tokenizer.next()) break;
      const double y = m_tokenizer.last_number();
      if (first)
        m_path.move_to(x, y);
      else
        m_path.line_to(x, y);
      first = false;
    }
  }
  if (close) m_path.close_subpath();
  m_path.end_path();
}

void svg_parser::parse_circle(const char** attr) {
  m_path.begin_path();
  double v[4] = {};
  shape_numbers(attr, {"cx", "cy", "r", nullptr}, v);
  // The one radius serves both axes; v[3] stays 0 because its name is null.
  m_path.ellipse(v[0], v[1], v[2], v[2]);
  m_path.end_path();
}

void svg_parser::parse_ellipse(const char** attr) {
  m_path.begin_path();
  double v[4] = {};
  shape_numbers(attr, {"cx", "cy", "rx", "ry"}, v);
  m_path.ellipse(v[0], v[1], v[2], v[3]);
  m_path.end_path();
}

void svg_parser::parse_gradient(const char** attr, bool radial) {
  const char* id = "";
  uint32_t flags = 0;
  bool has_transform = false;
  double gt[6] = {};
  // Linear: x1 y1 x2 y2; radial: cx cy r.
  double v[4] = {0.0, 0.0, 1.0, 0.0};
  // These defaults stand for attributes that are missing: a centre and radius of 0.5 here, and a
  // line from (0, 0) to (1, 0) above.
  if (radial) v[0] = v[1] = v[2] = 0.5;
  static constexpr const char* kLinearNames[4] = {"x1", "y1", "x2", "y2"};
  static constexpr const char* kRadialNames[4] = {"cx", "cy", "r", nullptr};
  const char* const* names = radial ? kRadialNames : kLinearNames;
  for (uint32_t i = 0; attr[i]; i += 2) {
    const char* name = attr[i];
    const char* value = attr[i + 1];
    if (is(name, "id")) {
      id = value;
    } else if (is(name, "gradientUnits")) {
      flags = is(value, "objectBoundingBox") ? 1 : 0;
    } else if (is(name, "gradientTransform")) {
      const char* after = nullptr;
      // Only a matrix with exactly six numbers is used. The helper counts past the six it stores,
      // so seven numbers are turned down as well, and other transform functions leave the gradient
      // without one.
      if (std::strncmp(value, "matrix", 6) == 0)
        has_transform = svg_transform_arguments(value + 6, gt, 6, &after) == 6;
    } else {
      for (int k = 0; k < 4; ++k)
        if (names[k] && is(name, names[k])) v[k] = svg_number(value);
    }
  }
  gradient_ingredient* g = m_path.gradient(id);
  // Returning here leaves the normal handlers in place, and on_start ignores the stop elements
  // that follow.
  if (!g) return;
  g->reset_stops();
  g->flags = flags;
  agg::trans_affine& m = g->matrix;
  m.reset();
  // In AGG, m *= t applies t after what m already does, so the steps read in the order a point
  // takes them. Radial, with r = 0.5: the scale is 0.005, parameter 100 lands 0.5 from the origin,
  // and the translation then moves the origin to the centre.
  if (radial) {
    m *= agg::trans_affine_scaling(v[2] / 100.0);
    m *= agg::trans_affine_translation(v[0], v[1]);
    g->function = radial_gradient_function();
  } else {
    const double dx = v[2] - v[0], dy = v[3] - v[1];
    // Scaling and turning must come before the move, as both work about the origin. For a line
    // from (0, 0) to (3, 4) the length is 5 and the scale 0.05, so (100, 0) becomes (5, 0) and the
    // rotation takes it to (3, 4).
    m *= agg::trans_affine_scaling(std::sqrt(dx * dx + dy * dy) / 100.0);
    m *= agg::trans_affine_rotation(std::atan2(dy, dx));
    m *= agg::trans_affine_translation(v[0], v[1]);
    g->function = linear_gradient_function();
  }
  // Comes last because gradientTransform acts on the coordinates the gradient was given in, not on
  // the 0 to 100 parameter.
  if (has_transform) m *= agg::trans_affine(gt[0], gt[1], gt[2], gt[3], gt[4], gt[5]);
  m_gradient = g;
  // Expat looks up the handler for each event, so even an empty gradient element gets its end tag
  // delivered to end_gradient_stop, which closes it.
  XML_SetElementHandler(m_parser, start_gradient_stop, end_gradient_stop);
}

void svg_parser::parse_stop(const char** attr) {
  double offset = 0.0;
  // A stop without a colour is opaque black, and one without an offset sits at 0.
  agg::rgba8 colour(0, 0, 0, 255);
  for (uint32_t i = 0; attr[i]; i += 2) {
    const char* name = attr[i];
    const char* value = attr[i + 1];
    if (is(name, "offset")) {
      offset = svg_number(value);
    } else if (is(name, "stop-color")) {
      colour = parse_svg_color(value);
    } else if (is(name, "style")) {
      // With keep_only set the declarations are not passed to parse_attr, which would apply them
      // to the renderer's current attributes. The colour is picked from the buffers instead.
      parse_style(value, true);
      if (is(m_attr_name, "stop-color")) colour = parse_svg_color(m_attr_value);
    }
  }
  if (m_gradient) m_gradient->add_stop(offset, colour);
}

// Reached from the gradient's end tag and from parse when the document breaks off. Clearing the
// pointer means later stops have nothing to write to.
void svg_parser::close_gradient() {
  if (m_gradient) m_gradient->close_stops();
  m_gradient = nullptr;
  XML_SetElementHandler(m_parser, start_element, end_element);
}

// ---- Attributes and styles

bool svg_parser::parse_attr(const char* name, const char* value) {
  if (is(name, "style")) {
    // A "style" declaration inside a style would be read from the buffers
    // it overwrites; it is no declaration of ours.
    if (value != m_attr_value) parse_style(value, false);
  } else if (is(name, "fill")) {
    if (is(value, "none"))
      m_path.fill_none();
    else if (std::strncmp(value, "url", 3) == 0)
      fill_url(value);
    else
      m_path.fill(parse_svg_color(value));
  } else if (is(name, "fill-opacity")) {
    m_path.fill_opacity(svg_number(value));
  } else if (is(name, "stroke")) {
    if (is(value, "none"))
      m_path.stroke_none();
    else
      m_path.stroke(parse_svg_color(value));
  } else if (is(name, "stroke-width")) {
    m_path.stroke_width(svg_number(value));
  } else if (is(name, "stroke-linecap")) {
    // The numbers are those of AGG's line_cap_e, where square is 1 and round is 2. An unknown word
    // keeps the current cap, yet the attribute still counts as handled.
    if (is(value, "butt")) m_path.line_cap(0);
    else if (is(value, "round")) m_path.line_cap(2);
    else if (is(value, "square")) m_path.line_cap(1);
  } else if (is(name, "stroke-linejoin")) {
    // These follow AGG's line_join_e, in which 1 is a second kind of miter; that is why round is 2
    // and bevel 3.
    if (is(value, "miter")) m_path.line_join(0);
    else if (is(value, "round")) m_path.line_join(2);
    else if (is(value, "bevel")) m_path.line_join(3);
  } else if (is(name, "stroke-miterlimit")) {
    m_path.miter_limit(svg_number(value));
  } else if (is(name, "stroke-opacity")) {
    m_path.stroke_opacity(svg_number(value));
  } else if (is(name, "transform")) {
    // The list is combined into the current transform in place, so a group's or an earlier
    // transform stays in effect.
    parse_svg_transform(value, m_path.transform());
  } else if (is(name, "fill-rule")) {
    if (is(value, "evenodd")) m_path.even_odd(true);
    else if (is(value, "nonzero")) m_path.even_odd(false);
  } else {
    // Tells shape_numbers and parse_poly that they may try the name as one of their own.
    return false;
  }
  return true;
}

void svg_parser::fill_url(const char* value) {
  // "url(#" is taken to be the prefix: the id runs from the sixth character
  // up to ")" (or the end); only its first 64 characters make the key.
  char id[65];
  uint32_t n = 0;
  // Shorter values, such as a bare "url", end before the sixth character; reading from value + 5
  // would then start beyond the terminator.
  if (strnlen(value, 5) == 5) {
    for (const char* p = value + 5; *p && *p != ')' && n < 64; ++p) id[n++] = *p;
  }
  id[n] = 0;
  // This is the same lookup by id that parse_gradient makes, so a fill may name a gradient whose
  // element comes later. On null the fill stays as it was.
  gradient_ingredient* g = m_path.gradient(id);
  if (g) m_path.fill_gradient(g);
}

void svg_parser::parse_style(const char* text, bool keep_only) {
  // Emptying both buffers first keeps parse_stop from taking a declaration left by an earlier
  // style when this one has none.
  m_attr_name[0] = 0;
  m_attr_value[0] = 0;
  const char* p = text;
  while (*p) {
    while (*p && (svg_is_space(*p) || *p == ';')) ++p;
    const char* begin = p;
    while (*p && *p != ';') ++p;
    const char* end = p;
    while (end > begin && (svg_is_space(end[-1]) || end[-1] == ';')) --end;
    if (end > begin) parse_name_value(begin, end, keep_only);
    // Steps over the semicolon; at the end of the text p must stay on the terminator for the loop
    // to end.
    if (*p) ++p;
  }
}

// Splits at the first colon and trims both sides of it: "fill : red" gives "fill" and "red".
// Without a colon the whole text is the name and the value is empty. The value's end was already
// trimmed by parse_style.
void svg_parser::parse_name_value(const char* begin, const char* end, bool keep_only) {
  const char* colon = begin;
  while (colon < end && *colon != ':') ++colon;
  const char* name_end = colon;
  while (name_end > begin && (svg_is_space(name_end[-1]) || name_end[-1] == ':')) --name_end;
  const char* value_begin = colon;
  while (value_begin < end && (svg_is_space(*value_begin) || *value_begin == ':')) ++value_begin;
  if (!copy_text(&m_attr_name, &m_attr_name_len, begin, name_end)) return;
  if (!copy_text(&m_attr_value, &m_attr_value_len, value_begin, end)) return;
  // The value is handed over while it lies in m_attr_value, so nothing parse_attr calls may write
  // to that buffer.
  if (!keep_only) parse_attr(m_attr_name, m_attr_value);
}

// The source must not lie inside the buffer, which is freed before the copy when it has to grow.
// The new block is obtained first, so on failure the old one remains, emptied, with its capacity
// unchanged. A name of 200 characters against a capacity of 127 gets 201 bytes and a capacity of
// 200.
bool svg_parser::copy_text(char** buffer, uint32_t* capacity, const char* begin, const char* end) {
  const auto n = static_cast<uint32_t>(end - begin);
  if (n > *capacity) {
    char* bigger = nullptr;
    if (mem_alloc(static_cast<size_t>(n) + 1, &bigger) != kOk) {
      (*buffer)[0] = 0;
      return false;
    }
    mem_free(buffer);
    *buffer = bigger;
    *capacity = n;
  }
  std::memcpy(*buffer, begin, n);
  (*buffer)[n] = 0;
  return true;
}

// ---- Path data

void svg_parser::parse_path_data(const char* d) {
  svg_path_tokenizer& tok = m_tokenizer;
  tok.set_path_str(d);
  // Each round starts with the command's first number already read by next, where it has one; the
  // cases fetch the others with next(cmd).
  while (!m_path.overflowed() && tok.next()) {
    const char cmd = tok.last_command();
    const bool rel = cmd >= 'a' && cmd <= 'z';
    switch (cmd) {
      case 'M':
      case 'm': {
        // At most one next call stands in an argument list. C++ does not fix the order in which
        // arguments are evaluated, so two of them could swap x and y; the earlier numbers
        // therefore go into locals first.
        const double x = tok.last_number();
        m_path.move_to(x, tok.next(cmd), rel);
        break;
      }
      case 'L':
      case 'l': {
        const double x = tok.last_number();
        m_path.line_to(x, tok.next(cmd), rel);
        break;
      }
      case 'H':
      case 'h':
        m_path.hline_to(tok.last_number(), rel);
        break;
      case 'V':
      case 'v':
        m_path.vline_to(tok.last_number(), rel);
        break;
      case 'Q':
      case 'q': {
        const double x1 = tok.last_number();
        const double y1 = tok.next(cmd);
        const double x = tok.next(cmd);
        m_path.curve3(x1, y1, x, tok.next(cmd), rel);
        break;
      }
      case 'T':
      case 't': {
        const double x = tok.last_number();
        // Only the end point is given, so the renderer has to supply the control point itself.
        m_path.curve3(x, tok.next(cmd), rel);
        break;
      }
      case 'C':
      case 'c': {
        const double x1 = tok.last_number();
        const double y1 = tok.next(cmd);
        const double x2 = tok.next(cmd);
        const double y2 = tok.next(cmd);
        const double x = tok.next(cmd);
        m_path.curve4(x1, y1, x2, y2, x, tok.next(cmd), rel);
        break;
      }
      case 'S':
      case 's': {
        const double x2 = tok.last_number();
        const double y2 = tok.next(cmd);
        const double x = tok.next(cmd);
        // As with T, the first control point is left to the renderer; x2, y2 is the second one.
        m_path.curve4(x2, y2, x, tok.next(cmd), rel);
        break;
      }
      case 'Z':
      case 'z':
        // Closing takes no numbers, so last_number is not consulted.
        m_path.close_subpath();
        break;
      default:
        // Arcs and every other command end the path's data; what was read stays.
        return;
    }
  }
}

}  // namespace zcore
