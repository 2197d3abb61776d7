#pragma once
// A fixture for the string operation command: runs one command in a fresh interpreter context
// and reads the slots and the game folder's files it touched.

#include "commands/string_operation.h"
#include "interpreter/interpreter_test.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

inline constexpr int32_t StrOpCode = 122;
inline constexpr int32_t StrTarget = 3000000;
inline constexpr int32_t StrSource = 3000001;
inline constexpr int32_t StrFromText = 0, StrFromSlot = 1, StrFromSlotOfNumber = 2,
                         StrFromEntry = 3;
inline constexpr int32_t StrIndirect = 0x10;
inline constexpr int32_t StrSecondTable = 0x40000;
inline constexpr int32_t StrOperation(int32_t operation) {
    return operation << 8;
}

inline const std::string StrColourBlock("\x01\x06\x02\x0E\x0E\x10\x01", 7);
inline const std::string StrBackslashBlock("\x01\x02\x01", 3);

class StringOperationTest : public InterpreterTest {
protected:
    static std::string Text(VariableId id) { return GetStringVariable(store(), id); }
    static void SetText(VariableId id, const std::string& text) {
        SetStringVariable(store(), id, text);
    }

    // Runs one string operation; arguments after the code, texts as given.
    static void Run(std::vector<int32_t> arguments, std::vector<std::string> texts = {}) {
        EventCommand command = Command(StrOpCode, std::move(arguments), 0, std::move(texts));
        EventInterpreter context = ContextFor(command);
        EXPECT_TRUE(StringOperationCommand(context));
    }
    // An operation on the text of StrSource, stored into StrTarget.
    static void RunOnSlot(int32_t options, std::vector<std::string> texts = {}) {
        Run({StrTarget, StrFromSlot | options, StrSource}, std::move(texts));
    }
    // An operation on a source text of the command, stored into StrTarget.
    static void RunOnText(int32_t options, const std::string& source,
                          std::vector<int32_t> extra = {}) {
        std::vector<int32_t> arguments{StrTarget, StrFromText | options, 0};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        Run(std::move(arguments), {source});
    }

    std::filesystem::path InFolder(const std::string& name) const { return folder_.Path() / name; }
    void WriteFile(const std::string& name, const std::string& bytes) const {
        std::filesystem::create_directories(InFolder(name).parent_path());
        std::ofstream(InFolder(name), std::ios::binary) << bytes;
    }
};
