#pragma once
// The renderer context of one map view: the bound GGfx, the map-data
// manager it draws from, the view (GMapView), the layer registry with the
// draw-order list of the current map type, the per-level lists of visible
// QNodes of a frame and the icon table. Every render layer gets it as its
// first argument. One thread uses a renderer; one draw runs at a time per
// process.
//
// Layer ids: bits 14-15 the table (0 map-data layers by type code 1..119,
// 1 special layers by variant 0..3, 2 the embedded background 0, labels 1
// and debug slot 2); bits 0-7 the index; bits 8-11 pass flags, ignored by
// lookups and handed to the layers' drawing.
#include <array>
#include <cstdint>
#include <memory>

#include "common/containers/GVector.h"
#include "common/core/Status.h"
#include "common/threads/Mutex.h"
#include "mapdata/areas/GGeoArea.h"
#include "render/RenderTables.h"
#include "render/image/GIconCache.h"
#include "render/layers/GRenderLayer_bg.h"
#include "render/layers/GRenderLayer_labels.h"
#include "render/selection/SelectionRecord.h"
#include "render/view/ViewAnimation.h"
#include "render/layers/roads/RoadFrame.h"
#include "render/view/GMapView.h"

namespace zcore {

class GGfx;
class GMapDataManager;
class GRenderLayer;
class GSelArea;

class GMapRenderer : public GMapView {
 public:
  static constexpr uint32_t kDataLayers = 120;
  static constexpr uint32_t kSpecialLayers = 4;
  static constexpr uint32_t kQNodeLevels = 16;
  static constexpr uint16_t kInitialDisplayFlags = 0x31;
  static constexpr uint16_t kNightFlag = 64;
  static constexpr uint8_t kInitialLevelRange = 0x33;
  static constexpr uint8_t kAbsentLevel = 255;
  static constexpr Status kPassRunning = 7;
  static constexpr uint32_t kLabelGridRows = 16;

  GMapRenderer();
  ~GMapRenderer() override;
  GMapRenderer(const GMapRenderer&) = delete;
  GMapRenderer& operator=(const GMapRenderer&) = delete;

  // Stores the manager, builds the scale table, sets the level ranges to
  // 0x33, builds the render globals when they are missing, binds the GGfx
  // (a failure releases the graphics resources and is the result),
  // allocates the point buffer (0x40000001) and installs the draw order of
  // the current map type. The ranges are then stale for every renderer.
  Status init(GGfx* gfx, GMapDataManager* manager);
  // Binds a new or resized GGfx (anchor rules of GMapView::bind_viewport);
  // the first binding makes the icon table. 0.
  Status set_gfx(GGfx* gfx);
  // Unbinds the GGfx, frees the point buffer, deletes the debug slot's
  // layer, the icon table and the visible area.
  void release_gfx_resources();
  GGfx* gfx() const { return m_gfx; }
  GMapDataManager* manager() const { return m_manager; }

  // Layer registry.
  GRenderLayer* get_layer(uint16_t id) const;
  // Map-data table: replaces (and deletes) the slot's layer; special table:
  // deletes the previous layer only when it was owned, then stores the
  // layer with its owned bit; 0x8002 stores the debug slot. 0.
  Status set_layer(uint16_t id, GRenderLayer* layer, bool owned);
  // Creates the missing layers of the list, applies the zoom masks and
  // makes it current: the bytes consumed, end marker included.
  uint32_t apply_draw_order(const uint16_t* list);
  // The bytes consumed (4 per pair and 4 for the end marker).
  uint32_t apply_zoom_masks(const ZoomMaskPair* pairs);
  // set_param of each record whose layer exists; the first non-zero result.
  Status apply_layer_params(const ColourRecord* records);
  const uint16_t* draw_order() const { return m_draw_order; }

  // Renderer map type of an API map type: 2, 3, 4 give 1, 2, 3; others 0.
  static uint32_t map_type_of_api(int32_t api_type);
  void set_map_type(uint32_t type);
  uint32_t map_type() const { return m_map_type; }
  void set_night_colors(bool night);
  uint16_t display_flags() const { return m_display_flags; }
  void set_display_flags(uint16_t flags) { m_display_flags = flags; }

  // QNode level of a map-data layer's package; 255: absent, not drawn.
  uint8_t data_level_of(uint32_t code) const;
  void compute_level_ranges();
  // (highest << 4) | lowest data level of the layers visible at zoom z.
  uint8_t level_range(uint32_t z) const { return m_level_ranges[z & 15]; }

  // Icons (the icon table's rules; null before the first binding).
  int32_t get_icon_size() const { return GIconCache::get_icon_size(m_zoom); }
  uint8_t* get_svg_icon(const void* document, uint32_t length, int32_t width, int32_t height);
  GIconCache* icon_cache() const { return m_icons.get(); }
  // The SVG document of a road shield (country, shape) and its size: from
  // the icon table's label entry, else read from the resources (a miss of
  // another country than 245 sets the table's sweep flag) and kept there.
  // Null, size 0, when the pair has no image or the item is no complete SVG
  // document.
  uint8_t* get_shield_image(uint32_t country, uint32_t shape, uint32_t* size);

  // Projection: set_scale with the current resolution, then the callbacks.
  void refresh_projection();
  void install_projection() { GMapView::install_projection(m_bg.sky_height(m_height)); }
  // A map point through callback 5 with margins 12 and 12 (refreshing the
  // projection first when asked): its visibility and pixel.
  bool geo_to_pixel(const PackedGeoCoordinate& point, bool refresh, GfxPoint* out);
  // n points through callback 3 after a refresh; out receives the n
  // projected points. Callback 3's result.
  bool geo_to_pixels(const PackedGeoCoordinate* points, uint32_t n, GfxPoint* out);

