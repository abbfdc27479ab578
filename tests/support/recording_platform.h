// Passes everything through to a real platform except the modal messages, which it records
// instead of showing, so that a test on a real display never blocks on a dialog.
#pragma once

#include <string>
#include <vector>

#include "tests/support/forwarding_platform.h"

namespace testing_support {

class RecordingPlatform final : public ForwardingPlatform {
 public:
  using ForwardingPlatform::ForwardingPlatform;

  // Oldest first, and never emptied here. The prefix names the call and the caption is dropped:
  // text "paint failed." with caption "Probe" becomes "ShowErrorBox:paint failed.", without the
  // "|Probe" that FakePlatform's list carries.
  std::vector<std::string> messages;  // "MessageBoxA:<text>", "ShowMessage:<text>", ...

  void MessageBoxA(const std::string& text, const std::string&) override {
    messages.push_back("MessageBoxA:" + text);
  }
  void ShowMessage(const std::string& text, const std::string&) override {
    messages.push_back("ShowMessage:" + text);
  }
  void ShowErrorBox(const std::string& text, const std::string&) override {
    messages.push_back("ShowErrorBox:" + text);
  }
};

}  // namespace testing_support
