/*
 * Keeps one replaceable, process-wide busy indicator: a buttonless alert that hosts a dark panel
 * with a spinner and a message label. showWithMessage builds and shows the alert only when none is
 * up, and hidden takes it away. Both run under the instance's mutex, and waittingAlert_ and label_
 * are set and cleared together.
 */
#include "widgets/loading_view.h"

#include "platform/foundation/text_tables.h"
#include "platform/ui/controls.h"

namespace tracker {

namespace {
// Created on first use. reset() replaces the object, so references from sharedInstance() made
// before a reset are left dangling.
std::unique_ptr<LoadingView>& instance() {
  static std::unique_ptr<LoadingView> view = std::make_unique<LoadingView>();
  return view;
}
}  // namespace

LoadingView& LoadingView::sharedInstance() {
  return *instance();
}

void LoadingView::reset() {
  // Hides what the old instance shows before dropping it, so the alert does not stay on screen.
  if (auto& v = instance(); v && v->waittingAlert_) v->waittingAlert_->hide();
  instance() = std::make_unique<LoadingView>();
}

void LoadingView::show() {
  showWithMessage(platform::localizedString("loading"));
}

void LoadingView::showWithMessage(const std::string& message) {
  std::lock_guard<std::mutex> guard(lock_);
  if (waittingAlert_) return;
  using namespace platform;
  // Empty title and message and no buttons: the panel added below is the alert's only content.
  auto alert =
      std::make_shared<AlertView>("", "", nullptr, std::string(), std::vector<std::string>{});
  alert->setShowsImage(false);

  // Opaque, so the screen's texts do not show through the message.
  auto panel = View::make(Rect(0, 0, 280, 100));
  panel->setBackgroundColor(Color::rgba(0.2, 0.2, 0.2));
  panel->setBorderColor(Color::black());
  panel->setBorderWidth(5);
  panel->setCornerRadius(10);
  panel->setClipsToBounds(true);
  panel->setTag(9999);

  auto spinner = std::make_shared<ActivityIndicator>(ActivityIndicatorStyle::WhiteLarge);
  // A 32-point spinner at x 124 is centred on 140, which is half of the 280-point panel.
  spinner->setFrame(Rect(124, 24, 32, 32));
  spinner->startAnimating();
  panel->addSubview(spinner);

  // Centred under the spinner, which stands in the middle of the panel.
  auto label = std::make_shared<Label>(Rect(20, 66, 240, 20));
  label->setTextAlignment(TextAlignment::Center);
  label->setText(message);
  label->setTextColor(Color::white());
  label->setFont(Font::system(15));
  label->setBackgroundColor(Color::clear());
  panel->addSubview(label);

  alert->addSubview(panel);
  // Recorded before show(), so a second call already sees an alert and returns.
  waittingAlert_ = alert;
  label_ = label;
  alert->show();
}

void LoadingView::hidden() {
  std::lock_guard<std::mutex> guard(lock_);
  if (!waittingAlert_) return;
  // Takes the alert out under the lock, so the next showWithMessage builds a fresh one.
  auto alert = std::move(waittingAlert_);
  waittingAlert_.reset();
  label_.reset();
  // Dismisses through the alert's own button path first, then hides it.
  alert->dismissWithClickedButtonIndex(0, true);
  alert->hide();
}

std::string LoadingView::shownMessage() const {
  return label_ ? label_->text() : std::string();
}

std::ostream& operator<<(std::ostream& out, const LoadingView& view) {
  // A null alert means hidden, whatever the label holds.
  if (!view.waittingAlert()) return out << "LoadingView{hidden}";
  return out << "LoadingView{shown \"" << view.shownMessage() << "\"}";
}

}  // namespace tracker
