/*
 * Compares two databases field by field under gtest and provides a fixture that runs each test in
 * a fresh context inside a temporary game folder. The fixture captures message boxes into a list
 * and can read the error log as text. ExpectSameDatabase walks the per-type data first and then
 * the definitions, in index order. DatabaseTest's SetUp and TearDown bracket each test, and its
 * helpers reread Game_ErrorLog.txt on every call, so they see every report written so far.
 */
#pragma once
// A field-by-field comparison of databases and a fixture whose reports land in the error log of
// a fresh game folder; the databases themselves are built by database_builders.h.

#include "app/context.h"
#include "catalog/catalog.h"
#include "data/database.h"
#include "data/database_builders.h"
#include "data/temp_folder.h"
#include "platform/os/message_box.h"
#include "shell/error_reporter.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

inline void ExpectSameDatabase(const Database& actual, const Database& expected) {
    // ASSERT_EQ returns from this void function on a size mismatch, so the indexed loops below
    // never read past the shorter list.
    ASSERT_EQ(actual.types.size(), expected.types.size());
    for (size_t t = 0; t < expected.types.size(); ++t) {
        SCOPED_TRACE("type " + std::to_string(t));
        const DatabaseTypeData& a = actual.types[t];
        const DatabaseTypeData& e = expected.types[t];
        EXPECT_EQ(a.itemCodes, e.itemCodes);
        EXPECT_EQ(a.formatCode, e.formatCode);
        EXPECT_EQ(a.dataIdMode, e.dataIdMode);
        ASSERT_EQ(a.records.size(), e.records.size());
        for (size_t d = 0; d < e.records.size(); ++d) {
            // Each record d of type t is compared as its numbers and then its texts, so a failure
            // names which half differs as well as the record and the traced type index.
            EXPECT_EQ(NumbersOf(actual, t, d), NumbersOf(expected, t, d)) << "data " << d;
            EXPECT_EQ(TextsOf(actual, t, d), TextsOf(expected, t, d)) << "data " << d;
        }
    }
    ASSERT_EQ(actual.definitions.size(), expected.definitions.size());
    for (size_t t = 0; t < expected.definitions.size(); ++t) {
        SCOPED_TRACE("definition " + std::to_string(t));
        const DatabaseTypeDefinition& a = actual.definitions[t];
        const DatabaseTypeDefinition& e = expected.definitions[t];
        EXPECT_EQ(a.typeName, e.typeName);
        EXPECT_EQ(a.memo, e.memo);
        EXPECT_EQ(a.dataNames, e.dataNames);
        EXPECT_EQ(a.itemNames, e.itemNames);
        EXPECT_EQ(a.itemSettingBytes, e.itemSettingBytes);
        EXPECT_EQ(a.itemSettingTexts, e.itemSettingTexts);
        EXPECT_EQ(a.itemTextLists, e.itemTextLists);
        EXPECT_EQ(a.itemNumberLists, e.itemNumberLists);
        EXPECT_EQ(a.itemDefaults, e.itemDefaults);
    }
}

struct RecordedBox {
    std::string caption;
    std::string text;
};

// A fresh context playing in a fresh game folder, message boxes recorded, every report confirmed
// at once, English messages.
class DatabaseTest : public testing::Test {
protected:
    void SetUp() override {
        ResetContext();
        savedUiLanguage_ = UiLanguage;
        UiLanguage = 1;
        ctx().shell.ExecutableFolder = folder_.WithSlash();
        ctx().appState.GameState = 1;
        // The input hook sets decideNew on every poll, so a report that waits for a confirmation
        // returns at once instead of blocking the test.
        SetErrorWaitHooks(
            {.updateInput = [] { ctx().input.decideNew = 1; }, .handleHotkeys = [] {}});
        platform::SetMessageBoxRecorder(
            [this](const std::string& caption, const std::string& text) {
                boxes_.push_back({caption, text});
            });
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the recorder and hooks that capture this fixture are cleared
        // first, and the saved UiLanguage is put back before the final reset.
        platform::SetMessageBoxRecorder({});
        SetErrorWaitHooks({});
        UiLanguage = savedUiLanguage_;
        ResetContext();
    }

    std::string ErrorLog() const { return ReadTextFile(folder_.Path() / "Game_ErrorLog.txt"); }
    bool LogHolds(const std::string& text) const {
        return ErrorLog().find(text) != std::string::npos;
    }
    // Reports so far: each ends with the separator entry.
    size_t Reports() const {
        const std::string log = ErrorLog();
        size_t count = 0;
        for (size_t at = log.find("--------------------"); at != std::string::npos;
             at = log.find("--------------------", at + 1)) {
            ++count;
        }
        return count;
    }

    TempFolder folder_;
    std::vector<RecordedBox> boxes_;
    int32_t savedUiLanguage_ = 1;
};
