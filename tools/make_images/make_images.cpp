// Draws the client's pictures into resources/images: plain vector drawings, each at 1x
// ("name.png") and 2x ("name@2x.png"). Run by scripts/make_images.sh.
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace {

// A colour with each channel from 0 to 1, the range cairo takes.
struct Rgb {
  double r, g, b;
};
// The accent colour, used for chosen tab items and the ticked checkbox.
const Rgb kAccent{1.0, 119.0 / 255, 0.0};
const Rgb kWhite{1, 1, 1};
// Grey, used for unchosen tab items, outlines and inactive map glyphs.
const Rgb kGray{0.55, 0.55, 0.58};
// Dark grey, used for car outlines and most map button glyphs.
const Rgb kDark{0.2, 0.2, 0.22};

// Set once from the command line in main before any picture is written; every output path is
// outDir + "/" + file.
std::string outDir;

// Sets the source colour with alpha a, which defaults to opaque.
void set(cairo_t* cr, Rgb c, double a = 1) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, a);
}

// Adds a closed rounded rectangle as a new sub-path, so it does not join any current point; the
// four quarter arcs run clockwise on screen, starting at the top right corner, and r must be at
// most half of w and h or the corners overlap.
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
  cairo_close_path(cr);
}

using Drawing = std::function<void(cairo_t*, double w, double h)>;

// Draws w x h points on a surface scale times larger: for 30 x 30 at scale 2 the surface is 60 x
// 60 pixels, and cairo_scale lets the drawing keep working in points.
void writeAt(const std::string& file, double w, double h, double scale, const Drawing& draw) {
  int pw = static_cast<int>(std::lround(w * scale)), ph = static_cast<int>(std::lround(h * scale));
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
  cairo_t* cr = cairo_create(s);
  cairo_scale(cr, scale, scale);
  // Round caps and joins are set before each drawing runs, so every stroke ends round unless the
  // drawing changes this.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  draw(cr, w, h);
  // The context is destroyed before the PNG is written; a failed write is only reported on stderr.
  cairo_destroy(cr);
  std::string path = outDir + "/" + file;
  if (cairo_surface_write_to_png(s, path.c_str()) != CAIRO_STATUS_SUCCESS)
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
  cairo_surface_destroy(s);
}

// name.png at 1x and name@2x.png at 2x.
void picture(const std::string& name, double w, double h, const Drawing& draw) {
  // Both files come from the same drawing, so for the whole-point sizes used here the 2x file has
  // exactly twice the pixels in each direction.
  writeAt(name + ".png", w, h, 1, draw);
  writeAt(name + "@2x.png", w, h, 2, draw);
}

// ---- Glyphs, drawn in a 24 x 24 box at the origin ----

