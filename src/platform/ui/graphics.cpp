/*
 * Implements colours, fonts, text measuring and drawing, bitmap images and a drawing context on
 * Cairo and Pango. Text goes through makeLayout, which turns a font, a width, a break mode and a
 * line limit into a Pango layout. measureText first tries PlainTextMeasure's single-shaping
 * shortcut for one line of ASCII; otherwise it measures such a layout on a shared 1x1 context,
 * while drawText shows the same kind of layout on the context being drawn. Image owns an ARGB32
 * surface whose pixel size is its point size times its scale; named() loads and caches pictures
 * from the resource folder, and draw() renders a callback into a new image. GraphicsContext
 * forwards drawing to its cairo_t and keeps a stack of alphas for transparency layers.
 */
#include "platform/ui/graphics.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>

#include "platform/foundation/log.h"
#include "platform/foundation/text_tables.h"
#include "platform/foundation/text_values.h"
#include "platform/ui/resources.h"

namespace platform {

Color Color::fromHex(const std::string& hex) {
  std::string h = hex;
  if (!h.empty() && h[0] == '#') h = h.substr(1);
  // Only six or eight hex digits after at most one leading '#' are accepted; any other input gives
  // black. For example, "#FF8000" gives red 1, green 128/255 (about 0.502), blue 0 and alpha 1.
  if (h.size() != 6 && h.size() != 8) return black();
  for (char c : h)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return black();
  auto byte = [&](size_t i) { return std::stoi(h.substr(i, 2), nullptr, 16) / 255.0; };
  return {byte(0), byte(2), byte(4), h.size() == 8 ? byte(6) : 1.0};
}

std::ostream& operator<<(std::ostream& os, const Color& c) {
  // Each channel is rounded to three decimals, so tiny float differences print the same.
  return os << "rgba(" << formatNumber(std::round(c.red * 1000) / 1000) << ", "
            << formatNumber(std::round(c.green * 1000) / 1000) << ", "
            << formatNumber(std::round(c.blue * 1000) / 1000) << ", "
            << formatNumber(std::round(c.alpha * 1000) / 1000) << ")";
}

// Linearises each sRGB channel, weights the channels into relative luminance, and divides the
// lighter by the darker, each plus 0.05. White on black gives 1.05 / 0.05 = 21, and equal colours
// give 1.
double contrastRatio(const Color& a, const Color& b) {
  auto luminance = [](const Color& c) {
    auto linear = [](double v) {
      return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.red) + 0.7152 * linear(c.green) + 0.0722 * linear(c.blue);
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::string Font::drawingFamily() const {
  // A phone's system font has Helvetica's widths; Liberation Sans has the same metrics.
  if (family == "System" || family.empty() || family == "Arial" || family == "Helvetica")
    return "Liberation Sans";
  return family;
}

std::ostream& operator<<(std::ostream& os, const Font& f) {
  return os << (f.bold ? "bold " : "") << f.family << " " << formatNumber(f.size);
}

namespace {

// Drawn where the face asked for has no glyph, as the phone draws Chinese in any font.
constexpr const char* kChineseFallback = "WenQuanYi Micro Hei";

// Pango layouts share these settings so that measuring and drawing agree at every scale.
void configureContext(PangoContext* ctx) {
  // With metric hinting off, glyph advances are not snapped to device pixels, so a width measured
  // on the 1x1 context matches the width drawn on a scaled surface.
  cairo_font_options_t* opts = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(opts, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(opts, CAIRO_HINT_STYLE_NONE);
  pango_cairo_context_set_font_options(ctx, opts);
  cairo_font_options_destroy(opts);
}

struct LayoutDeleter {
  // Releases the layout's reference when a LayoutPtr goes out of scope.
  void operator()(PangoLayout* l) const { g_object_unref(l); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, LayoutDeleter>;

LayoutPtr makeLayout(cairo_t* cr, const std::string& text, const Font& font, double width,
                     LineBreakMode mode, int lines, TextAlignment alignment) {
  LayoutPtr layout(pango_cairo_create_layout(cr));
  configureContext(pango_layout_get_context(layout.get()));
  // The layout must be told its context changed, or it keeps the settings it was created with.
  pango_layout_context_changed(layout.get());
  PangoFontDescription* desc = pango_font_description_new();
  // The fallback is appended as a second family in Pango's comma-separated list.
  std::string families = font.drawingFamily() + "," + kChineseFallback;
  pango_font_description_set_family(desc, families.c_str());
  pango_font_description_set_weight(desc, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  // Sizes below 1 are raised to 1, and the size is given in Pango units.
  pango_font_description_set_absolute_size(desc, std::max(1.0, font.size) * PANGO_SCALE);
  pango_layout_set_font_description(layout.get(), desc);
  pango_font_description_free(desc);
  pango_layout_set_text(layout.get(), text.c_str(), static_cast<int>(text.size()));
  // A phone breaks a word that does not fit without adding a hyphen.
  PangoAttrList* attributes = pango_attr_list_new();
  pango_attr_list_insert(attributes, pango_attr_insert_hyphens_new(FALSE));
  pango_layout_set_attributes(layout.get(), attributes);
  pango_attr_list_unref(attributes);
  // With no positive width the layout neither wraps nor ellipsizes and stays left aligned, each
  // paragraph being a single unbounded line.
  if (width > 0) {
    pango_layout_set_width(layout.get(), static_cast<int>(width * PANGO_SCALE));
    switch (mode) {
      case LineBreakMode::WordWrap:
        pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
        break;
      case LineBreakMode::CharWrap:
        pango_layout_set_wrap(layout.get(), PANGO_WRAP_CHAR);
        break;
      case LineBreakMode::Clip:
        // Clip wraps like WordWrap; it differs only in being kept out of the ellipsis and the
        // truncation below.
        pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
        break;
      case LineBreakMode::TruncateHead:
        pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_START);
        break;
      case LineBreakMode::TruncateMiddle:
        pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_MIDDLE);
        break;
      case LineBreakMode::TruncateTail:
        pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_END);
        break;
    }
    if (lines > 0) {
      // A wrapping mode given a line limit gets a tail ellipsis at the last allowed line, except
      // Clip.
      if (pango_layout_get_ellipsize(layout.get()) == PANGO_ELLIPSIZE_NONE &&
          mode != LineBreakMode::Clip)
        pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_END);
      pango_layout_set_height(layout.get(), -lines);
      // That bounds each paragraph; the label's lines are bounded in all: what lies beyond them
      // is left out.
      if (mode != LineBreakMode::Clip && pango_layout_get_line_count(layout.get()) > lines) {
        const int end = pango_layout_get_line_readonly(layout.get(), lines)->start_index;
        std::string_view kept(text.data(), static_cast<size_t>(end));
        while (!kept.empty() && (kept.back() == '\n' || kept.back() == '\r')) kept.remove_suffix(1);
        pango_layout_set_text(layout.get(), kept.data(), static_cast<int>(kept.size()));
      }
    }
    // Alignment is only set when there is a width to align within.
    pango_layout_set_alignment(layout.get(), alignment == TextAlignment::Center ? PANGO_ALIGN_CENTER
                                             : alignment == TextAlignment::Right
                                                 ? PANGO_ALIGN_RIGHT
                                                 : PANGO_ALIGN_LEFT);
  }
  return layout;
}

cairo_t* measuringContext() {
  // One surface and context, made on the first call and kept for the process, serve every
  // measurement.
  static cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  static cairo_t* cr = cairo_create(surface);
  return cr;
}

// Height of the first `lines` lines of a layout (all when 0).
double linesHeight(PangoLayout* layout, int lines) {
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  // With no limit, or no more lines than the limit, the whole logical height is used.
  if (lines <= 0 || pango_layout_get_line_count(layout) <= lines)
    return logical.height / double(PANGO_SCALE);
  PangoLayoutIter* iter = pango_layout_get_iter(layout);
  double bottom = 0;
  int n = 0;
  do {
    int y0, y1;
    pango_layout_iter_get_line_yrange(iter, &y0, &y1);
    bottom = y1 / double(PANGO_SCALE);
  } while (++n < lines && pango_layout_iter_next_line(iter));
  pango_layout_iter_free(iter);
  return bottom;
}

Size fitWithin(double w, double h, Size within) {
  if (within.width > 0) w = std::min(w, within.width);
  if (within.height > 0) h = std::min(h, within.height);
  // Sizes round up to whole points; subtracting 1e-9 keeps a float error such as 20.0000000001 at
  // 20 instead of 21. A width of 12.3 becomes 13.
  return {std::ceil(w - 1e-9), std::ceil(h - 1e-9)};
}

// Plain text (printable ASCII) on one line is measured by shaping it as the one item a layout
// would make of it, with the face and script the layout would pick, and rounded positions as
// the layout rounds them: the same width to the unit, without itemizing and line breaking,
// which cost several times the shaping. Anything else goes through a layout.
class PlainTextMeasure {
 public:
  static PlainTextMeasure& shared() {
    static PlainTextMeasure measure;
    return measure;
  }
  ~PlainTextMeasure() {
    // Releases the font references taken in findFace, then the shared glyph buffer.
    for (auto& [key, face] : faces_)
      for (Run* run : {&face.latin, &face.common})
        if (run->analysis.font) g_object_unref(run->analysis.font);
    pango_glyph_string_free(glyphs_);
  }

  // The size in Pango units of plain text on one line, or nothing when the text is not plain
  // or the face lacks one of its glyphs.
  std::optional<std::pair<int, int>> size(const std::string& text, const Font& font) {
    bool letter = false;
    for (char c : text) {
      // Any byte outside printable ASCII, such as a newline or any UTF-8 multibyte sequence,
      // rejects the text whether char is signed or not.
      if (c < 0x20 || c > 0x7e) return std::nullopt;
      letter = letter || std::isalpha(static_cast<unsigned char>(c));
    }
    const Run& run = letter ? faceFor(font).latin : faceFor(font).common;
    if (!run.analysis.font) return std::nullopt;
    for (char c : text)
      if (!run.hasGlyph[static_cast<unsigned char>(c) - 0x20]) return std::nullopt;
    const int length = static_cast<int>(text.size());
    // glyphs_ is overwritten on each call. Rounded positions match what a layout gives, so the
    // width agrees to the Pango unit.
    pango_shape_with_flags(text.c_str(), length, text.c_str(), length, &run.analysis, glyphs_,
                           PANGO_SHAPE_ROUND_POSITIONS);
    // Both values are in Pango units; the height is the sample line's height, whatever the text.
    return std::pair{pango_glyph_string_get_width(glyphs_), run.lineHeight};
  }

 private:
  // What a layout makes of plain text of one script: the item's analysis (its face among them),
  // which characters that face has, and the height of its line.
  struct Run {
    PangoAnalysis analysis{};
    // One flag per printable ASCII character 0x20 through 0x7e, indexed by the character minus
    // 0x20.
    bool hasGlyph[0x7f - 0x20] = {};
    int lineHeight = 0;
  };
  // Text with a letter is Latin; digits, spaces and punctuation alone are common to all scripts.
  struct Face {
    Run latin;
    Run common;
  };

  PlainTextMeasure() : glyphs_(pango_glyph_string_new()) {}

  Face& faceFor(const Font& font) {
    // Texts come in runs of one font.
    if (last_ && lastFont_ == font) return *last_;
    lastFont_ = font;
    last_ = &findFace(font);
    return *last_;
  }

  Face& findFace(const Font& font) {
    // The key uses the requested family, not drawingFamily(), so faces that draw alike are still
    // cached apart.
    const std::string key = (font.bold ? "b:" : "r:") + formatNumber(font.size) + ":" + font.family;
    auto found = faces_.find(key);
    if (found != faces_.end()) return found->second;
    // The entry is inserted before the samples are tried. A font whose samples fail keeps a null
    // face, and size() then returns nothing for it on every call without retrying.
    Face& face = faces_[key];
    // A layout of a sample makes the run, on a context as every layout's, so with the same font
    // options; a sample that makes anything but one run leaves the short way closed.
    auto runOf = [&](const char* sample, Run& out) {
      auto layout = makeLayout(measuringContext(), sample, font, 0, LineBreakMode::WordWrap, 0,
                               TextAlignment::Left);
      PangoLayoutLine* line = pango_layout_get_line_readonly(layout.get(), 0);
      // A missing line, or more than one run, leaves the Run empty.
      if (!line || !line->runs || line->runs->next) return;
      const PangoAnalysis& made = static_cast<PangoLayoutRun*>(line->runs->data)->item->analysis;
      if (!made.font) return;
      out.analysis = made;
      // extra_attrs belongs to the layout's item, which is freed when the layout goes out of scope
      // at the end of this lambda.
      out.analysis.extra_attrs = nullptr;
      // The extra reference keeps the face alive after the sample layout is freed; the destructor
      // drops it.
      g_object_ref(out.analysis.font);
      PangoRectangle logical;
      pango_layout_get_extents(layout.get(), nullptr, &logical);
      // Kept in Pango units, as size() returns it.
      out.lineHeight = logical.height;
      for (int c = 0x20; c < 0x7f; ++c)
        out.hasGlyph[c - 0x20] = pango_font_has_char(made.font, static_cast<gunichar>(c));
    };
    runOf("x", face.latin);
    runOf("1", face.common);
    return face;
  }

  std::map<std::string, Face> faces_;  // node-based: `last_` stays valid
  Face* last_ = nullptr;
  Font lastFont_;
  PangoGlyphString* glyphs_;
};

}  // namespace

Size measureTextLaidOut(const std::string& text, const Font& font, Size within, LineBreakMode mode,
                        int lines) {
  if (text.empty()) return {0, 0};
  // A within.width of 0 or less gives an unbounded single line per paragraph.
  auto layout =
      makeLayout(measuringContext(), text, font, within.width, mode, lines, TextAlignment::Left);
  PangoRectangle logical;
  pango_layout_get_extents(layout.get(), nullptr, &logical);
  // The height counts only the allowed lines, and both sides are clamped to `within` where it is
  // positive.
  return fitWithin(logical.width / double(PANGO_SCALE), linesHeight(layout.get(), lines), within);
}

Size measureText(const std::string& text, const Font& font, Size within, LineBreakMode mode,
                 int lines) {
  if (text.empty()) return {0, 0};
  // A line that fits is neither wrapped nor shortened, whatever the mode.
  if (auto units = PlainTextMeasure::shared().size(text, font)) {
    const double w = units->first / double(PANGO_SCALE);
    // Text wider than the bound goes to a layout, so it can wrap or be truncated. For example, 80
    // points of text within 60 points is laid out.
    if (within.width <= 0 || w <= within.width)
      return fitWithin(w, units->second / double(PANGO_SCALE), within);
  }
  return measureTextLaidOut(text, font, within, mode, lines);
}

// ---- Image ----

Image::Image(cairo_surface_t* surface, double scale, std::string name)
    : surface_(surface), scale_(scale > 0 ? scale : 1), name_(std::move(name)) {}

Image::~Image() {
  // The Image owns the surface it was given.
  if (surface_) cairo_surface_destroy(surface_);
}

int Image::pixelWidth() const {
  return cairo_image_surface_get_width(surface_);
}
int Image::pixelHeight() const {
  return cairo_image_surface_get_height(surface_);
}
Size Image::size() const {
  // For example, 200 x 100 pixels at scale 2 is 100 x 50 points.
  return {pixelWidth() / scale_, pixelHeight() / scale_};
}

Color Image::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight()) return Color::clear();
  // Flushing writes pending drawing before the raw bytes are read.
  cairo_surface_flush(surface_);
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  int stride = cairo_image_surface_get_stride(surface_);
  // ARGB32 stores each pixel as a native-endian 32-bit word, so alpha is always bits 24 to 31.
  uint32_t v = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
  double a = ((v >> 24) & 0xff) / 255.0;
  if (a <= 0) return Color::clear();
  // Channels are stored premultiplied, so each is divided by alpha and capped at 1. With alpha 128
  // and a stored red of 64, red is about 0.5.
  auto ch = [&](int shift) { return std::min(1.0, ((v >> shift) & 0xff) / 255.0 / a); };
  return {ch(16), ch(8), ch(0), a};
}

bool Image::isBlank() const {
  cairo_surface_flush(surface_);
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  int stride = cairo_image_surface_get_stride(surface_);
  int w = pixelWidth(), h = pixelHeight();
  if (w == 0 || h == 0) return true;
  // Every pixel word must equal the first one; the stride steps past any padding at the end of a
  // row.
  uint32_t first = *reinterpret_cast<const uint32_t*>(data);
  for (int y = 0; y < h; ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
    for (int x = 0; x < w; ++x)
      if (row[x] != first) return false;
  }
  return true;
}

bool Image::writePng(const std::string& path) const {
  return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

std::shared_ptr<Image> Image::fromPngFile(const std::string& path, double scale) {
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  // A failed load still returns a surface that carries the error, so it must be destroyed.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  if (cairo_image_surface_get_format(s) != CAIRO_FORMAT_ARGB32) {
    // Keep one pixel format so pixel() and drawing read every picture the same way.
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(argb);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    s = argb;
  }
  // The name is the file name without its directory.
  return std::make_shared<Image>(s, scale, std::filesystem::path(path).filename().string());
}

std::shared_ptr<Image> Image::named(const std::string& name) {
  // Pictures of the current resource folder; a new folder starts a new cache.
  struct Cache {
    std::string dir;
    std::unordered_map<std::string, std::shared_ptr<Image>> images;
    std::set<std::string> missing;
  };
  static Cache cache;
  if (name.empty()) return nullptr;
  if (cache.dir != resourceDir().native()) {
    cache.dir = resourceDir().native();
    cache.images.clear();
    cache.missing.clear();
  }
  // A name found in the cache returns the shared Image without reading the disk.
  if (auto it = cache.images.find(name); it != cache.images.end()) return it->second;
  // The name must stay inside the pictures folder.
  if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
      name.find("..") != std::string::npos) {
    // Adding the name to `missing` keeps the log to one line per name.
    if (cache.missing.insert(name).second) log("image name refused: " + name);
    return nullptr;
  }
  std::filesystem::path file(name);
  std::string stem = file.stem().string();
  std::string ext = file.has_extension() ? file.extension().string() : ".png";
  std::shared_ptr<Image> image = fromPngFile((imagesDir() / (stem + "@2x" + ext)).string(), 2.0);
  if (!image) image = fromPngFile((imagesDir() / (stem + ext)).string(), 1.0);
  if (!image) {
    // Misses are not cached, so a missing picture is searched for on disk on each call.
    if (cache.missing.insert(name).second) log("image not found: " + name);
    return nullptr;
  }
  // The requested name replaces the file name, so printing shows what was asked for.
  image->name_ = name;
  cache.images[name] = image;
  return image;
}

