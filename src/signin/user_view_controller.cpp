/*
 * Loads and shows the account details. The bindings tie each detail row's caption and value
 * outlets to captions_ and values_ by the same index. viewDidLoad sets the captions and calls
 * loadData, which sends "GetUserInfo" with the busy indicator showing. The reply handler hides the
 * indicator and fills the values only if every value in the reply is text-like. detailRows' order
 * is the single index shared by both arrays, the bindings and operator<<.
 */
#include "signin/user_view_controller.h"

#include "platform/foundation/device.h"
#include "platform/foundation/log.h"
#include "platform/foundation/text_tables.h"
#include "platform/ui/containers.h"
#include "service/catalogue.h"
#include "service/replies.h"
#include "widgets/loading_view.h"
#include "widgets/screen_chrome.h"

namespace tracker {

using namespace platform;

namespace {
// Set on the request and checked again in the reply, so replies under any other tag are dropped.
constexpr int kUserInfoTag = 0;
}  // namespace

const std::array<UserViewController::DetailRow, 6>& UserViewController::detailRows() {
  // Index i names captions_[i] and values_[i], so reordering rows here moves the labels too; the
  // six entries match both arrays' sizes.
  static const std::array<DetailRow, 6> kRows{{
      {"uiLabel_customername", "customername", "uiLabel_customernameC", "name"},
      {"uiLabel_username", "username", "uiLabel_usernameC", "loginName"},
      {"uiLabel_contact", "contact", "uiLabel_contactC", "contact"},
      {"uiLabel_contactphone", "contactphone", "uiLabel_contactphoneC", "phone"},
      {"uilabel_email", "email", "uilabel_emailC", "email"},
      {"uiLabel_address", "address", "uiLabel_addressC", "address"},
  }};
  return kRows;
}

void UserViewController::declareBindings(Bindings& table) {
  TableViewController::declareBindings(table);
  const auto& rows = detailRows();
  for (size_t i = 0; i < rows.size(); ++i) {
    table.outlet(rows[i].captionOutlet, captions_[i]);
    table.outlet(rows[i].valueOutlet, values_[i]);
  }
  table.action("gotoBack", this, &UserViewController::gotoBack);
}

void UserViewController::viewDidLoad() {
  TableViewController::viewDidLoad();
  // From OS version 7 on, content stops extending under the bars and cell separators run edge to
  // edge.
  if (DeviceFacts::current().osVersion >= 7.0) {
    extendedLayoutNone = true;
    tableView().setSeparatorInset(EdgeInsets{});
  }
  chrome::setNavigationBackground(*this);
  chrome::setTitleLabel(*this, 100, localizedString("UserInfo"));
  chrome::setBackButton(*this, &UserViewController::gotoBack);
  const auto& rows = detailRows();
  for (size_t i = 0; i < rows.size(); ++i)
    if (captions_[i]) captions_[i]->setText(localizedString(rows[i].captionKey));
  loadData();
}

void UserViewController::loadData() {
  auto request = makeRequest(Action::GetUserInfo, {parameter::accountId(), parameter::timeZone()},
                             self(), kUserInfoTag);
  // When no request is made, the busy indicator is not shown and nothing is sent.
  if (!request) return;
  LoadingView::sharedInstance().show();
  request->getWebServiceResult(actionDescription(Action::GetUserInfo).resultElement());
}

void UserViewController::gotoBack() {
  dismissViewController(true);
}

void UserViewController::WebServiceGetCompleted(WebService& request) {
  // Hidden before any check, so an empty reply, a foreign-tag reply or a failed reply still clears
  // the indicator.
  LoadingView::sharedInstance().hidden();
  // Missing results read as empty text, which the next line rejects.
  const std::string& text = request.soapResults() ? *request.soapResults() : std::string();
  if (text.empty() || request.tag() != kUserInfoTag) return;
  JsonReply reply = readJsonReply(text);
  if (!reply.ok()) return;
  // Texts and numbers are shown as they come; a value of another kind leaves every label as it was.
  const auto& rows = detailRows();
  // Every key is checked before any label is written, so a reply is applied whole or not at all;
  // e.g. a "phone" that is an object logs once and returns with all six labels unchanged. Absent
  // keys pass this check.
  for (const auto& row : rows) {
    JsonView value = reply.json[row.replyKey];
    if (value.exists() && !value.isTextLike()) {
      log(std::string("account details: reply ignored: \"") + row.replyKey + "\" is not a text");
      return;
    }
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    JsonView value = reply.json[rows[i].replyKey];
    // Labels whose outlets were not bound are skipped.
    if (values_[i]) values_[i]->setText(value.text());
  }
}

std::ostream& operator<<(std::ostream& out, const UserViewController& c) {
  out << "UserViewController{";
  const auto& rows = UserViewController::detailRows();
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i) out << ", ";
    // An unbound value label prints as empty quotes.
    out << rows[i].replyKey << "=\"" << (c.values()[i] ? c.values()[i]->text() : "") << "\"";
  }
  return out << "}";
}

}  // namespace tracker