void glyphHome(cairo_t* cr) {
  // A roof as an open polyline, the stroked house body, and a filled door from y 15 to 21.
  cairo_move_to(cr, 3, 12);
  cairo_line_to(cr, 12, 4);
  cairo_line_to(cr, 21, 12);
  cairo_stroke(cr);
  cairo_rectangle(cr, 6, 11, 12, 10);
  cairo_stroke(cr);
  cairo_rectangle(cr, 10.5, 15, 3, 6);
  cairo_fill(cr);
}
void glyphList(cairo_t* cr) {
  for (int i = 0; i < 3; ++i) {
    // Three rows 5.5 apart, at y 7, 12.5 and 18, each a dot at x 5 and a line from x 9 to 20.
    cairo_arc(cr, 5, 7 + i * 5.5, 1.3, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_move_to(cr, 9, 7 + i * 5.5);
    cairo_line_to(cr, 20, 7 + i * 5.5);
    cairo_stroke(cr);
  }
}
void glyphPin(cairo_t* cr) {
  cairo_move_to(cr, 12, 21);
  // Two mirrored Bézier curves, symmetric about x 12, run from the tip at (12, 21) and meet at
  // (12, 3); the filled circle sits in the upper part.
  cairo_curve_to(cr, 4, 12, 5, 3, 12, 3);
  cairo_curve_to(cr, 19, 3, 20, 12, 12, 21);
  cairo_stroke(cr);
  cairo_arc(cr, 12, 9.5, 2.5, 0, 2 * M_PI);
  cairo_fill(cr);
}
void glyphEnvelope(cairo_t* cr) {
  // An envelope outline with its flap drawn as a V down to the middle at y 13.
  cairo_rectangle(cr, 3, 6, 18, 12);
  cairo_stroke(cr);
  cairo_move_to(cr, 3, 6);
  cairo_line_to(cr, 12, 13);
  cairo_line_to(cr, 21, 6);
  cairo_stroke(cr);
}
void glyphCar(cairo_t* cr) {
  // The body is one closed outline whose sides slope in from x 3 to 6 and from 21 to 18; the
  // filled wheels at x 7.5 and 16.5 overlap its bottom edge at y 16.
  cairo_move_to(cr, 3, 16);
  cairo_line_to(cr, 3, 12);
  cairo_line_to(cr, 6, 7);
  cairo_line_to(cr, 18, 7);
  cairo_line_to(cr, 21, 12);
  cairo_line_to(cr, 21, 16);
  cairo_close_path(cr);
  cairo_stroke(cr);
  cairo_arc(cr, 7.5, 17, 2.2, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_arc(cr, 16.5, 17, 2.2, 0, 2 * M_PI);
  cairo_fill(cr);
}
void glyphPerson(cairo_t* cr) {
  // A head circle and a shoulder curve from (4, 21) to (20, 21).
  cairo_arc(cr, 12, 8, 4, 0, 2 * M_PI);
  cairo_stroke(cr);
  cairo_move_to(cr, 4, 21);
  cairo_curve_to(cr, 5, 14, 19, 14, 20, 21);
  cairo_stroke(cr);
}
void glyphClock(cairo_t* cr) {
  cairo_arc(cr, 12, 12, 8.5, 0, 2 * M_PI);
  cairo_stroke(cr);
  // A hand 5 long pointing straight up, and a shorter one about 4.5 long toward the lower right.
  cairo_move_to(cr, 12, 7);
  cairo_line_to(cr, 12, 12);
  cairo_line_to(cr, 16, 14);
  cairo_stroke(cr);
}
void glyphFence(cairo_t* cr) {
  // The outer ring uses dashes of 2.5 on and 2 off; the dash is cleared before the centre dot
  // because cairo keeps it in the context for later strokes.
  double dashes[] = {2.5, 2};
  cairo_set_dash(cr, dashes, 2, 0);
  cairo_arc(cr, 12, 12, 8.5, 0, 2 * M_PI);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
  cairo_arc(cr, 12, 12, 2.5, 0, 2 * M_PI);
  cairo_fill(cr);
}
void glyphGear(cairo_t* cr) {
  for (int i = 0; i < 8; ++i) {
    // Eight spokes 45 degrees apart, each from radius 6 to 9; the loop only builds the path, and
    // one cairo_stroke draws all of them.
    double a = i * M_PI / 4;
    cairo_move_to(cr, 12 + std::cos(a) * 6, 12 + std::sin(a) * 6);
    cairo_line_to(cr, 12 + std::cos(a) * 9, 12 + std::sin(a) * 9);
  }
  cairo_stroke(cr);
  cairo_arc(cr, 12, 12, 6, 0, 2 * M_PI);
  cairo_stroke(cr);
  cairo_arc(cr, 12, 12, 2, 0, 2 * M_PI);
  cairo_fill(cr);
}
void glyphInfo(cairo_t* cr) {
  cairo_arc(cr, 12, 12, 8.5, 0, 2 * M_PI);
  cairo_stroke(cr);
  // The dot sits above the stem, which runs from y 11 to 17.
  cairo_arc(cr, 12, 7.5, 1.4, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_move_to(cr, 12, 11);
  cairo_line_to(cr, 12, 17);
  cairo_stroke(cr);
}
void glyphBell(cairo_t* cr) {
  cairo_move_to(cr, 5, 17);
  cairo_curve_to(cr, 7, 14, 6, 5, 12, 5);
  cairo_curve_to(cr, 18, 5, 17, 14, 19, 17);
  cairo_close_path(cr);
  cairo_stroke(cr);
  // The half circle from 0 to pi, with y pointing down, is the lower half, drawn under the bell at
  // y 19.
  cairo_arc(cr, 12, 19, 2, 0, M_PI);
  cairo_fill(cr);
}
void glyphArrow(cairo_t* cr) {
  // A closed arrowhead from the top right at (20, 4), with its notch at (11.5, 12.5).
  cairo_move_to(cr, 20, 4);
  cairo_line_to(cr, 4, 11);
  cairo_line_to(cr, 11.5, 12.5);
  cairo_line_to(cr, 13, 20);
  cairo_close_path(cr);
  cairo_stroke(cr);
}
void glyphSliders(cairo_t* cr) {
  for (int i = 0; i < 3; ++i) {
    double y = 6 + i * 6;
    cairo_move_to(cr, 4, y);
    cairo_line_to(cr, 20, y);
    cairo_stroke(cr);
    // Three tracks at y 6, 12 and 18; the middle knob is at x 15 and the other two at x 9.
    cairo_arc(cr, i == 1 ? 15 : 9, y, 2.2, 0, 2 * M_PI);
    cairo_fill(cr);
  }
}
void glyphMap(cairo_t* cr) {
  // A folded map of three panels; the two inner fold lines at x 9 and 15 are added after the
  // outline and stroked together.
  cairo_move_to(cr, 3, 6);
  cairo_line_to(cr, 9, 4);
  cairo_line_to(cr, 15, 6);
  cairo_line_to(cr, 21, 4);
  cairo_line_to(cr, 21, 18);
  cairo_line_to(cr, 15, 20);
  cairo_line_to(cr, 9, 18);
  cairo_line_to(cr, 3, 20);
  cairo_close_path(cr);
  cairo_stroke(cr);
  cairo_move_to(cr, 9, 4);
  cairo_line_to(cr, 9, 18);
  cairo_move_to(cr, 15, 6);
  cairo_line_to(cr, 15, 20);
  cairo_stroke(cr);
}
void glyphPower(cairo_t* cr) {
  // The arc leaves out 0.6 radians on each side of straight up, and the line from y 3.5 to 12
  // rises through that gap.
  cairo_arc(cr, 12, 13, 7.5, -M_PI / 2 + 0.6, 1.5 * M_PI - 0.6);
  cairo_stroke(cr);
  cairo_move_to(cr, 12, 3.5);
  cairo_line_to(cr, 12, 12);
  cairo_stroke(cr);
}

// The nearby places.
void glyphParking(cairo_t* cr) {
  // A rounded sign 16 x 18 with corner radius 3, and a letter P whose stem runs from y 17 up to 7
  // and whose bowl curves back to y 12.5.
  roundRect(cr, 4, 3, 16, 18, 3);
  cairo_stroke(cr);
  cairo_move_to(cr, 9.5, 17);
  cairo_line_to(cr, 9.5, 7);
  cairo_line_to(cr, 13, 7);
  cairo_curve_to(cr, 16.5, 7, 16.5, 12.5, 13, 12.5);
  cairo_line_to(cr, 9.5, 12.5);
  cairo_stroke(cr);
}
void glyphBank(cairo_t* cr) {
  // A triangular roof, then four columns from y 11 to 17 that are stroked together with the base
  // line in one cairo_stroke.
  cairo_move_to(cr, 3, 9);
  cairo_line_to(cr, 12, 3.5);
  cairo_line_to(cr, 21, 9);
  cairo_close_path(cr);
  cairo_stroke(cr);
  for (double x : {6.5, 10.5, 13.5, 17.5}) {
    cairo_move_to(cr, x, 11);
    cairo_line_to(cr, x, 17);
  }
  cairo_move_to(cr, 3.5, 20);
  cairo_line_to(cr, 20.5, 20);
  cairo_stroke(cr);
}
void glyphFood(cairo_t* cr) {
  // A fork and a knife.
  for (double x : {5.5, 8.0, 10.5}) {
    cairo_move_to(cr, x, 3);
    cairo_line_to(cr, x, 8);
  }
  // A curve at y 8 joins the three tines into the handle, which runs from y 10.5 to 21; the
  // knife's blade at x 17 curves out to the left.
  cairo_move_to(cr, 5.5, 8);
  cairo_curve_to(cr, 5.5, 11, 10.5, 11, 10.5, 8);
  cairo_move_to(cr, 8, 10.5);
  cairo_line_to(cr, 8, 21);
  cairo_move_to(cr, 17, 21);
  cairo_line_to(cr, 17, 3);
  cairo_curve_to(cr, 13.5, 5, 13.5, 11, 17, 12);
  cairo_stroke(cr);
}
void glyphHotel(cairo_t* cr) {
  // A bed with a pillow.
  cairo_move_to(cr, 3, 6);
  // A line at x 3 forms the left end; the line at y 15 ends in a leg at x 21 down to y 19, and a
  // filled dot at (6.5, 12) sits beside the raised part that starts at x 10.
  cairo_line_to(cr, 3, 19);
  cairo_move_to(cr, 3, 15);
  cairo_line_to(cr, 21, 15);
  cairo_line_to(cr, 21, 19);
  cairo_move_to(cr, 10, 15);
  cairo_line_to(cr, 10, 10.5);
  cairo_line_to(cr, 18.5, 10.5);
  cairo_curve_to(cr, 20, 10.5, 21, 11.5, 21, 13);
  cairo_line_to(cr, 21, 15);
  cairo_stroke(cr);
  cairo_arc(cr, 6.5, 12, 1.8, 0, 2 * M_PI);
  cairo_fill(cr);
}
void glyphFuel(cairo_t* cr) {
  // A fuel pump with its hose.
  roundRect(cr, 4, 4, 10, 17, 1.5);
  cairo_stroke(cr);
  // The pump's window is filled; the hose leaves at y 9 and comes back in at y 14.
  cairo_rectangle(cr, 6.5, 7, 5, 4);
  cairo_fill(cr);
  cairo_move_to(cr, 14, 9);
  cairo_line_to(cr, 17, 9);
  cairo_line_to(cr, 19, 12);
  cairo_line_to(cr, 19, 17.5);
  cairo_curve_to(cr, 19, 19.5, 16.5, 19.5, 16.5, 17.5);
  cairo_line_to(cr, 16.5, 14);
  cairo_line_to(cr, 14, 14);
  cairo_stroke(cr);
}
void glyphHospital(cairo_t* cr) {
  // A cross built as one closed path of 12 corners and filled, with arms 6 wide spanning 4 to 20
  // in both directions.
  cairo_move_to(cr, 9, 4);
  cairo_line_to(cr, 15, 4);
  cairo_line_to(cr, 15, 9);
  cairo_line_to(cr, 20, 9);
  cairo_line_to(cr, 20, 15);
  cairo_line_to(cr, 15, 15);
  cairo_line_to(cr, 15, 20);
  cairo_line_to(cr, 9, 20);
  cairo_line_to(cr, 9, 15);
  cairo_line_to(cr, 4, 15);
  cairo_line_to(cr, 4, 9);
  cairo_line_to(cr, 9, 9);
  cairo_close_path(cr);
  cairo_fill(cr);
}
void glyphBus(cairo_t* cr) {
  // A body 14 x 16 with a filled window, two lamps at y 15, and two legs below it from y 19 to 21.
  roundRect(cr, 5, 3, 14, 16, 2.5);
  cairo_stroke(cr);
  cairo_rectangle(cr, 7, 6, 10, 5);
  cairo_fill(cr);
  cairo_arc(cr, 8.5, 15, 1.3, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_arc(cr, 15.5, 15, 1.3, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_move_to(cr, 7.5, 19);
  cairo_line_to(cr, 7.5, 21);
  cairo_move_to(cr, 16.5, 19);
  cairo_line_to(cr, 16.5, 21);
  cairo_stroke(cr);
}
void glyphCart(cairo_t* cr) {
  // The handle starts at x 2.5, then the basket outline follows; its top edge ends at (6.5, 7.5),
  // close to the handle's slope.
  cairo_move_to(cr, 2.5, 4);
  cairo_line_to(cr, 5.5, 4);
  cairo_line_to(cr, 8, 15);
  cairo_line_to(cr, 18.5, 15);
  cairo_line_to(cr, 20.5, 7.5);
  cairo_line_to(cr, 6.5, 7.5);
  cairo_stroke(cr);
  cairo_arc(cr, 9.5, 19, 1.8, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_arc(cr, 17, 19, 1.8, 0, 2 * M_PI);
  cairo_fill(cr);
}
void glyphStar(cairo_t* cr) {
  for (int i = 0; i < 10; ++i) {
    // Ten points 36 degrees apart alternate between radius 9 and 4; point 0, at -90 degrees, is
    // straight up at (12, 3.5).
    double a = -M_PI / 2 + i * M_PI / 5;
    double r = i % 2 == 0 ? 9 : 4;
    double x = 12 + std::cos(a) * r, y = 12.5 + std::sin(a) * r;
    if (i == 0)
      cairo_move_to(cr, x, y);
    else
      cairo_line_to(cr, x, y);
  }
  cairo_close_path(cr);
  cairo_stroke(cr);
}

using Glyph = void (*)(cairo_t*);

// A glyph scaled into the picture, in one colour.
Drawing glyphPicture(Glyph glyph, Rgb colour, double lineWidth = 1.8) {
  return [=](cairo_t* cr, double w, double h) {
    // k fits the 24-unit glyph box into the smaller side and the translate centres it: for 30 x
    // 30, k is 1.25 with no shift; for 40 x 30, k is 1.25 with a 5-point shift in x.
    double k = std::min(w, h) / 24;
    cairo_translate(cr, (w - 24 * k) / 2, (h - 24 * k) / 2);
    cairo_scale(cr, k, k);
    set(cr, colour);
    // The line width is in glyph units because the scale applies when the glyph strokes, so 1.8 at
    // k 1.25 draws 2.25 points wide.
    cairo_set_line_width(cr, lineWidth);
    glyph(cr);
  };
}

// A filled circle with a white glyph (the home menu).
Drawing circlePicture(Glyph glyph, Rgb colour) {
  return [=](cairo_t* cr, double w, double h) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    // The gradient runs from the colour brightened by 0.15 per channel (capped at 1) at the top to
    // 85 percent of the colour at the bottom; for a red channel of 0.9 that is 1.0 and 0.765.
    cairo_pattern_add_color_stop_rgb(p, 0, std::min(1.0, colour.r + 0.15),
                                     std::min(1.0, colour.g + 0.15),
                                     std::min(1.0, colour.b + 0.15));
    cairo_pattern_add_color_stop_rgb(p, 1, colour.r * 0.85, colour.g * 0.85, colour.b * 0.85);
    // The radius is half the smaller side less 1, leaving a 1-point margin so the disc's edge
    // stays inside the picture.
    cairo_arc(cr, w / 2, h / 2, std::min(w, h) / 2 - 1, 0, 2 * M_PI);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // The glyph takes 55 percent of the side: at 60 points k is 1.375, so the 24-unit box covers
    // 33 points, 13.5 in from each edge.
    double k = std::min(w, h) * 0.55 / 24;
    cairo_translate(cr, (w - 24 * k) / 2, (h - 24 * k) / 2);
    cairo_scale(cr, k, k);
    set(cr, kWhite);
    // A line width of 2 glyph units draws 2.75 points at k 1.375.
    cairo_set_line_width(cr, 2.0);
    glyph(cr);
  };
}

// ---- Map pictures ----

// A car seen from above, nose up before `degrees` of clockwise turn, in a 32 x 32 box.
Drawing carPicture(double degrees, Rgb body) {
  // The origin moves to the centre before the rotation, so the car turns about its middle; at 90
  // degrees its nose at y -13 points right.
  return [degrees, body](cairo_t* cr, double w, double h) {
    cairo_translate(cr, w / 2, h / 2);
    cairo_rotate(cr, degrees * M_PI / 180);
    // The body is 14 wide, 26 long, with corner radius 5; the fill keeps the path so the dark
    // outline can be stroked on it.
    roundRect(cr, -7, -13, 14, 26, 5);
    set(cr, body);
    cairo_fill_preserve(cr);
    set(cr, kDark);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // Windscreen at the front, rear window at the back.
    set(cr, {0.85, 0.93, 1.0});
    roundRect(cr, -5, -8, 10, 5, 1.5);
    cairo_fill(cr);
    roundRect(cr, -5, 6, 10, 3, 1);
    cairo_fill(cr);
    // Head lights.
    set(cr, {1.0, 0.95, 0.5});
    // The lights sit at the front corners at y -12, just inside the nose at -13.
    cairo_arc(cr, -4, -12, 1.2, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_arc(cr, 4, -12, 1.2, 0, 2 * M_PI);
    cairo_fill(cr);
  };
}

// A round white map button with a glyph.
Drawing mapButton(Glyph glyph, Rgb colour) {
  return [glyph, colour](cairo_t* cr, double w, double h) {
    // The inset of 1 keeps the 1-point grey border inside the picture; the fill is white at 95
    // percent opacity.
    roundRect(cr, 1, 1, w - 2, h - 2, 6);
    set(cr, kWhite, 0.95);
    cairo_fill_preserve(cr);
    set(cr, kGray);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // There is no scaling: the glyph keeps its 24-unit size and is only centred, 7 points in on a
    // 38 x 38 button.
    cairo_translate(cr, (w - 24) / 2, (h - 24) / 2);
    set(cr, colour);
    cairo_set_line_width(cr, 2);
    glyph(cr);
  };
}

void glyphPlus(cairo_t* cr) {
  cairo_move_to(cr, 5, 12);
  cairo_line_to(cr, 19, 12);
  cairo_move_to(cr, 12, 5);
  cairo_line_to(cr, 12, 19);
  cairo_stroke(cr);
}
void glyphMinus(cairo_t* cr) {
  cairo_move_to(cr, 5, 12);
  cairo_line_to(cr, 19, 12);
  cairo_stroke(cr);
}
void glyphPlay(cairo_t* cr) {
  cairo_move_to(cr, 7, 4);
  cairo_line_to(cr, 20, 12);
  cairo_line_to(cr, 7, 20);
  cairo_close_path(cr);
  cairo_fill(cr);
}
void glyphStop(cairo_t* cr) {
  cairo_rectangle(cr, 6, 6, 12, 12);
  cairo_fill(cr);
}
void glyphTarget(cairo_t* cr) {
  cairo_arc(cr, 12, 12, 6, 0, 2 * M_PI);
  cairo_stroke(cr);
  cairo_move_to(cr, 12, 2);
  cairo_line_to(cr, 12, 6);
  cairo_move_to(cr, 12, 18);
  cairo_line_to(cr, 12, 22);
  cairo_move_to(cr, 2, 12);
  cairo_line_to(cr, 6, 12);
  cairo_move_to(cr, 18, 12);
  cairo_line_to(cr, 22, 12);
  cairo_stroke(cr);
}
void glyphTargetPerson(cairo_t* cr) {
  // The target with a filled centre dot, used for the person's location button.
  glyphTarget(cr);
  cairo_arc(cr, 12, 12, 2.5, 0, 2 * M_PI);
  cairo_fill(cr);
}
void glyphSatellite(cairo_t* cr) {
  // A filled body with a stroked panel on each side, 1 unit away from it.
  cairo_rectangle(cr, 9, 9, 6, 6);
  cairo_fill(cr);
  cairo_rectangle(cr, 2, 10, 6, 4);
  cairo_rectangle(cr, 16, 10, 6, 4);
  cairo_stroke(cr);
}

// Fills the whole w x h with a top-to-bottom blend; the pattern is destroyed after the fill
// because cairo holds its own reference while it uses it.
void verticalGradient(cairo_t* cr, double w, double h, Rgb top, Rgb bottom) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

}  // namespace

int main(int argc, char** argv) {
  // Exactly one argument, the output folder, is accepted; anything else prints the usage and exits
  // with 2 without writing anything.
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_images OUTPUT_DIR\n");
    return 2;
  }
  outDir = argv[1];

  // Screen chrome.
  picture("title_bg", 320, 44, [](cairo_t* cr, double w, double h) {
    // A title bar gradient with a darker 1-point line along its bottom edge.
    verticalGradient(cr, w, h, {1.0, 0.56, 0.2}, {0.93, 0.42, 0.0});
    cairo_rectangle(cr, 0, h - 1, w, 1);
    set(cr, {0.75, 0.33, 0.0});
    cairo_fill(cr);
  });
  picture("back", 44, 30, [](cairo_t* cr, double, double h) {
    set(cr, kWhite);
    cairo_set_line_width(cr, 2.5);
    cairo_move_to(cr, 18, 7);
    // The chevron points left with its tip at x 10, half way down; its arms end 7 points from the
    // top and bottom.
    cairo_line_to(cr, 10, h / 2);
    cairo_line_to(cr, 18, h - 7);
    cairo_stroke(cr);
  });
  picture("refresh_off", 30, 30, [](cairo_t* cr, double w, double h) {
    set(cr, kWhite);
    cairo_set_line_width(cr, 2.2);
    // The arc runs from -60 degrees round to 270, leaving a gap near the top right where the
    // filled arrowhead is drawn.
    cairo_arc(cr, w / 2, h / 2, 8, -M_PI / 3, 1.5 * M_PI);
    cairo_stroke(cr);
    cairo_move_to(cr, w / 2 + 2, h / 2 - 12.5);
    cairo_line_to(cr, w / 2 + 6.5, h / 2 - 7.5);
    cairo_line_to(cr, w / 2 + 0.5, h / 2 - 5.5);
    cairo_close_path(cr);
    cairo_fill(cr);
  });
  picture("save", 30, 30, [](cairo_t* cr, double, double) {
    set(cr, kWhite);
    cairo_set_line_width(cr, 2.2);
    roundRect(cr, 6, 6, 18, 18, 2.5);
    cairo_stroke(cr);
    // A filled band along the top and a stroked box lower down inside the rounded square.
    cairo_rectangle(cr, 10, 6, 10, 6);
    cairo_fill(cr);
    cairo_rectangle(cr, 10, 16, 10, 6);
    cairo_stroke(cr);
  });
  picture("edit", 30, 30, [](cairo_t* cr, double, double) {
    set(cr, kWhite);
    cairo_set_line_width(cr, 2.2);
    // A closed pencil outline with its tip at (8, 22), and a line across it near the top end, from
    // (17, 10) to (20, 13).
    cairo_move_to(cr, 8, 22);
    cairo_line_to(cr, 9, 18);
    cairo_line_to(cr, 19.5, 7.5);
    cairo_line_to(cr, 22.5, 10.5);
    cairo_line_to(cr, 12, 21);
    cairo_close_path(cr);
    cairo_stroke(cr);
    cairo_move_to(cr, 17, 10);
    cairo_line_to(cr, 20, 13);
    cairo_stroke(cr);
  });
  picture("tab_bg_normal", 320, 49, [](cairo_t* cr, double w, double h) {
    verticalGradient(cr, w, h, {0.22, 0.22, 0.24}, {0.1, 0.1, 0.11});
    // A lighter 1-point line along the tab bar's top edge.
    cairo_rectangle(cr, 0, 0, w, 1);
    set(cr, {0.35, 0.35, 0.37});
    cairo_fill(cr);
  });
  picture("checkbox_off", 20, 20, [](cairo_t* cr, double w, double h) {
    // The inset of 1.5 keeps the whole 1.5-wide border inside the 20-point picture.
    roundRect(cr, 1.5, 1.5, w - 3, h - 3, 3);
    set(cr, kWhite);
    cairo_fill_preserve(cr);
    set(cr, kGray);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
  });
  picture("checkbox_on", 20, 20, [](cairo_t* cr, double w, double h) {
    roundRect(cr, 1.5, 1.5, w - 3, h - 3, 3);
    set(cr, kAccent);
    cairo_fill(cr);
    set(cr, kWhite);
    cairo_set_line_width(cr, 2.2);
    cairo_move_to(cr, 5, 10.5);
    cairo_line_to(cr, 8.5, 14);
    cairo_line_to(cr, 15, 6.5);
    cairo_stroke(cr);
  });
  picture("list_tab_normal", 100, 30, [](cairo_t* cr, double w, double h) {
    verticalGradient(cr, w, h, {0.97, 0.97, 0.97}, {0.88, 0.88, 0.89});
    // The half-point offsets put the 1-wide border on whole pixels at 1x.
    cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
    set(cr, {0.75, 0.75, 0.76});
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  });
  picture("list_tab_selected", 100, 30, [](cairo_t* cr, double w, double h) {
    verticalGradient(cr, w, h, {1.0, 0.56, 0.2}, {0.93, 0.42, 0.0});
  });

  // Tab items: grey when not chosen, accent when chosen.
  struct Tab {
    const char* normal;
    const char* chosen;
    Glyph glyph;
  };
  // Each entry gives the unchosen and chosen file names for one glyph; both pictures are 30 x 30.
  const Tab tabs[] = {
      {"login_tab_car_normal", "login_tab_car_pressed", glyphCar},
      {"login_tab_account_normal", "login_tab_account_pressed", glyphPerson},
      {"main_tab_home_normal", "main_tab_home_selected", glyphHome},
      {"main_tab_list_normal", "main_tab_list_selected", glyphList},
      {"main_tab_tracking_normal", "main_tab_tracking_selected", glyphPin},
      {"main_tab_message_normal", "main_tab_message_selected", glyphEnvelope},
  };
  for (auto& t : tabs) {
    picture(t.normal, 30, 30, glyphPicture(t.glyph, kGray));
    picture(t.chosen, 30, 30, glyphPicture(t.glyph, kAccent));
  }

  // The home menu's round buttons.
  struct Circle {
    const char* name;
    Glyph glyph;
    Rgb colour;
  };
  // Eleven home menu buttons, each 60 x 60 in its own colour.
  const Circle circles[] = {
      {"Circle_Tracking", glyphPin, {0.2, 0.6, 0.95}},
      {"Circle_History", glyphClock, {0.35, 0.75, 0.35}},
      {"Circle_Electronic", glyphFence, {0.95, 0.6, 0.1}},
      {"Circle_Command", glyphGear, {0.55, 0.45, 0.85}},
      {"Circle_DeviceInfo", glyphInfo, {0.2, 0.7, 0.7}},
      {"Circle_DeviceMessage", glyphBell, {0.9, 0.35, 0.35}},
      {"Circle_Navigation", glyphArrow, {0.3, 0.5, 0.9}},
      {"Circle_UserInfo", glyphPerson, {0.45, 0.65, 0.3}},
      {"Circle_AlarmSetting", glyphSliders, {0.85, 0.45, 0.2}},
      {"Circle_offlinemap", glyphMap, {0.3, 0.65, 0.55}},
      {"Circle_logout", glyphPower, {0.5, 0.5, 0.55}},
  };
  // circlePicture brightens and darkens each colour for its gradient, so only the base colour is
  // listed.
  for (auto& c : circles) picture(c.name, 60, 60, circlePicture(c.glyph, c.colour));

  // The nearby-place menu's round buttons, one colour and glyph a kind of place.
  const Circle places[] = {
      {"navi_parkinglot", glyphParking, {0.23, 0.51, 0.96}},
      {"navi_bank", glyphBank, {0.94, 0.27, 0.27}},
      {"navi_food", glyphFood, {0.96, 0.62, 0.04}},
      {"navi_hotel", glyphHotel, {0.55, 0.36, 0.96}},
      {"navi_stations", glyphFuel, {0.06, 0.73, 0.51}},
      {"navi_hospital", glyphHospital, {0.93, 0.28, 0.6}},
      {"navi_bus", glyphBus, {0.05, 0.65, 0.91}},
      {"navi_supermarket", glyphCart, {0.52, 0.8, 0.09}},
      {"navi_resort", glyphStar, {1.0, 0.47, 0.0}},
  };
  for (auto& c : places) picture(c.name, 60, 60, circlePicture(c.glyph, c.colour));

  // The application's picture (banner), 120 pixels.
  writeAt("120.png", 120, 120, 1, [](cairo_t* cr, double w, double h) {
    // The rounded square becomes the clip, with save and restore around it, so only the gradient
    // is cut to its corners; the glyph is drawn after the restore.
    roundRect(cr, 0, 0, w, h, 26);
    cairo_save(cr);
    cairo_clip(cr);
    verticalGradient(cr, w, h, {1.0, 0.6, 0.2}, {0.9, 0.38, 0.0});
    cairo_restore(cr);
    // A fixed k of 3.2 makes the 24-unit pin 76.8 points, centred with a margin of 21.6.
    double k = 3.2;
    cairo_translate(cr, (w - 24 * k) / 2, (h - 24 * k) / 2);
    cairo_scale(cr, k, k);
    set(cr, kWhite);
    cairo_set_line_width(cr, 1.8);
    glyphPin(cr);
  });

  // Map markers: grey offline, green driving, blue online, in eight directions.
  struct Marker {
    const char* prefix;
    Rgb body;
  };
  const Marker markers[] = {{"offline_", {0.6, 0.6, 0.62}},
                            {"driving_", {0.2, 0.72, 0.3}},
                            {"online_", {0.2, 0.45, 0.9}}};
  // Three states times eight headings (0, 45 ... 315) give 24 markers, each named by its prefix
  // plus the degrees, such as online_90.
  for (auto& m : markers)
    for (int d = 0; d < 360; d += 45)
      picture(std::string(m.prefix) + std::to_string(d), 32, 32, carPicture(d, m.body));

  // The system map's pop-up: a dark rounded box with a pointer at the bottom.
  picture("popup_2", 140, 100, [](cairo_t* cr, double w, double h) {
    // The box leaves 20 points below it; the pointer starts at h - 20.5, half a point inside the
    // box's bottom at h - 20, and runs down to h - 8, so the two overlap.
    roundRect(cr, 2, 2, w - 4, h - 22, 8);
    cairo_move_to(cr, w / 2 - 9, h - 20.5);
    cairo_line_to(cr, w / 2, h - 8);
    cairo_line_to(cr, w / 2 + 9, h - 20.5);
    cairo_close_path(cr);
    set(cr, {0.1, 0.1, 0.12}, 0.85);
    // The box and the pointer are filled together as one path, in the dark colour at 85 percent
    // opacity.
    cairo_fill(cr);
  });
  picture("info", 25, 25, [](cairo_t* cr, double w, double h) {
    cairo_arc(cr, w / 2, h / 2, w / 2 - 1, 0, 2 * M_PI);
    set(cr, {0.2, 0.5, 0.9});
    cairo_fill(cr);
    set(cr, kWhite);
    // The stem and the dot, drawn in white on the blue disc.
    cairo_rectangle(cr, w / 2 - 1.5, h / 2 - 2, 3, 8);
    cairo_fill(cr);
    cairo_arc(cr, w / 2, h / 2 - 5.5, 1.8, 0, 2 * M_PI);
    cairo_fill(cr);
  });
  picture("navi", 25, 25, [](cairo_t* cr, double w, double h) {
    cairo_arc(cr, w / 2, h / 2, w / 2 - 1, 0, 2 * M_PI);
    set(cr, {0.25, 0.7, 0.35});
    cairo_fill(cr);
    set(cr, kWhite);
    cairo_move_to(cr, 6, 13);
    cairo_line_to(cr, 19, 6);
    cairo_line_to(cr, 13, 19);
    cairo_line_to(cr, 12, 13);
    cairo_close_path(cr);
    cairo_fill(cr);
  });
  // The map kit's callout background, in two halves, plain and highlighted.
  for (int highlighted = 0; highlighted < 2; ++highlighted) {
    // The highlighted pass uses a pale blue fill and the plain pass white; names on the second
    // pass get _highlighted.
    Rgb fill = highlighted ? Rgb{0.85, 0.9, 1.0} : kWhite;
    std::string suffix = highlighted ? "_highlighted" : "";
    picture("callout_left" + suffix, 30, 40, [fill](cairo_t* cr, double w, double h) {
      // The left half's box runs 10 points past the right edge, so only its rounded left end
      // shows; the right half's box starts 10 points left of 0 in the same way.
      roundRect(cr, 1, 1, w + 10, h - 9, 7);
      set(cr, fill);
      cairo_fill_preserve(cr);
      set(cr, kGray);
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
    });
    picture("callout_right" + suffix, 30, 40, [fill](cairo_t* cr, double w, double h) {
      roundRect(cr, -10, 1, w + 9, h - 9, 7);
      set(cr, fill);
      cairo_fill_preserve(cr);
      set(cr, kGray);
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
    });
  }
  // Map buttons are 38 x 38, with the glyph unscaled in the middle.
  picture("location_normal", 38, 38, mapButton(glyphTarget, kGray));
  picture("location_person", 38, 38, mapButton(glyphTargetPerson, {0.2, 0.5, 0.95}));
  picture("location_car", 38, 38, mapButton(glyphCar, {0.2, 0.72, 0.3}));
  picture("map_type_normal", 38, 38, mapButton(glyphMap, kDark));
  picture("map_type_satellite", 38, 38, mapButton(glyphSatellite, kDark));
  picture("zoom_in", 38, 38, mapButton(glyphPlus, kDark));
  picture("zoom_out", 38, 38, mapButton(glyphMinus, kDark));
  picture("play", 38, 38, mapButton(glyphPlay, {0.2, 0.72, 0.3}));
  picture("stop", 38, 38, mapButton(glyphStop, {0.85, 0.25, 0.2}));

  // The command catalogue: its bar button and the icons of its entries.
  picture("list_normal", 30, 30, [](cairo_t* cr, double w, double h) {
    // The glyph is centred unscaled, 3 points in from each side of the 30-point picture.
    cairo_translate(cr, (w - 24) / 2, (h - 24) / 2);
    set(cr, kWhite);
    cairo_set_line_width(cr, 2.2);
    glyphList(cr);
  });
  // Catalogue entries are 32 x 32 circles; several reuse a glyph in another colour, such as the
  // power glyph in red, green and grey.
  const Circle commandIcons[] = {
      {"oiloff_icon", glyphPower, {0.85, 0.3, 0.3}},
      {"oilon_icon", glyphPower, {0.3, 0.7, 0.35}},
      {"setfence_icon", glyphFence, {0.95, 0.6, 0.1}},
      {"removefence_icon", glyphFence, {0.5, 0.5, 0.55}},
      {"center_number_icon", glyphTarget, {0.2, 0.6, 0.95}},
      {"boot_time_icon", glyphClock, {0.35, 0.75, 0.35}},
      {"work_pattern_icon", glyphSliders, {0.55, 0.45, 0.85}},
      {"gps_close_icon", glyphSatellite, {0.5, 0.5, 0.55}},
      {"gps_on_icon", glyphSatellite, {0.2, 0.6, 0.95}},
      {"shutdown_icon", glyphPower, {0.5, 0.5, 0.55}},
      {"alarmdisplacement_icon", glyphInfo, {0.95, 0.75, 0.1}},
      {"languageandtimezone_icon", glyphClock, {0.2, 0.7, 0.7}},
      {"centernumber_icon", glyphPerson, {0.2, 0.6, 0.95}},
      {"alarmvibration_icon", glyphBell, {0.9, 0.35, 0.35}},
      {"family_number_icon", glyphPerson, {0.9, 0.35, 0.35}},
      {"monitor_number_icon", glyphEnvelope, {0.3, 0.5, 0.9}},
      {"removealert_icon", glyphBell, {0.5, 0.5, 0.55}},
  };
  for (auto& c : commandIcons) picture(c.name, 32, 32, circlePicture(c.glyph, c.colour));

  picture("add", 30, 30, [](cairo_t* cr, double w, double h) {
    set(cr, kWhite);
    cairo_set_line_width(cr, 2.5);
    // A plus sign whose arms end 7 points from each edge.
    cairo_move_to(cr, w / 2, 7);
    cairo_line_to(cr, w / 2, h - 7);
    cairo_move_to(cr, 7, h / 2);
    cairo_line_to(cr, w - 7, h / 2);
    cairo_stroke(cr);
  });

  (void)kDark;
  return 0;
}
