// libFuzzer target: outside bytes as a source text (with a string variable and database texts
// that its codes insert) through CompileText, and as compiled text through every walker. Nothing
// may loop, read outside the text, or give a position outside it.

#include "data/database.h"
#include "data/game_data.h"
#include "shell/shell_state.h"
#include "variables/compiled_text.h"
#include "variables/variables_state.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Inserted texts are cut to this, so that a text of codes that each insert codes stays small.
constexpr size_t kMostInsertedBytes = 64;

void Check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

// The pieces of the input between its zero bytes.
std::vector<std::string> Pieces(std::string_view input) {
    std::vector<std::string> pieces;
    for (size_t from = 0;;) {
        const size_t zero = input.find('\0', from);
        pieces.emplace_back(input.substr(from, zero - from));
        if (zero == std::string_view::npos) {
            return pieces;
        }
        from = zero + 1;
    }
}

std::string Inserted(const std::vector<std::string>& pieces, size_t index) {
    return index < pieces.size() ? pieces[index].substr(0, kMostInsertedBytes) : "";
}

// User database type 0 (a number and a text item, two records) and the store, from the input.
void MakeGame(const std::vector<std::string>& pieces) {
    Database& user = gameData().UserDatabase;
    user = Database{};
    user.DatabaseKind = UserDatabaseKind;
    DatabaseTypeData& type = user.types.emplace_back();
    type.itemCodes = {1000, 2000};
    type.records = DatabaseRecords(0, 1, 1);
    for (int record = 0; record < 2; ++record) {
        type.records.Append(std::vector<int32_t>{7}, std::vector<std::string>{Inserted(pieces, 2)});
    }
    DatabaseTypeDefinition& definition = user.definitions.emplace_back();
    definition.typeName = Inserted(pieces, 3);
    definition.dataNames = {Inserted(pieces, 1), Inserted(pieces, 2)};
    definition.itemNames = {"n", "t"};

    VariableStore& store = variablesState().variableStore;
    store = VariableStore{};
    store.variableGroups[0].assign(16, 3);
    store.stringVariables = {Inserted(pieces, 1), Inserted(pieces, 2)};
}

void WalkCompiled(const std::string& text, const std::string& pattern) {
    int32_t previous = -1;
    for (const TextCode& code : ScanTextCodes(text, false)) {
        Check(code.position > previous && code.position < static_cast<int32_t>(text.size()));
        previous = code.position;
    }
    Check(ScanTextCodes(text, true).size() <= ScanTextCodes(text, false).size());
    Check(UpgradeLegacyTextBlocks(text).size() <= text.size() * 2);
    Check(CompiledTextToSource(text).size() <= text.size() * 2);
    Check(RestoreBackslashes(text).size() <= text.size());
    std::string plain;
    CompiledTextToPlainText(plain, text);
    Check(plain.size() <= text.size());
    for (int32_t start : {-1, 0, 3}) {
        const int32_t found = FindInCompiledText(text, pattern, start);
        Check(found == -1 || (found >= std::max(start, 0) &&
                              static_cast<size_t>(found) + pattern.size() <= text.size()));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The game state stays 0: reports are silent. Every record the compilation reads is set
    // anew below, so nothing carries over from one input to the next.
    if (size == 0) {
        return 0;
    }
    const uint8_t flags = data[0];
    const std::vector<std::string> pieces =
        Pieces(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    MakeGame(pieces);
    shellState().shell.TestPlayMode = (flags & 8) != 0;

    const std::string prefix = Inserted(pieces, 3);
    CompileTextOptions options;
    options.mapEventId = 1;
    options.commonEventId = 0;
    options.variablesOnly = (flags & 1) != 0;
    options.firstLineNumber = (flags & 2) != 0;
    options.wrap = (flags & 4) != 0;
    options.prefix = &prefix;
    std::string compiled;
    CompileText(compiled, options, pieces[0]);

    const std::string pattern = Inserted(pieces, 1).substr(0, flags >> 6);
    WalkCompiled(pieces[0], pattern);
    WalkCompiled(compiled, pattern);
    return 0;
}