std::shared_ptr<Image> Image::draw(Size size, double scale,
                                   const std::function<void(GraphicsContext&)>& draw) {
  if (scale <= 0) scale = 1;
  // The pixel size is rounded up and is at least 1. For example, 10.5 x 3 at scale 2 gives 21 x 6
  // pixels.
  int w = std::max(1, static_cast<int>(std::ceil(size.width * scale - 1e-9)));
  int h = std::max(1, static_cast<int>(std::ceil(size.height * scale - 1e-9)));
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  // Scaling the context lets the callback draw in points.
  cairo_scale(cr, scale, scale);
  {
    // The GraphicsContext is scoped so it is gone before its cairo_t is destroyed.
    GraphicsContext g(cr);
    if (draw) draw(g);
  }
  cairo_destroy(cr);
  cairo_surface_flush(s);
  // A drawn image has no name and prints as "drawn".
  return std::make_shared<Image>(s, scale);
}

std::ostream& operator<<(std::ostream& os, const Image& image) {
  return os << "Image(" << (image.name().empty() ? "drawn" : image.name()) << ", " << image.size()
            << " @" << formatNumber(image.scale()) << "x)";
}

// ---- GraphicsContext ----

void GraphicsContext::save() {
  cairo_save(cr_);
}
void GraphicsContext::restore() {
  cairo_restore(cr_);
}
void GraphicsContext::translate(double dx, double dy) {
  cairo_translate(cr_, dx, dy);
}
void GraphicsContext::beginTransparencyLayer(double alpha) {
  // Alphas stack, so nested layers each end with their own alpha.
  layers_.push_back(alpha);
  cairo_push_group(cr_);
}
void GraphicsContext::endTransparencyLayer() {
  // An end call with no open layer does nothing.
  if (layers_.empty()) return;
  double alpha = layers_.back();
  layers_.pop_back();
  cairo_pop_group_to_source(cr_);
  cairo_paint_with_alpha(cr_, alpha);
}

