/*
 * Drives controls, views, gesture recognisers, a web view and the shared application through the
 * simulated user actions in user_actions.h, then checks what reached targets, delegates and
 * actions. Each user:: call returns a Status: ok() when the action went through, or a message
 * naming why it was refused. Target and FieldWatcher only record what they are called with, so the
 * tests compare those records with the expected lists. All tests run in the UiTest fixture
 * (aliased as Controls), which also supplies the device whose time zone the date picker reads.
 */
#include "platform/ui/controls.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/foundation/run_loop.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/table_view.h"
#include "platform/ui/user_actions.h"
#include "support/scoped_ui.h"
#include "ui_fixture.h"

namespace platform::testing {
namespace {

using Controls = UiTest;

// Records what a control or gesture recogniser delivers, so a test can compare the recorded lists
// with what it expects.
class Target : public Object {
 public:
  // Stores the sender's tag, or -1 when no sender is passed, so a test sees both that the action
  // ran and which control sent it.
  void doLogin(Control* sender) { calls.push_back(sender ? sender->tag() : -1); }
  // Streams the recogniser's state to text and keeps one entry per call, which is how the
  // long-press test reads the began, changed and ended sequence.
  void handleLongPress(GestureRecognizer* g) {
    std::ostringstream os;
    os << g->state();
    states.push_back(os.str());
  }
  std::vector<int> calls;
  std::vector<std::string> states;
};

TEST_F(Controls, TapSendsTouchUpInsideToTargetsUnlessDisabledOrHidden) {
  auto target = std::make_shared<Target>();
  auto button = std::make_shared<Button>(Rect{10, 10, 100, 40});
  button->setTag(7);
  button->addTarget(target.get(), &Target::doLogin, TouchUpInside);
  // A successful tap fires TouchUpInside once, so tag 7 is recorded exactly once.
  ASSERT_TRUE(user::tap(*button).ok());
  EXPECT_EQ(target->calls, (std::vector<int>{7}));

  button->setEnabled(false);
  // A refused tap returns a Status whose message names the reason, and the target is not called.
  EXPECT_EQ(user::tap(*button).message(), "disabled");
  button->setEnabled(true);
  auto parent = std::make_shared<View>(Rect{0, 0, 320, 480});
  parent->addSubview(button);
  // Hiding the parent is enough: the button's own hidden flag stays false, yet the tap is refused
  // as not visible.
  parent->setHidden(true);
  EXPECT_EQ(user::tap(*button).message(), "not visible");
  // Neither refused tap reached the target, so only the first call is recorded.
  EXPECT_EQ(target->calls.size(), 1u);
}

TEST_F(Controls, AnActionWhoseTargetDiedIsSkipped) {
  auto button = std::make_shared<Button>();
  auto target = std::make_shared<Target>();
  button->addTarget(target.get(), &Target::doLogin, TouchUpInside);
  EXPECT_EQ(button->actionCount(TouchUpInside), 1u);
  // Dropping the test's only shared_ptr destroys the target; the count falling to 0 shows the
  // button does not keep its target alive.
  target.reset();
  EXPECT_EQ(button->actionCount(TouchUpInside), 0u);
  EXPECT_TRUE(user::tap(*button).ok());  // nothing to call, no crash
}

TEST_F(Controls, ButtonValuesPerStateFallBackToNormal) {
  Button b;
  b.setTitle("Login");
  // Titles are kept per state, and a state without its own title falls back to Normal.
  b.setTitle("Busy", ControlState::Disabled);
  b.setTitleColor(Color::white());
  EXPECT_EQ(b.currentTitle(), "Login");
  b.setEnabled(false);
  // Disabled has its own title, so that one is shown.
  EXPECT_EQ(b.currentTitle(), "Busy");
  b.setEnabled(true);
  b.setSelected(true);
  // Selected has no title of its own, so it falls back to Normal's "Login"; the title colour falls
  // back the same way.
  EXPECT_EQ(b.currentTitle(), "Login");
  EXPECT_EQ(b.titleColorForState(ControlState::Selected), Color::white());
  auto on = Image::named("checkbox_on.png");
  b.setBackgroundImage(on);
  EXPECT_EQ(b.currentBackgroundImage(), on);
  // A state given no picture of its own shows none, not the normal state's.
  b.setBackgroundImage(nullptr, ControlState::Highlighted);
  EXPECT_EQ(b.backgroundImageForState(ControlState::Highlighted), nullptr);
  // Disabled was never given a background picture, so it reports the normal state's.
  EXPECT_EQ(b.backgroundImageForState(ControlState::Disabled), on);
  // facts() exposes the button's current values as text; "selected" reads "yes" because
  // setSelected(true) is still in force.
  EXPECT_EQ(b.facts().field("title"), "Login");
  EXPECT_EQ(b.facts().field("selected"), "yes");
}

// The field's delegate as a screen would write it.
struct FieldWatcher : TextFieldDelegate {
  std::vector<std::string> heard;
  // When set, textFieldShouldBeginEditing returns false and typing into the field is refused.
  bool refuse = false;
  bool textFieldShouldBeginEditing(TextField&) override { return !refuse; }
  void textFieldDidBeginEditing(TextField&) override { heard.push_back("begin"); }
  void textFieldDidEndEditing(TextField& f) override { heard.push_back("end " + f.text()); }
  // Resigning first responder is what ends editing after Return, so "end" is heard after "return".
  bool textFieldShouldReturn(TextField& f) override {
    heard.push_back("return");
    f.resignFirstResponder();
    return true;
  }
};

TEST_F(Controls, TypingRunsTheEditingCallbacks) {
  FieldWatcher w;
  auto field = std::make_shared<TextField>(Rect{0, 0, 200, 30});
  auto other = std::make_shared<TextField>(Rect{0, 40, 200, 30});
  field->setDelegate(&w);
  std::vector<std::string> events;
  field->addAction(EditingChanged,
                   [&](Control& c) { events.push_back(static_cast<TextField&>(c).text()); });
  // type() begins editing and fires EditingChanged once with the whole string, not once per
  // character.
  ASSERT_TRUE(user::type(*field, "demo.example").ok());
  EXPECT_EQ(field->text(), "demo.example");
  EXPECT_TRUE(field->isEditing());
  EXPECT_EQ(events, (std::vector<std::string>{"demo.example"}));
  // Editing another field ends this one.
  ASSERT_TRUE(user::type(*other, "x").ok());
  // other has no delegate, so only field's begin and end are heard; the end reports the text held
  // at that moment.
  EXPECT_EQ(w.heard, (std::vector<std::string>{"begin", "end demo.example"}));
  // Typing again replaces the text rather than appending to it: the field then holds "b".
  ASSERT_TRUE(user::type(*field, "b").ok());
  ASSERT_TRUE(user::pressReturn(*field).ok());
  EXPECT_FALSE(field->isEditing());
  EXPECT_EQ(w.heard.back(), "end b");

  w.refuse = true;
  // With refuse set, editing cannot begin, so type() fails and the earlier text stays.
  EXPECT_FALSE(user::type(*field, "no").ok());
  EXPECT_EQ(field->text(), "b");
}

// A keyboard types only UTF-8: other bytes are refused with a message, before any editing
// callback, and the text stays as it was.
TEST_F(Controls, TypedBytesThatAreNotUtf8AreRefusedAndChangeNothing) {
  const std::string notUtf8[] = {"\xff", "ab\xc3", "\xed\xa0\x80", "\xc0\xaf", "ok\xfe\xff"};
  FieldWatcher w;
  auto field = std::make_shared<TextField>(Rect{0, 0, 200, 30});
  field->setDelegate(&w);
  field->setText("before");
  auto view = std::make_shared<TextView>(Rect{0, 40, 200, 90});
  view->setText("before");
  int changes = 0;
  field->addAction(EditingChanged, [&](Control&) { ++changes; });
  // Each bad string is tried on both a TextField and a TextView; each must be refused with a
  // message containing "not UTF-8" while both texts stay "before".
  for (const auto& text : notUtf8) {
    // Prints the offending bytes with any failure, since several inputs share one loop.
    SCOPED_TRACE(::testing::PrintToString(text));
    Status typed = user::type(*field, text);
    EXPECT_FALSE(typed.ok());
    EXPECT_NE(typed.message().find("not UTF-8"), std::string::npos) << typed;
    EXPECT_EQ(field->text(), "before");
    Status typedInView = user::type(*view, text);
    EXPECT_FALSE(typedInView.ok());
    EXPECT_NE(typedInView.message().find("not UTF-8"), std::string::npos) << typedInView;
    EXPECT_EQ(view->text(), "before");
  }
  // No EditingChanged fired, so the refusal comes before the text is touched.
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(w.heard.empty()) << "editing never began";
  // A valid multi-byte sequence is accepted and stored byte for byte, so the check rejects
  // malformed bytes, not non-ASCII text as a whole.
  EXPECT_TRUE(user::type(*field, "\xe5\xaf\x86 ok").ok());
  EXPECT_EQ(field->text(), "\xe5\xaf\x86 ok");
}

TEST_F(Controls, EndEditingOfAViewEndsItsFields) {
  auto screen = std::make_shared<View>(Rect{0, 0, 320, 480});
  auto field = std::make_shared<TextField>(Rect{0, 0, 200, 30});
  field->setSecureTextEntry(true);
  screen->addSubview(field);
  ASSERT_TRUE(user::type(*field, "secret").ok());
  // With secure entry, facts() reports one mask character per typed character: six for "secret".
  EXPECT_EQ(field->facts().field("text"), "\u2022\u2022\u2022\u2022\u2022\u2022");
  // endEditing(true) on the screen reaches the field in its subtree, and returns true here, where
  // a field was editing.
  EXPECT_TRUE(screen->endEditing(true));
  EXPECT_FALSE(field->isEditing());
}

// Taking several subviews out at once keeps the others in order, ignores views that are not
// subviews (or named twice) and ends editing inside what is taken out.
TEST_F(Controls, RemovingSubviewsTogether) {
  auto screen = std::make_shared<View>(Rect{0, 0, 320, 480});
  std::vector<std::shared_ptr<View>> kids;
  // Four rows 40 points high, tagged 1 to 4 so the order of what remains can be read back by tag.
  for (int i = 0; i < 4; ++i) {
    kids.push_back(std::make_shared<View>(Rect{0, 40.0 * i, 320, 40}));
    kids.back()->setTag(i + 1);
    screen->addSubview(kids.back());
  }
  auto field = std::make_shared<TextField>(Rect{0, 0, 200, 30});
  kids[1]->addSubview(field);
  ASSERT_TRUE(user::type(*field, "abc").ok());
  ASSERT_TRUE(field->isEditing());
  auto stranger = std::make_shared<View>();
  // Only kids[1] and kids[3] are removed; the stranger, the repeated kids[1] and the null entry
  // are ignored without error.
  screen->removeSubviews({kids[1].get(), kids[3].get(), stranger.get(), kids[1].get(), nullptr});
  ASSERT_EQ(screen->subviews().size(), 2u);
  EXPECT_EQ(screen->subviews()[0]->tag(), 1);
  // Tags 1 and 3 remain, in their original order.
  EXPECT_EQ(screen->subviews()[1]->tag(), 3);
  EXPECT_EQ(kids[1]->superview(), nullptr);
  EXPECT_EQ(kids[3]->superview(), nullptr);
  EXPECT_EQ(kids[0]->superview(), screen.get());
  // field sat inside kids[1], so removing kids[1] ended its editing.
  EXPECT_FALSE(field->isEditing());
  // Editing elsewhere is left alone.
  auto other = std::make_shared<TextField>(Rect{0, 0, 200, 30});
  kids[0]->addSubview(other);
  ASSERT_TRUE(user::type(*other, "x").ok());
  screen->removeSubviews({kids[2].get()});
  // other sits in kids[0], which stays, so removing kids[2] leaves its editing alone.
  EXPECT_TRUE(other->isEditing());
  EXPECT_EQ(screen->subviews().size(), 1u);
}

TEST_F(Controls, SwitchSliderAndDatePickerReportUserChanges) {
  int changes = 0;
  // One counter shared by all three controls; the final 3 means one ValueChanged each.
  auto count = [&](Control&) { ++changes; };
  auto sw = std::make_shared<Switch>();
  sw->addAction(ValueChanged, count);
  ASSERT_TRUE(user::setSwitch(*sw, true).ok());
  ASSERT_TRUE(user::setSwitch(*sw, true).ok());  // no change, no event
  EXPECT_TRUE(sw->isOn());

  auto slider = std::make_shared<Slider>(Rect{0, 0, 200, 30});
  slider->setMaximumValue(100);
  slider->addAction(ValueChanged, count);
  // Values above the maximum are clamped: sliding to 150 with a maximum of 100 leaves 100.
  ASSERT_TRUE(user::slide(*slider, 150).ok());
  EXPECT_EQ(slider->value(), 100);

  // The device's time zone decides the text the picker shows below.
  device->timeZone = "Asia/Kathmandu";
  auto picker = std::make_shared<DatePicker>();
  picker->addAction(ValueChanged, count);
  // The picked time is 59 seconds past a whole minute; date() reads back as base + 3600, so the
  // seconds are dropped.
  ASSERT_TRUE(user::pickDate(*picker, 1797235200.0 + 3600 + 59).ok());
  EXPECT_EQ(picker->date(), 1797235200.0 + 3600);
  EXPECT_EQ(picker->shownText(), "2026/12/14 14:45");
  // Time mode shows only the hour and minute of the same date.
  picker->setMode(DatePickerMode::Time);
  EXPECT_EQ(picker->shownText(), "14:45");
  EXPECT_EQ(changes, 3);
}

TEST_F(Controls, PagingScrollSnapsToPages) {
  struct Pages : ScrollViewDelegate {
    int ended = 0;
    void scrollViewDidEndDecelerating(ScrollView&) override { ++ended; }
  } d;
  auto s = std::make_shared<ScrollView>(Rect{0, 0, 320, 300});
  s->setContentSize({640, 300});
  // With paging, the offset snaps to multiples of the 320-point page width; 640 points of content
  // make 2 pages.
  s->setPagingEnabled(true);
  s->setDelegate(&d);
  // A 200-point drag snaps to offset 320, which is page 1.
  ASSERT_TRUE(user::scroll(*s, {200, 0}).ok());
  EXPECT_EQ(s->contentOffset(), (Point{320, 0}));
  EXPECT_EQ(s->currentPage(), 1);
  EXPECT_EQ(s->pageCount(), 2);
  // A 5000-point drag is clamped at the largest offset, 640 − 320 = 320.
  ASSERT_TRUE(user::scroll(*s, {5000, 0}).ok());
  EXPECT_EQ(s->contentOffset().x, 320);
  // The delegate heard one end of deceleration per scroll.
  EXPECT_EQ(d.ended, 2);
}

TEST_F(Controls, TapRecogniserOnAViewButNotThroughAControl) {
  auto target = std::make_shared<Target>();
  auto screen = std::make_shared<View>(Rect{0, 0, 320, 480});
  auto label = std::make_shared<Label>(Rect{0, 0, 100, 20});
  auto button = std::make_shared<Button>(Rect{0, 100, 100, 40});
  screen->addSubview(label);
  screen->addSubview(button);
  int tapped = 0;
  auto tap = std::make_shared<TapGestureRecognizer>();
  tap->addAction([&](GestureRecognizer&) { ++tapped; });
  tap->setCancelsTouchesInView(false);
  screen->addGestureRecognizer(tap);
  button->addTarget(target.get(), &Target::doLogin, TouchUpInside);
  // (10, 10) falls on the label, which is not a control, so the screen's recogniser fires.
  ASSERT_TRUE(user::tapAt(*screen, {10, 10}).ok());
  EXPECT_EQ(tapped, 1);
  // (10, 110) falls on the button: the recogniser does not fire, and the button's target gets its
  // TouchUpInside instead.
  ASSERT_TRUE(user::tapAt(*screen, {10, 110}).ok());
  EXPECT_EQ(tapped, 1);
  EXPECT_EQ(target->calls.size(), 1u);
}

TEST_F(Controls, LongPressReportsBeganThenChangedWhileHeldThenEnded) {
  auto target = std::make_shared<Target>();
  auto table = std::make_shared<TableView>(Rect{0, 0, 320, 400});
  auto cell = std::make_shared<TableViewCell>();
  table->setStaticSections({{cell, std::make_shared<TableViewCell>()}});
  auto press = std::make_shared<LongPressGestureRecognizer>();
  // The press must last 1 second before it is recognised.
  press->minimumPressDuration = 1.0;
  press->addTarget(target.get(), &Target::handleLongPress);
  table->addGestureRecognizer(press);

  // Holding row 1 of section 0 for 2 seconds, twice the minimum, reports began, two changed and
  // then ended.
  ASSERT_TRUE(user::longPressRow(*table, {0, 1}, 2.0).ok());
  EXPECT_EQ(target->states, (std::vector<std::string>{"began", "changed", "changed", "ended"}));
  // The press's location, mapped back through the table, lands on the pressed row.
  EXPECT_EQ(table->indexPathForRowAtPoint(press->locationInView(table.get()))->row, 1);

  // Released before the minimum: nothing is reported.
  target->states.clear();
  // 0.9 seconds is short of the 1-second minimum, so no state is reported.
  ASSERT_TRUE(user::longPress(*table, {10, 10}, 0.9).ok());
  EXPECT_TRUE(target->states.empty());
  // The early release must also leave no timer pending on the main run loop.
  EXPECT_FALSE(RunLoop::main().hasPendingTimers());
}

TEST_F(Controls, AutoresizingFollowsTheSuperviewsSize) {
  auto alert = std::make_shared<View>(Rect{0, 0, 320, 300});
  auto picker = std::make_shared<View>(Rect{20, 45, 280, 190});
  // Flexible width and height make the picker grow with its superview while its origin stays where
  // it is.
  picker->setAutoresizingMask(AutoresizeFlexibleWidth | AutoresizeFlexibleHeight);
  alert->addSubview(picker);
  alert->setFrame({0, 0, 340, 320});
  // The alert grew by 20 points each way (320×300 to 340×320), so the picker's 280×190 becomes
  // 300×210 at (20, 45).
  EXPECT_EQ(picker->frame(), (Rect{20, 45, 300, 210}));
}

TEST_F(Controls, ViewTreeTagsAndCoordinates) {
  auto root = std::make_shared<View>(Rect{0, 0, 320, 480});
  auto box = std::make_shared<View>(Rect{0, 0, 280, 100});
  box->setTag(9999);
  auto inner = std::make_shared<Label>(Rect{65, 66, 240, 20});
  box->addSubview(inner);
  // Centring a 280×100 box at (160, 240) puts its origin at (20, 190).
  box->setCenter({160, 240});
  root->addSubview(box);
  EXPECT_EQ(root->viewWithTag(9999), box.get());
  EXPECT_EQ(root->viewWithTag(1), nullptr);
  // inner's origin (65, 66) plus box's (20, 190) gives (85, 256) in window coordinates.
  EXPECT_EQ(inner->frameInWindow(), (Rect{85, 256, 240, 20}));
  // (90, 260) lies inside inner's 85–325 by 256–276, and the deepest view hit is returned.
  EXPECT_EQ(root->hitTest({90, 260}), inner.get());
  box->removeFromSuperview();
  EXPECT_EQ(box->superview(), nullptr);
  EXPECT_TRUE(root->subviews().empty());
}

}  // namespace
}  // namespace platform::testing

