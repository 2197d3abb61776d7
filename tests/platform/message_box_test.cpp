/*
 * Tests where ShowMessageBox sends its caption and text. A recorder set with SetMessageBoxRecorder
 * receives both unchanged and prints nothing to standard error. A button recorder receives the
 * MessageBoxButtons asked for, which is Ok when the caller passes none. With neither DISPLAY nor
 * WAYLAND_DISPLAY set, the box is printed to standard error as the caption, a newline, the text
 * with "\r\n" reduced to "\n", and a final newline. UnsetVariable hides one environment variable
 * for a scope and restores its earlier value afterwards.
 */
#include "platform/os/message_box.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Removes a variable from the environment for the life of the object.
class UnsetVariable {
public:
    // The value is copied before unsetenv, since the pointer getenv returns is not guaranteed to
    // survive a change to the environment.
    explicit UnsetVariable(const char* name) : name_(name) {
        if (const char* value = std::getenv(name)) {
            saved_ = value;
        }
        ::unsetenv(name);
    }
    // Only a variable that was set is put back; one that was absent stays absent.
    ~UnsetVariable() {
        if (saved_) {
            ::setenv(name_, saved_->c_str(), 1);
        }
    }

private:
    // Only the caller's pointer is kept, so the name must outlive the object; the string literals
    // used here do.
    const char* name_;
    std::optional<std::string> saved_;
};

const std::string Caption = "画面モード調整";
const std::string Text =
    "24ビットカラーの画面モードでは、\r\nウィンドウモードでの起動ができません。";

TEST(MessageBoxTest, RecorderReceivesBoxesUnchanged) {
    std::vector<std::pair<std::string, std::string>> boxes;
    platform::SetMessageBoxRecorder([&](const std::string& caption, const std::string& text) {
        boxes.emplace_back(caption, text);
    });
    // Standard error is captured to show that a recorder fully replaces the printed fallback.
    testing::internal::CaptureStderr();
    platform::ShowMessageBox(Caption, Text);
    platform::ShowMessageBox("Error!", "");
    const std::string errorOutput = testing::internal::GetCapturedStderr();
    // Cleared so later tests, such as the standard-error one, take the real path again.
    platform::SetMessageBoxRecorder(nullptr);

    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], std::make_pair(Caption, Text));
    EXPECT_EQ(boxes[1], std::make_pair(std::string("Error!"), std::string()));
    EXPECT_EQ(errorOutput, "");
}

TEST(MessageBoxTest, ButtonRecorderReceivesTheButtonsAsked) {
    std::vector<platform::MessageBoxButtons> asked;
    platform::SetMessageBoxButtonRecorder(
        [&](const std::string&, const std::string&, platform::MessageBoxButtons buttons) {
            asked.push_back(buttons);
        });
    platform::ShowMessageBox(Caption, Text);
    platform::ShowMessageBox(Caption, Text, platform::MessageBoxButtons::OkCancel);
    platform::SetMessageBoxButtonRecorder(nullptr);

    EXPECT_EQ(asked, (std::vector<platform::MessageBoxButtons>{
                         platform::MessageBoxButtons::Ok, platform::MessageBoxButtons::OkCancel}));
}

TEST(MessageBoxTest, WithoutDisplayGoesToStandardError) {
    UnsetVariable display("DISPLAY");
    UnsetVariable wayland("WAYLAND_DISPLAY");
    testing::internal::CaptureStderr();
    platform::ShowMessageBox(Caption, Text);
    // The "\r\n" inside Text comes out as a single "\n".
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              Caption +
                  "\n24ビットカラーの画面モードでは、\nウィンドウモードでの起動ができません。\n");
}

} // namespace
