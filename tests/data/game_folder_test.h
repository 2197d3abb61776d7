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
};

class GameFolderTest : public testing::Test {
protected:
    void SetUp() override {
        ResetContext();
        ctx().shell.ExecutableFolder = folder_.WithSlash();
        ctx().shell.DataRoot = folder_.WithSlash() + "Data/";
        platform::SetMessageBoxRecorder(
            [this](const std::string& caption, const std::string& text) {
                boxes_.push_back({caption, text});
            });
    }
    void TearDown() override {
        platform::SetMessageBoxRecorder({});
        ResetContext();
    }

    TempFolder folder_;
    std::vector<Box> boxes_;
};
