/*
 * Maps each SystemText value to its caption in English or Simplified Chinese, choosing the
 * language anew on every call from the device's first preferred language, so callers pick up a
 * language change without caching anything.
 */
#include "platform/ui/system_texts.h"

#include <array>

#include "platform/foundation/device.h"
#include "platform/foundation/text_tables.h"

namespace platform {

namespace {

struct Entry {
  SystemText text;
  std::string english;
  std::string chinese;
};

const std::array<Entry, 8>& entries() {
  static const std::array<Entry, 8> table{{
      {SystemText::Edit, "Edit", "编辑"},
      {SystemText::Done, "Done", "完成"},
      {SystemText::Delete, "Delete", "删除"},
      {SystemText::Back, "Back", "返回"},
      {SystemText::Cancel, "Cancel", "取消"},
      {SystemText::Send, "Send", "发送"},
      {SystemText::NewMessage, "New Message", "新信息"},
      {SystemText::To, "To: ", "收件人："},
  }};
  return table;
}

}  // namespace

const std::string& systemText(SystemText text) {
  // Chinese captions are used only when the device's first language maps to the "zh-Hans" text
  // table; every other language gets English.
  const bool chinese = textTableFor(DeviceFacts::current().firstLanguage()) == "zh-Hans";
  for (const Entry& e : entries())
    if (e.text == text) return chinese ? e.chinese : e.english;
  // A value with no entry gets a reference to this shared empty string, which stays valid for the
  // program's lifetime.
  static const std::string none;
  return none;
}

}  // namespace platform
