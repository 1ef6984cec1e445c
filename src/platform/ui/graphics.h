#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/ui/geometry.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace platform {

// A colour as red, green, blue and alpha, each 0 to 1.
struct Color {
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 0;
  bool operator==(const Color&) const = default;

  static Color rgba(double r, double g, double b, double a = 1.0) { return {r, g, b, a}; }
  static Color clear() { return {0, 0, 0, 0}; }
  static Color black() { return {0, 0, 0, 1}; }
  static Color white() { return {1, 1, 1, 1}; }
  static Color gray() { return {0.5, 0.5, 0.5, 1}; }
  static Color lightGray() { return {2.0 / 3, 2.0 / 3, 2.0 / 3, 1}; }
  static Color darkGray() { return {1.0 / 3, 1.0 / 3, 1.0 / 3, 1}; }
  static Color redColor() { return {1, 0, 0, 1}; }
  static Color greenColor() { return {0, 1, 0, 1}; }
  static Color blueColor() { return {0, 0, 1, 1}; }
  // "#rrggbb" or "#rrggbbaa"; black for anything else.
  static Color fromHex(const std::string& hex);
  Color withAlpha(double a) const { return {red, green, blue, a}; }
  bool isClear() const { return alpha <= 0; }
};
std::ostream& operator<<(std::ostream& os, const Color& c);
// The contrast of two opaque colours as the accessibility guidelines measure it: 1 (the same) to
// 21 (black on white); texts read from 4.5.
double contrastRatio(const Color& a, const Color& b);

// A font: the system font, its bold face, or a named family. The system font, "Arial" and
// "Helvetica" are drawn with Liberation Sans, which has their metrics; Chinese falls back to
// WenQuanYi Micro Hei in every family. Sizes are in points.
struct Font {
  std::string family = "System";
  double size = 17;
  bool bold = false;
  bool operator==(const Font&) const = default;

  static Font system(double size) { return {"System", size, false}; }
  static Font boldSystem(double size) { return {"System", size, true}; }
  static Font named(const std::string& family, double size) { return {family, size, false}; }
  // The installed family that draws this font.
  std::string drawingFamily() const;
};
std::ostream& operator<<(std::ostream& os, const Font& f);

enum class TextAlignment { Left, Center, Right };
enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

// The size that `text` takes in `font` when laid out within `within` (a width of 0 means no
// limit), wrapping as `mode` says, with at most `lines` lines (0 = no limit). Sizes are rounded
// up to whole points. "Size to fit" and "measured within 320 x 32 points" both use this.
Size measureText(const std::string& text, const Font& font, Size within,
                 LineBreakMode mode = LineBreakMode::WordWrap, int lines = 0);
// The same measurement always through a full text layout; measureText takes a shorter way for
// plain one-line text with the same result.
Size measureTextLaidOut(const std::string& text, const Font& font, Size within,
                        LineBreakMode mode = LineBreakMode::WordWrap, int lines = 0);

// A picture: pixels and a scale (pixels per point). Immutable once made.
class Image {
 public:
  // A picture of resources/images/; "name@2x.png" is preferred when it exists. Nothing (and one
  // log line) when the picture does not exist or cannot be read.
  static std::shared_ptr<Image> named(const std::string& name);
  // Reads a PNG file at scale 1; nothing when it cannot be read.
  static std::shared_ptr<Image> fromPngFile(const std::string& path, double scale = 1.0);
  // A picture of `size` points at `scale`, drawn by `draw` on a transparent canvas.
  static std::shared_ptr<Image> draw(Size size, double scale,
                                     const std::function<void(class GraphicsContext&)>& draw);
  // Takes ownership of an image surface (cairo ARGB32).
  Image(cairo_surface_t* surface, double scale, std::string name = "");
  ~Image();
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  // The name it was loaded by ("" for a drawn picture).
  const std::string& name() const { return name_; }
  Size size() const;  // points
  double scale() const { return scale_; }
  int pixelWidth() const;
  int pixelHeight() const;
  // The colour of one pixel (unpremultiplied); clear outside the picture.
  Color pixel(int x, int y) const;
  // True when every pixel is the same colour.
  bool isBlank() const;
  // Writes the picture as PNG; false on failure.
  [[nodiscard]] bool writePng(const std::string& path) const;
  cairo_surface_t* surface() const { return surface_; }

 private:
  cairo_surface_t* surface_;
  double scale_;
  std::string name_;
};
std::ostream& operator<<(std::ostream& os, const Image& image);

// Drawing on a canvas in points (cairo underneath; `native()` for anything more).
class GraphicsContext {
 public:
  explicit GraphicsContext(cairo_t* cr) : cr_(cr) {}
  cairo_t* native() const { return cr_; }

  void save();
  void restore();
  void translate(double dx, double dy);
  // What is drawn between the two is laid over the canvas with `alpha`.
  void beginTransparencyLayer(double alpha);
  void endTransparencyLayer();
  void clipTo(const Rect& r);
  void clipToRoundedRect(const Rect& r, double radius);

  void setColor(const Color& c);
  void setLineWidth(double w);
  void fillRect(const Rect& r, const Color& c);
  void strokeRect(const Rect& r, const Color& c, double width);
  void fillRoundedRect(const Rect& r, double radius, const Color& c);
  void strokeRoundedRect(const Rect& r, double radius, const Color& c, double width);
  void fillEllipse(const Rect& r, const Color& c);
  void strokeEllipse(const Rect& r, const Color& c, double width);
  // Path building; fill() and stroke() use the colour and line width set last.
  void moveTo(Point p);
  void lineTo(Point p);
  void arc(Point centre, double radius, double fromRadians, double toRadians);
  void closePath();
  void fill();
  void stroke();
  // Draws the picture scaled into `r`.
  void drawImage(const Image& image, const Rect& r);
  // Draws `text` inside `r`, wrapped and aligned, centred vertically when `centreVertically`.
  void drawText(const std::string& text, const Font& font, const Color& color, const Rect& r,
                TextAlignment alignment = TextAlignment::Left,
                LineBreakMode mode = LineBreakMode::TruncateTail, int lines = 1,
                bool centreVertically = true);

 private:
  cairo_t* cr_;
  std::vector<double> layers_;
};

}  // namespace platform