namespace platform::testing {
namespace {

TEST_F(Controls, WebViewRecordsWhatItWasAskedToLoadAndReportsTheLoader) {
  struct Watch : WebViewDelegate {
    std::vector<std::string> heard;
    void webViewDidStartLoad(WebView&) override { heard.push_back("start"); }
    void webViewDidFinishLoad(WebView&) override { heard.push_back("finish"); }
    void webViewDidFailLoad(WebView&, const std::string& e) override { heard.push_back(e); }
  } watch;
  // Replaces the web view's loader while this object lives: any URL containing "bad" fails with
  // "unreachable", and every other URL finishes with the text "page".
  tracker::test::ScopedWebViewLoader loader([](WebView& v, const std::string& url) {
    if (url.find("bad") != std::string::npos)
      v.failLoad("unreachable");
    else
      v.finishLoad("page");
  });
  auto web = std::make_shared<WebView>(Rect{0, 0, 320, 400});
  web->setDelegate(&watch);
  // The loader runs inside loadUrl, so the page text and delegate calls are already there when it
  // returns.
  web->loadUrl("http://place.example/place/search?query=a");
  EXPECT_EQ(web->url(), "http://place.example/place/search?query=a");
  EXPECT_EQ(web->pageText(), "page");
  web->loadUrl("http://bad.example/");
  // Each load starts, then either finishes or reports the failure message itself.
  EXPECT_EQ(watch.heard, (std::vector<std::string>{"start", "finish", "start", "unreachable"}));
  // A failed load also leaves the view not loading.
  EXPECT_FALSE(web->isLoading());
}

TEST_F(Controls, AScopedWebViewLoaderPutsBackTheOneItFound) {
  std::vector<std::string> heard;
  tracker::test::ScopedWebViewLoader outer(
      [&](WebView&, const std::string& url) { heard.push_back("outer " + url); });
  {
    tracker::test::ScopedWebViewLoader inner(
        [&](WebView&, const std::string& url) { heard.push_back("inner " + url); });
    // While inner lives, it is the loader used.
    WebView().loadUrl("a");
  }
  // Destroying inner put outer back, so "b" goes to outer.
  WebView().loadUrl("b");
  EXPECT_EQ(heard, (std::vector<std::string>{"inner a", "outer b"}));
}

TEST_F(Controls, ApplicationKeepsBadgeAndStatusBar) {
  auto& a = Application::shared();
  // The badge must start at 0 here for the +1 to read back as 1.
  a.setApplicationIconBadgeNumber(a.applicationIconBadgeNumber() + 1);
  EXPECT_EQ(a.applicationIconBadgeNumber(), 1);
  // Set back to 0 after the check.
  a.setApplicationIconBadgeNumber(0);
  a.setStatusBarStyle(1);
  EXPECT_EQ(a.statusBarStyle(), 1);
}

}  // namespace
}  // namespace platform::testing
