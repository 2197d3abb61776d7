#pragma once
// Message boxes without owner window. Without a display, or with ZEFT_MESSAGE_BOXES=stderr in the
// environment (headless runs), they are written to standard error.

#include <functional>
#include <string>

namespace platform {

// The buttons a box offers. No caller reads the answer: every button closes the box.
enum class MessageBoxButtons { Ok, OkCancel };

// Shows a modal box and returns when it is closed. Texts are UTF-8; "\r\n" and "\n" both end a
// line. Without a display, or when no box can be shown, the caption and the text go to standard
// error instead.
void ShowMessageBox(const std::string& caption, const std::string& text,
                    MessageBoxButtons buttons = MessageBoxButtons::Ok);

// True in a headless run (ZEFT_MESSAGE_BOXES=stderr): nobody is there to close a box or answer a
// report, so both go to standard error.
bool MessageBoxesGoToStandardError();

using MessageBoxRecorder = std::function<void(const std::string& caption, const std::string& text)>;
using MessageBoxButtonRecorder = std::function<void(
    const std::string& caption, const std::string& text, MessageBoxButtons buttons)>;

// For tests: while a recorder is set, ShowMessageBox hands each box to it and shows nothing.
// An empty recorder shows boxes again. The second form also receives the buttons; setting either
// replaces the other.
void SetMessageBoxRecorder(MessageBoxRecorder recorder);
void SetMessageBoxButtonRecorder(MessageBoxButtonRecorder recorder);

} // namespace platform
