/*
 * Tests the client's widgets through the platform layer: the shared busy indicator's show and hide
 * rules and its rendered look, the layout of two-text, picker, table and input alerts, and the
 * cell helper textRowCell. Each fixture sets the language to "keys" and resets the busy indicator
 * at both ends, so no test sees an indicator left by another. The look tests render the window and
 * compare pixel brightness between pictures that differ in one thing only: spinner hidden or
 * shown, empty or default message, white or red background.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "platform/foundation/device.h"
#include "platform/ui/alerts.h"
#include "platform/ui/containers.h"
#include "platform/ui/render.h"
#include "platform/ui/window.h"
#include "widgets/loading_view.h"
#include "widgets/picker_alert_view.h"
#include "widgets/sms_device_command_two_text.h"
#include "widgets/text_row_cell.h"

namespace tracker {
namespace {

using namespace platform;

struct Widgets : ::testing::Test {
  ScopedDeviceFacts facts;
  ScopedApplication app;
  Widgets() {
    facts->preferredLanguages = {"keys"};
    LoadingView::reset();
  }
  ~Widgets() override { LoadingView::reset(); }
  // Counts the alerts the application shows now, which is how the tests detect whether the busy
  // indicator is present.
  size_t alertsShown() const { return Application::shared().shownAlerts().size(); }
};

TEST_F(Widgets, BusyIndicatorKeepsTheFirstTextAndOneHideRemovesIt) {
  auto& busy = LoadingView::sharedInstance();
  busy.show();
  // A second show while one is up adds no alert and keeps the first text, "loading" from show(),
  // instead of the new one.
  busy.showWithMessage("another text");
  EXPECT_EQ(alertsShown(), 1u);
  EXPECT_EQ(busy.shownMessage(), "loading");
  busy.hidden();
  EXPECT_EQ(alertsShown(), 0u);
  EXPECT_EQ(busy.waittingAlert(), nullptr);
  // A second hide finds nothing and does nothing; the next show works again.
  busy.hidden();
  EXPECT_EQ(alertsShown(), 0u);
  busy.showWithMessage("again");
  EXPECT_EQ(busy.shownMessage(), "again");
  EXPECT_EQ(alertsShown(), 1u);
}

// What the phone shows: a white screen, then the busy indicator over it.
struct BusyPicture {
  std::shared_ptr<Image> image;
  Rect panel;  // the indicator's panel on the screen, in points
};

// Uses the Rec. 709 luminance weights; white, with every channel at 1, gives 1.
double luminance(const Color& c) {
  return 0.2126 * c.red + 0.7152 * c.green + 0.0722 * c.blue;
}

// The pixels of a picture, in points (whole pixel boxes), that satisfy `keep`.
struct PixelBox {
  int count = 0;
  // The box starts inverted so that the first add sets every side; an empty box passes within()
  // for any rectangle, which is why the tests also check count.
  double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
  // A pixel at x covers x/scale to (x+1)/scale in points; at scale 2, pixel 5 spans 2.5 to 3.
  void add(double x, double y, double scale) {
    ++count;
    left = std::min(left, x / scale);
    top = std::min(top, y / scale);
    right = std::max(right, (x + 1) / scale);
    bottom = std::max(bottom, (y + 1) / scale);
  }
  bool within(const Rect& r) const {
    return left >= r.x() && top >= r.y() && right <= r.x() + r.width() &&
           bottom <= r.y() + r.height();
  }
};

struct BusyIndicatorLook : Widgets {
  std::shared_ptr<Window> window = std::make_shared<Window>();
  BusyIndicatorLook() {
    auto screen = std::make_shared<ViewController>();
    screen->view()->setBackgroundColor(Color::white());
    Application::shared().setWindow(window);
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
  }
  // The picture with the indicator showing `message` (the default text when none), its spinner
  // taken out when `withoutSpinner`; then the indicator is hidden.
  BusyPicture shown(const std::optional<std::string>& message, bool withoutSpinner = false) {
    if (message)
      LoadingView::sharedInstance().showWithMessage(*message);
    else
      LoadingView::sharedInstance().show();
    AlertView* alert = LoadingView::sharedInstance().waittingAlert();
    BusyPicture picture;
    View* panel = alert ? alert->viewWithTag(9999) : nullptr;
    if (panel) {
      // The panel's bounds are converted into the alert's coordinates and then shifted by the
      // alert's frame origin, which gives the panel in window points.
      Rect inAlert = panel->convertRect(panel->bounds(), alert);
      picture.panel = Rect(alert->frame().x() + inAlert.x(), alert->frame().y() + inAlert.y(),
                           inAlert.width(), inAlert.height());
    }
    // With the spinner hidden, the picture shows only the panel, and it serves as the base against
    // which the spinner's pixels are found.
    if (panel && withoutSpinner) {
      for (auto& view : panel->subviews())
        if (dynamic_cast<ActivityIndicator*>(view.get())) view->setHidden(true);
    }
    picture.image = renderWindow(*window);
    // The indicator is hidden after each picture so the next show starts fresh with its own
    // message.
    LoadingView::sharedInstance().hidden();
    return picture;
  }
};

// The message stands centred under the spinner, and nothing of the screen shows through the
// panel: over a white screen and over a red one the panel looks the same.
TEST_F(BusyIndicatorLook, AWhiteSpinnerAboveTheWholeMessageInWhiteOnADarkPanel) {
  for (const char* language : {"en", "zh-Hans"}) {
    facts->preferredLanguages = {language};
    // Each picture differs from the one before in one thing: empty has neither spinner nor text,
    // bare adds the spinner, loading adds the default text, and onRed is bare drawn over red.
    BusyPicture empty = shown(std::string(), true);
    BusyPicture bare = shown(std::string());
    BusyPicture loading = shown(std::nullopt);
    window->rootViewController()->view()->setBackgroundColor(Color::redColor());
    BusyPicture onRed = shown(std::string());
    // The white background is restored before the next language's pictures.
    window->rootViewController()->view()->setBackgroundColor(Color::white());
    ASSERT_TRUE(empty.image && bare.image && loading.image && onRed.image) << language;
    const Image& none = *empty.image;
    const Image& a = *bare.image;
    const Image& b = *loading.image;
    const double scale = a.scale();
    const Rect screen = window->bounds();
    const Rect& panel = bare.panel;
    EXPECT_GT(panel.width(), 0) << language;
    // The whole panel is on the screen.
    EXPECT_GE(panel.x(), screen.x()) << language;
    EXPECT_GE(panel.y(), screen.y()) << language;
    EXPECT_LE(panel.x() + panel.width(), screen.x() + screen.width()) << language;
    EXPECT_LE(panel.y() + panel.height(), screen.y() + screen.height()) << language;

    // The panel is dark; the spinner adds light strokes, the message light text.
    PixelBox spinner, text, darkened;
    double panelLight = 0;
    int panelPixels = 0, throughPanel = 0;
    // The 6-point inset keeps the panel's border pixels out of the comparison with the red
    // picture.
    const Rect inner = panel.insetBy(6, 6);
    for (int y = 0; y < a.pixelHeight(); ++y) {
      for (int x = 0; x < a.pixelWidth(); ++x) {
        double nothing = luminance(none.pixel(x, y));
        double before = luminance(a.pixel(x, y));
        double after = luminance(b.pixel(x, y));
        // A pixel counts as inside the panel when its top-left corner, in points, lies in the
        // half-open panel rectangle.
        bool inPanel = x / scale >= panel.x() && x / scale < panel.x() + panel.width() &&
                       y / scale >= panel.y() && y / scale < panel.y() + panel.height();
        if (inPanel) {
          panelLight += before;
          ++panelPixels;
        }
        // A pixel more than 0.3 lighter than in the no-spinner picture belongs to the spinner; a
        // pixel darker in either comparison counts as darkened, and that count must stay zero.
        if (before > nothing + 0.3) spinner.add(x, y, scale);
        if (before < nothing - 0.3) darkened.add(x, y, scale);
        // Pixels brighter with the default text than with the empty message belong to the text.
        if (after > before + 0.3) text.add(x, y, scale);
        if (after < before - 0.3) darkened.add(x, y, scale);
        // A pixel centre inside the inset panel that differs between the white-screen and
        // red-screen pictures means the background shows through.
        if (inner.contains({(x + 0.5) / scale, (y + 0.5) / scale}) &&
            !(a.pixel(x, y) == onRed.image->pixel(x, y)))
          ++throughPanel;
      }
    }
    ASSERT_GT(panelPixels, 0) << language;
    EXPECT_LT(panelLight / panelPixels, 0.35) << language << ": the panel is dark";
    EXPECT_GT(spinner.count, 20) << language << ": the spinner shows";
    EXPECT_GT(text.count, 20) << language << ": the message shows";
    EXPECT_EQ(darkened.count, 0) << language << ": spinner and message are light on the panel";
    EXPECT_TRUE(text.within(panel)) << language << ": the message stays on the panel";
    // Text ending within 2 points of the panel's right edge is treated as cut off.
    EXPECT_LT(text.right, panel.x() + panel.width() - 2)
        << language << ": the message is not cut at the panel's edge";
    EXPECT_LE(spinner.bottom, text.top) << language << ": the spinner is above the message";
    EXPECT_TRUE(spinner.within(panel)) << language;
    // For example, a spinner spanning 140 to 180 has its midpoint at 160, so text spanning 120 to
    // 201 (midpoint 160.5) passes.
    EXPECT_NEAR((text.left + text.right) / 2, (spinner.left + spinner.right) / 2, 1.5)
        << language << ": the message is centred under the spinner";
    EXPECT_EQ(throughPanel, 0) << language << ": the screen shows through the panel";
  }
}

TEST_F(BusyIndicatorLook, OffersNoButtonToTap) {
  LoadingView::sharedInstance().show();
  AlertView* alert = LoadingView::sharedInstance().waittingAlert();
  ASSERT_NE(alert, nullptr);
  // Every button the busy alert has must carry an empty title, so there is nothing readable to
  // tap.
  for (int i = 0; i < alert->numberOfButtons(); ++i)
    EXPECT_EQ(alert->buttonTitleAtIndex(i), "") << i;
  EXPECT_FALSE(alert->showsImage());
}

TEST_F(Widgets, TwoTextAlertPutsItsButtonsBelowTheFields) {
  auto alert = std::make_shared<SMSDeviceCommandTwoText>(
      "Register", "number", nullptr, std::string("cancel"), std::vector<std::string>{"confirm"});
  alert->text1->setPlaceholder("SIM");
  alert->show();
  alert->setNeedsLayout();
  alert->layoutIfNeeded();
  EXPECT_EQ(alert->message(), "") << "the message is not shown as text";
  EXPECT_EQ(alert->text2->placeholder(), "number");
  // Fields are 36 high at y 45 and 95, 14 apart; the buttons sit at 144, 13 below the second
  // field's end at 131; and 144 + 43 = 187, the alert's height.
  EXPECT_EQ(alert->text1->frame(), Rect(12, 45, 260, 36));
  EXPECT_EQ(alert->text2->frame(), Rect(12, 95, 260, 36));
  EXPECT_EQ(alert->text1->keyboardType(), KeyboardType::NumberPad);
  EXPECT_EQ(alert->text2->borderStyle(), BorderStyle::RoundedRect);
  ASSERT_EQ(alert->numberOfButtons(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(alert->buttonAtIndex(i)->frame().y(), 144) << i;
    EXPECT_EQ(alert->buttonAtIndex(i)->frame().height(), 43) << i;
  }
  EXPECT_EQ(alert->frame().height(), 187) << "the alert ends with its buttons";
  // A second layout pass changes nothing.
  Rect before = alert->frame();
  alert->setNeedsLayout();
  alert->layoutIfNeeded();
  EXPECT_EQ(alert->frame(), before);
  EXPECT_EQ(alert->buttonAtIndex(1)->frame().y(), 144);
}

TEST_F(Widgets, TwoTextAlertTapEndsEditing) {
  auto alert = std::make_shared<SMSDeviceCommandTwoText>("t", "m", nullptr, std::string("cancel"),
                                                         std::vector<std::string>{"confirm"});
  alert->show();
  // Typing starts editing the first field; the tap on the alert below must end the editing but
  // keep the text.
  ASSERT_TRUE(alert->text1->userType("12"));
  EXPECT_TRUE(alert->text1->isEditing());
  ASSERT_EQ(alert->gestureRecognizers().size(), 1u);
  // Because the recognizer does not cancel touches, the touches still reach the views under it.
  EXPECT_FALSE(alert->gestureRecognizers()[0]->cancelsTouchesInView());
  alert->gestureRecognizers()[0]->touchDown({5, 5});
  alert->gestureRecognizers()[0]->touchUp({5, 5});
  EXPECT_FALSE(alert->text1->isEditing());
  EXPECT_EQ(alert->text1->text(), "12");
}

TEST_F(Widgets, PickerAlertIsAlwaysTheSameSizeAndPlace) {
  // Every alert's width; the picker, then the buttons below it.
  const Rect expected(18, 117, 284, 286);
  // A width of 284 centred on 160 gives x 18, and a height of 286 centred on 260 gives y 117; the
  // alert is made without a frame, with a small frame, and in the full title-and-buttons form, and
  // all three must end up at this frame.
  std::vector<std::shared_ptr<PickerAlertView>> made = {
      std::make_shared<PickerAlertView>(),
      std::make_shared<PickerAlertView>(Rect(40, 40, 10, 10)),
      std::make_shared<PickerAlertView>("t", "m", nullptr, std::string("cancel"),
                                        std::vector<std::string>{"confirm"}),
  };
  for (const auto& alert : made) {
    ASSERT_TRUE(alert->datePicker);
    EXPECT_EQ(alert->frame(), expected);
    EXPECT_EQ(alert->center(), Point(160, 260));
    // Setting any other frame leaves the expected one in place, so the alert cannot be moved or
    // resized.
    alert->setFrame(Rect(5, 6, 7, 8));
    EXPECT_EQ(alert->frame(), expected);
    EXPECT_EQ(alert->datePicker->frame(), Rect(20, 45, 244, 190));
    EXPECT_EQ(alert->datePicker->mode(), DatePickerMode::DateAndTime);
    EXPECT_EQ(alert->datePicker->autoresizingMask(),
              unsigned(AutoresizeFlexibleWidth | AutoresizeFlexibleHeight));
  }
  auto& alert = made[2];
  alert->show();
  alert->setNeedsLayout();
  alert->layoutIfNeeded();
  EXPECT_EQ(alert->frame(), expected);
  for (int i = 0; i < 2; ++i) {
    Rect f = alert->buttonAtIndex(i)->frame();
    // The buttons sit at 243, and 243 + 43 = 286, the alert's height; two buttons 127 wide leave
    // 30 of the 284 points for margins and the gap.
    EXPECT_EQ(f.y(), 243) << i;
    EXPECT_EQ(f.width(), 127) << i;
    EXPECT_EQ(f.height(), 43) << i;
  }
  EXPECT_LT(alert->buttonAtIndex(0)->frame().x(), alert->buttonAtIndex(1)->frame().x());
}

// A table alert's rows.
struct Rows : TableAlertDataSource {
  // Returns three rows, each labelled with its row number, so the table alert has content to lay
  // out.
  int tableAlertNumberOfRows(TableAlert&, int) override { return 3; }
  std::shared_ptr<TableViewCell> tableAlertCellForRow(TableAlert&, const IndexPath& p) override {
    auto cell = std::make_shared<TableViewCell>();
    cell->textLabel().setText("row " + std::to_string(p.row));
    return cell;
  }
};

// Every kind of alert is as wide as the others, in the middle of the screen, holds what it
// hosts within its sides, and ends where its buttons end: no empty band below them.
TEST_F(Widgets, AlertsShareOneWidthAndEndAtTheirButtons) {
  Rows rows;
  struct Case {
    const char* name;
    std::function<std::shared_ptr<AlertView>()> make;
  };
  const Case cases[] = {
      {"question",
       [] {
         return std::make_shared<AlertView>("sure_to_logout", "", nullptr, std::nullopt,
                                            std::vector<std::string>{"confirm", "cancel"});
       }},
      {"table alert",
       [&rows] { return std::make_shared<TableAlert>("led", "cancel", &rows, nullptr); }},
      {"input alert with two fields",
       [] {
         // As the command catalogue makes it: as wide as the screen less 20 points.
         auto content = std::make_shared<View>(Rect(0, 0, 300, 85));
         for (int n = 0; n < 2; ++n) {
           // The fields at y 5 and 45, each 35 high, end at 80, inside the 85-point content.
           auto field = std::make_shared<TextField>(Rect(0, 5 + 40 * n, 300, 35));
           field->setAutoresizingMask(AutoresizeFlexibleWidth);
           content->addSubview(field);
         }
         return std::make_shared<AlertMenu>("timing_tracking", content, "confirm", "cancel",
                                            nullptr);
       }},
      {"two-text alert",
       [] {
         return std::make_shared<SMSDeviceCommandTwoText>(
             "reg", "number", nullptr, std::string("cancel"), std::vector<std::string>{"confirm"});
       }},
      {"picker alert",
       [] {
         return std::make_shared<PickerAlertView>("", " ", nullptr, std::string("cancel"),
                                                  std::vector<std::string>{"confirm"});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto alert = c.make();
    alert->show();
    alert->setNeedsLayout();
    alert->layoutIfNeeded();
    const Rect f = alert->frame();
    // A width of 284 with its middle at 160 means the alert spans x 18 to 302.
    EXPECT_EQ(f.width(), 284);
    EXPECT_EQ(f.midX(), 160);
    double buttonsEnd = 0;
    // Direct subviews must lie within the alert's width; the buttons set the lowest edge, and
    // every other subview's children must fit within that subview.
    for (const auto& view : alert->subviews()) {
      EXPECT_GE(view->frame().minX(), 0) << *view;
      EXPECT_LE(view->frame().maxX(), f.width()) << *view;
      if (dynamic_cast<AlertButton*>(view.get()))
        buttonsEnd = std::max(buttonsEnd, view->frame().maxY());
      else
        for (const auto& inner : view->subviews())
          EXPECT_LE(inner->frame().maxX(), view->frame().width()) << *inner;
    }
    // The alert's height must equal the bottom of its lowest button, so no band is left below.
    EXPECT_EQ(f.height(), buttonsEnd);
    alert->hide();
  }
}

TEST_F(Widgets, TextRowCellShowsTheRowInADefaultCellUnderTheIdentifier) {
  TableView table;
  const std::vector<std::string> rows{"first", "second"};
  // Index {0, 1} means section 0, row 1, so the text is the second entry.
  auto cell = textRowCell(table, rows, {0, 1}, "identifier_Rows");
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->style(), CellStyle::Default);
  EXPECT_EQ(cell->reuseIdentifier(), "identifier_Rows");
  EXPECT_EQ(cell->textLabel().text(), "second");
  // A row out of range gets a cell without text.
  for (int row : {-1, 2}) {
    // Rows -1 and 2 lie just outside the two-entry list, one on each side.
    auto outside = textRowCell(table, rows, {0, row}, "identifier_Rows");
    ASSERT_NE(outside, nullptr) << row;
    EXPECT_FALSE(outside->hasTextLabel()) << row;
  }
}

TEST_F(Widgets, TextRowCellTakesTheCellTheTableHasForTheIdentifier) {
  TableView table;
  auto made = std::make_shared<TableViewCell>(CellStyle::Default, "identifier_Rows");
  // The table's prototype for this identifier returns this same cell, so textRowCell is expected
  // to reuse it and set its text.
  table.registerPrototype("identifier_Rows", [made] { return made; });
  auto cell = textRowCell(table, {"only"}, {0, 0}, "identifier_Rows");
  EXPECT_EQ(cell, made);
  EXPECT_EQ(cell->textLabel().text(), "only");
  // Another identifier is not the table's: a new cell.
  EXPECT_NE(textRowCell(table, {"only"}, {0, 0}, "identifier_Other"), made);
}

}  // namespace
}  // namespace tracker