namespace {
void roundedRectPath(cairo_t* cr, const Rect& r, double radius) {
  // The radius is held between 0 and half the shorter side. A 40 x 20 rectangle with radius 15
  // gets radius 10, so its short ends are semicircles.
  radius = std::max(0.0, std::min(radius, std::min(r.width(), r.height()) / 2));
  if (radius <= 0) {
    cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
    return;
  }
  cairo_new_sub_path(cr);
  // Goes clockwise from the top-right corner; cairo joins the arcs with straight edges.
  cairo_arc(cr, r.maxX() - radius, r.minY() + radius, radius, -M_PI / 2, 0);
  cairo_arc(cr, r.maxX() - radius, r.maxY() - radius, radius, 0, M_PI / 2);
  cairo_arc(cr, r.minX() + radius, r.maxY() - radius, radius, M_PI / 2, M_PI);
  cairo_arc(cr, r.minX() + radius, r.minY() + radius, radius, M_PI, 1.5 * M_PI);
  cairo_close_path(cr);
}
void ellipsePath(cairo_t* cr, const Rect& r) {
  // An empty rectangle adds no path, so a following fill or stroke draws nothing.
  if (r.width() <= 0 || r.height() <= 0) return;
  cairo_save(cr);
  cairo_translate(cr, r.midX(), r.midY());
  cairo_scale(cr, r.width() / 2, r.height() / 2);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  // Restoring the matrix keeps the path already added, so the circle stays stretched to the
  // rectangle.
  cairo_restore(cr);
}
}  // namespace

