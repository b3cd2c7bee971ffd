#pragma once
// Reads an SVG document held in memory into an svg_path_renderer: a small,
// tolerant reader of the subset of SVG that the engine's icons use (paths,
// basic shapes, groups, styles, colours, transforms, linear and radial
// gradients). Expat tokenises the XML; everything above it is here.
// Elements, attributes and style names outside that subset are skipped.
//
// The bytes are untrusted: entity declarations are refused (so nothing can
// expand), elements nest at most kMaxDepth deep, and the renderer's limits
// on vertices, paths and gradients end the reading.
#include <expat.h>

#include <agg_color_rgba.h>

#include <cstdint>

#include "render/svg/svg_path_tokenizer.h"

namespace zcore {

class svg_path_renderer;
struct gradient_ingredient;

class svg_parser {
 public:
  // Results of parse.
  static constexpr int32_t kParsed = 0;
  static constexpr int32_t kNoParser = -1;
  // An XML error; what was read before it stays in the renderer.
  static constexpr int32_t kXmlError = -2;
  // The document declares entities, nests too deep, is longer than Expat
  // takes in one call, exceeds the renderer's limits or the heap ran out;
  // what was read before stays in the renderer.
  static constexpr int32_t kRefused = -3;

  static constexpr uint32_t kMaxDepth = 1024;
  static constexpr uint32_t kTitleCapacity = 255;

  explicit svg_parser(svg_path_renderer& path);
  ~svg_parser();
  svg_parser(const svg_parser&) = delete;
  svg_parser& operator=(const svg_parser&) = delete;

  // Reads the whole document (it need not end with a NUL) in one Expat call
  // marked final.
  int32_t parse(const void* data, uint32_t length);

  // At most 255 characters; after a successful parse every character below
  // 32 is a space.
  const char* title() const { return m_title; }

 private:
  static void XMLCALL start_element(void* data, const XML_Char* el, const XML_Char** attr);
  static void XMLCALL end_element(void* data, const XML_Char* el);
  static void XMLCALL start_gradient_stop(void* data, const XML_Char* el, const XML_Char** attr);
  static void XMLCALL end_gradient_stop(void* data, const XML_Char* el);
  static void XMLCALL content(void* data, const XML_Char* s, int len);
  static void XMLCALL entity_declaration(void* data, const XML_Char* name, int parameter_entity,
                                         const XML_Char* value, int value_length, const XML_Char* base,
                                         const XML_Char* system_id, const XML_Char* public_id,
                                         const XML_Char* notation);

  template <class F>
  void guarded(F body);
  void on_start(const char* el, const char** attr);
  void on_end(const char* el);
  void on_stop_start(const char* el, const char** attr);
  void on_stop_end(const char* el);

  void parse_svg(const char** attr);
  void parse_group(const char** attr);
  void parse_path(const char** attr);
  using ShapeNames = const char* const[4];
  // Offers each attribute to the attribute rules, then reads the numbers of
  // those named (a null name reads nothing); missing ones stay as they are.
  void shape_numbers(const char** attr, const ShapeNames& names, double (&values)[4]);
  void parse_rect(const char** attr);
  void parse_line(const char** attr);
  void parse_poly(const char** attr, bool close);
  void parse_circle(const char** attr);
  void parse_ellipse(const char** attr);
  void parse_gradient(const char** attr, bool radial);
  void parse_stop(const char** attr);
  void close_gradient();

  // The attribute rules: true when the name is one of them.
  bool parse_attr(const char* name, const char* value);
  // Cuts a style into declarations and, unless keep_only, applies each
  // through the attribute rules; the last one stays in the name and value
  // buffers.
  void parse_style(const char* text, bool keep_only);
  void parse_name_value(const char* begin, const char* end, bool keep_only);
  void parse_path_data(const char* d);
  void fill_url(const char* value);
  // Copies [begin, end) into a buffer, growing it to exactly that length
  // when it is too small; false when the heap refuses.
  static bool copy_text(char** buffer, uint32_t* capacity, const char* begin, const char* end);

  // Ends the reading with a result code (the first one given wins).
  void stop(int32_t code);
  // Stops when the renderer refused an addition.
  void check_limits();

  svg_path_renderer& m_path;
  svg_path_tokenizer m_tokenizer;
  XML_Parser m_parser = nullptr;
  gradient_ingredient* m_gradient = nullptr;  // the gradient whose stops are being read
  char m_title[kTitleCapacity + 1] = {};
  uint32_t m_title_len = 0;
  bool m_title_flag = false;
  bool m_path_flag = false;
  char* m_attr_name = nullptr;
  uint32_t m_attr_name_len = 0;  // capacity, without the terminator
  char* m_attr_value = nullptr;
  uint32_t m_attr_value_len = 0;
  uint32_t m_depth = 0;
  int32_t m_stop_code = 0;
};

}  // namespace zcore
