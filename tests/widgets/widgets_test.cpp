#include <gtest/gtest.h>

#include "platform/foundation/device.h"
#include "platform/ui/alerts.h"
#include "platform/ui/window.h"
#include "widgets/loading_view.h"
#include "widgets/picker_alert_view.h"
#include "widgets/sms_device_command_two_text.h"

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
  size_t alertsShown() const { return Application::shared().shownAlerts().size(); }
};

TEST_F(Widgets, BusyIndicatorKeepsTheFirstTextAndOneHideRemovesIt) {
  auto& busy = LoadingView::sharedInstance();
  busy.show();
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

TEST_F(Widgets, BusyIndicatorPanel) {
  LoadingView::sharedInstance().showWithMessage("wait");
  AlertView* alert = LoadingView::sharedInstance().waittingAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_FALSE(alert->showsImage());
  EXPECT_EQ(alert->numberOfButtons(), 1);
  EXPECT_EQ(alert->buttonTitleAtIndex(0), "");
  EXPECT_EQ(alert->cancelButtonIndex(), 0);
  View* panel = alert->viewWithTag(9999);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->frame(), Rect(0, 0, 280, 100));
  EXPECT_EQ(panel->backgroundColor(), Color::black().withAlpha(0.7));
  EXPECT_EQ(panel->borderWidth(), 5);
  EXPECT_EQ(panel->cornerRadius(), 10);
  EXPECT_TRUE(panel->clipsToBounds());
  ASSERT_EQ(panel->subviews().size(), 2u);
  auto* spinner = dynamic_cast<ActivityIndicator*>(panel->subviews()[0].get());
  ASSERT_NE(spinner, nullptr);
  EXPECT_EQ(spinner->frame(), Rect(124, 24, 32, 32));
  EXPECT_TRUE(spinner->isAnimating());
  EXPECT_EQ(spinner->style(), ActivityIndicatorStyle::WhiteLarge);
  auto* label = dynamic_cast<Label*>(panel->subviews()[1].get());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->frame(), Rect(65, 66, 240, 20));
  EXPECT_EQ(label->font(), Font::system(15));
  EXPECT_EQ(label->textColor(), Color::white());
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
  EXPECT_EQ(alert->text1->frame(), Rect(12, 45, 260, 36));
  EXPECT_EQ(alert->text2->frame(), Rect(12, 95, 260, 36));
  EXPECT_EQ(alert->text1->keyboardType(), KeyboardType::NumberPad);
  EXPECT_EQ(alert->text2->borderStyle(), BorderStyle::RoundedRect);
  ASSERT_EQ(alert->numberOfButtons(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(alert->buttonAtIndex(i)->frame().y(), 144) << i;
    EXPECT_EQ(alert->buttonAtIndex(i)->frame().height(), 43) << i;
  }
  EXPECT_EQ(alert->frame().height(), 225);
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
  ASSERT_TRUE(alert->text1->userType("12"));
  EXPECT_TRUE(alert->text1->isEditing());
  ASSERT_EQ(alert->gestureRecognizers().size(), 1u);
  EXPECT_FALSE(alert->gestureRecognizers()[0]->cancelsTouchesInView());
  alert->gestureRecognizers()[0]->touchDown({5, 5});
  alert->gestureRecognizers()[0]->touchUp({5, 5});
  EXPECT_FALSE(alert->text1->isEditing());
  EXPECT_EQ(alert->text1->text(), "12");
}

TEST_F(Widgets, PickerAlertIsAlwaysTheSameSizeAndPlace) {
  const Rect expected(0, 110, 320, 300);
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
    alert->setFrame(Rect(5, 6, 7, 8));
    EXPECT_EQ(alert->frame(), expected);
    EXPECT_EQ(alert->datePicker->frame(), Rect(20, 45, 280, 190));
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
    EXPECT_EQ(f.y(), 232) << i;
    EXPECT_EQ(f.width(), 127) << i;
    EXPECT_EQ(f.height(), 43) << i;
  }
  EXPECT_LT(alert->buttonAtIndex(0)->frame().x(), alert->buttonAtIndex(1)->frame().x());
}

}  // namespace
}  // namespace tracker