void GraphicsContext::clipTo(const Rect& r) {
  cairo_rectangle(cr_, r.x(), r.y(), r.width(), r.height());
  // The clip intersects the current one and is only undone by restore().
  cairo_clip(cr_);
}
void GraphicsContext::clipToRoundedRect(const Rect& r, double radius) {
  roundedRectPath(cr_, r, radius);
  cairo_clip(cr_);
}
// The colour stays set on the context for the calls that follow.
void GraphicsContext::setColor(const Color& c) {
  cairo_set_source_rgba(cr_, c.red, c.green, c.blue, c.alpha);
}
void GraphicsContext::setLineWidth(double w) {
  cairo_set_line_width(cr_, w);
}
void GraphicsContext::fillRect(const Rect& r, const Color& c) {
  setColor(c);
  cairo_rectangle(cr_, r.x(), r.y(), r.width(), r.height());
  cairo_fill(cr_);
}
void GraphicsContext::strokeRect(const Rect& r, const Color& c, double width) {
  setColor(c);
  cairo_set_line_width(cr_, width);
  // The path is inset by half the line width so the stroke stays inside r. Width 2 on (0,0,10,10)
  // strokes the path (1,1,8,8), covering 0 to 10.
  cairo_rectangle(cr_, r.x() + width / 2, r.y() + width / 2, r.width() - width, r.height() - width);
  cairo_stroke(cr_);
}
void GraphicsContext::fillRoundedRect(const Rect& r, double radius, const Color& c) {
  setColor(c);
  roundedRectPath(cr_, r, radius);
  cairo_fill(cr_);
}
void GraphicsContext::strokeRoundedRect(const Rect& r, double radius, const Color& c,
                                        double width) {
  setColor(c);
  cairo_set_line_width(cr_, width);
  // The radius shrinks by the same half width, so the outer edge of the stroke follows the
  // requested radius.
  roundedRectPath(cr_, r.insetBy(width / 2, width / 2), radius - width / 2);
  cairo_stroke(cr_);
}
void GraphicsContext::fillEllipse(const Rect& r, const Color& c) {
  setColor(c);
  ellipsePath(cr_, r);
  cairo_fill(cr_);
}
void GraphicsContext::strokeEllipse(const Rect& r, const Color& c, double width) {
  setColor(c);
  cairo_set_line_width(cr_, width);
  ellipsePath(cr_, r);
  cairo_stroke(cr_);
}
void GraphicsContext::moveTo(Point p) {
  cairo_move_to(cr_, p.x, p.y);
}
void GraphicsContext::lineTo(Point p) {
  cairo_line_to(cr_, p.x, p.y);
}
void GraphicsContext::arc(Point c, double radius, double a0, double a1) {
  cairo_arc(cr_, c.x, c.y, radius, a0, a1);
}
void GraphicsContext::closePath() {
  cairo_close_path(cr_);
}
void GraphicsContext::fill() {
  cairo_fill(cr_);
}
void GraphicsContext::stroke() {
  cairo_stroke(cr_);
}