  // Frame pass.
  // The visible QNodes per level: 0, 0x48000002 when a node was not yet
  // available, 7 when a pass is already running.
  Status collect_visible_qnodes();
  // One frame: pass 0 every layer, 1 the bitmap layers and 0x8000, 2 the
  // rest. 0.
  Status draw_layers(uint32_t pass);
  Status draw() { return draw_layers(0); }

  uint16_t qnode_zoom_level() const { return m_zoom; }
  const GGeoArea* visible_area() const { return m_visible_area.get(); }
  // The list of a level inside the current range, null outside.
  const GVector<uint32_t>* qnodes_of_level(uint32_t level) const;
  const GVector<uint32_t>& missing_qnodes() const { return m_missing; }
  bool changed() const { return m_changed; }
  void set_changed(bool changed) { m_changed = changed; }

  GRenderLayer_bg& background() { return m_bg; }
  GRenderLayer_labels& labels() { return m_labels; }
  // One bit per 64 x 64 pixel cell, 16 rows of 32.
  uint32_t* label_grid() { return m_label_grid; }
  void clear_label_grid();

  // View changes and animations (GMapRendererMotion.cpp), on the clock
  // seam's 32-bit millisecond ticks.
  // Sets at once what is given (centre null, scale 0, orientation -1 and
  // tilt -1 leave it) and marks the view changed.
  void set_view(const PackedGeoCoordinate* centre, uint32_t scale, int32_t orientation, int32_t tilt);
  // Mode 0: smooth, with an arc out and back in on long moves; 1: smooth,
  // but a jump when farther than four half-diagonals; 2: at once. Nothing
  // while no GGfx is bound.
  void start_transition(uint32_t mode, const PackedGeoCoordinate* target, uint32_t scale, int32_t orientation,
                        bool slow, bool keep_centre);
  void animate_orientation(int32_t angle);
  // Tilt -1: the default perspective.
  void set_perspective(int32_t tilt, bool animate);
  // One step of the transition, then the rotation, then the tilt.
  void animation_tick();
  bool animating() const { return m_motion.running(); }
  const ViewAnimation& motion() const { return m_motion; }

  // Frame loop. One animation step when the view did not change since the
  // last frame, the online source's refresh, the changed flag cleared,
  // then draw.
  Status render_frame();
  // The changed flag (false without a bound GGfx), after one animation
  // step when one runs or the online source has news (transfers completed
  // since the renderer last looked, which mark the view changed).
  bool is_invalidated(bool* animating);

  // Selection (GMapRendererSelection.cpp): empties the results, runs the
  // QNode pass and hit-tests the visible layers of the draw order (only
  // those named by ids when ids is given) in list order. 0.
  Status select_objects(const GSelArea& area, const uint16_t* ids, uint32_t id_count);
  const GVector<SelectionRecord>& selection() const { return m_selection; }
  // Layers append their hits here.
  GVector<SelectionRecord>& selection_results() { return m_selection; }
  // Appends a hit: its map position is the object's point when given,
  // else the map point under the area's centre. 0, or 0x40000001 when the
  // record cannot be stored.
  Status add_selection(SelectionRecord record, const PackedGeoCoordinate* position, const GSelArea& area);
  // Road drawing (GMapRendererRoads.cpp).
  // Cuts a map polyline into its visible pieces and draws each with the
  // GGfx's draw_aa_polyline in the colour; width -1 is the automatic width.
  void draw_polyline(const PackedGeoCoordinate* points, uint32_t n, uint32_t colour, int32_t width);
  // The QNode zoom level times 4 / 3, within 4 to 16.
  static int32_t automatic_line_width(uint32_t zoom);
  // The road widths, font sizes and street table of the frame being drawn
  // (set by prepare_road_tables, emptied at the frame's end).
  RoadFrame& road_frame() { return m_road_frame; }
  const RoadFrame& road_frame() const { return m_road_frame; }
  // Per-class road widths and name font sizes of the current view and map
  // type, and a new street table; false when the table cannot be made.
  bool prepare_road_tables();

 private:
  static constexpr uint16_t kTableMaskAll = 0xC000;

  void ensure_level_ranges();
  void draw_entry(uint16_t id, uint32_t pass);
  void end_frame();
  void empty_lists();
  // Whether the online source completed transfers since the last look.
  bool online_news();

  GGfx* m_gfx = nullptr;
  GMapDataManager* m_manager = nullptr;
  Mutex m_mutex;  // guards m_busy
  GRenderLayer_bg m_bg;
  GRenderLayer_labels m_labels;
  GRenderLayer* m_data_layers[kDataLayers] = {};
  GRenderLayer* m_special[kSpecialLayers] = {};
  uint8_t m_special_owned = 0;
  GRenderLayer* m_debug = nullptr;
  const uint16_t* m_draw_order = nullptr;
  uint16_t m_display_flags = kInitialDisplayFlags;
  uint32_t m_map_type = 0;
  uint8_t m_level_ranges[kQNodeLevels];
  uint32_t m_ranges_generation = 0;  // 0: never computed
  uint16_t m_zoom = 0;
  std::unique_ptr<GGeoArea> m_visible_area;
  std::array<GVector<uint32_t>, kQNodeLevels> m_lists;
  uint32_t m_list_lo = 0;
  uint32_t m_list_count = 0;
  GVector<uint32_t> m_missing;
  std::unique_ptr<GIconCache> m_icons;
  uint32_t m_label_grid[kLabelGridRows] = {};
  bool m_changed = false;
  bool m_busy = false;
  ViewAnimation m_motion;
  uint32_t m_seen_transfers = 0;  // the online source's count at the last look
  GVector<SelectionRecord> m_selection;
  RoadFrame m_road_frame;
};

}  // namespace zcore
