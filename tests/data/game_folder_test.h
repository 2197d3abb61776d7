#pragma once
// A test set in a fresh game folder: the context points at it, and message boxes are recorded
// instead of shown.

#include "app/context.h"
#include "data/temp_folder.h"
#include "platform/os/message_box.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

struct Box {
    std::string caption;
    std::string text;
    platform::MessageBoxButtons buttons = platform::MessageBoxButtons::Ok;
};

class GameFolderTest : public testing::Test {
protected:
    void SetUp() override {
        ResetContext();
        ctx().shell.ExecutableFolder = folder_.WithSlash();
        ctx().shell.DataRoot = folder_.WithSlash() + "Data/";
        platform::SetMessageBoxButtonRecorder([this](const std::string& caption,
                                                     const std::string& text,
                                                     platform::MessageBoxButtons buttons) {
            boxes_.push_back({caption, text, buttons});
        });
    }
    void TearDown() override {
        platform::SetMessageBoxButtonRecorder({});
        ResetContext();
    }

    TempFolder folder_;
    std::vector<Box> boxes_;
};