void GraphicsContext::drawImage(const Image& image, const Rect& r) {
  if (r.width() <= 0 || r.height() <= 0) return;
  cairo_save(cr_);
  cairo_translate(cr_, r.x(), r.y());
  // The surface's pixels are mapped onto r, whatever the image's scale.
  cairo_scale(cr_, r.width() / image.pixelWidth(), r.height() / image.pixelHeight());
  cairo_set_source_surface(cr_, image.surface(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_GOOD);
  // Padding repeats the edge pixels, so filtering at the border does not blend in transparency.
  cairo_pattern_set_extend(cairo_get_source(cr_), CAIRO_EXTEND_PAD);
  cairo_rectangle(cr_, 0, 0, image.pixelWidth(), image.pixelHeight());
  cairo_fill(cr_);
  cairo_restore(cr_);
}

void GraphicsContext::drawText(const std::string& text, const Font& font, const Color& color,
                               const Rect& r, TextAlignment alignment, LineBreakMode mode,
                               int lines, bool centreVertically) {
  // Nothing is drawn for empty text or a rectangle with no width.
  if (text.empty() || r.width() <= 0) return;
  auto layout = makeLayout(cr_, text, font, r.width(), mode, lines, alignment);
  double h = linesHeight(layout.get(), lines);
  double y = r.y();
  // Centring uses only the allowed lines; text taller than r starts above r.y().
  if (centreVertically) y += (r.height() - h) / 2;
  // The save and restore keep the text colour from changing the context's source.
  cairo_save(cr_);
  setColor(color);
  cairo_move_to(cr_, r.x(), y);
  pango_cairo_show_layout(cr_, layout.get());
  cairo_restore(cr_);
}

}  // namespace platform
