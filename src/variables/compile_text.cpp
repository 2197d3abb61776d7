#include "variables/compiled_text.h"
#include "variables/variable_store.h"
#include "variables/variables_state.h"

#include <algorithm>
#include <vector>

namespace {

[[maybe_unused]] constexpr char BlockOpener = '\x01';
const std::string LiteralBackslashBlock = "\x01\x02\x01";

enum class VariableKind { Normal, String, MapEventSelf, CommonEventSelf };

struct VariableCode {
    std::string_view opening;
    VariableKind kind;
};

constexpr VariableCode VariableCodes[] = {
    {"\\v[", VariableKind::Normal},
    {"\\s[", VariableKind::String},
    {"\\self[", VariableKind::MapEventSelf},
    {"\\cself[", VariableKind::CommonEventSelf},
};

// A code found in the text: a variable code, or "\\" when variable is null.
struct FoundCode {
    size_t position;
    const VariableCode* variable;
};

// The whole length of the block at `at` (which holds 0x01). The length byte is read signed, as
// every reader does; a length below 0 would step backwards, so it counts as 0.
size_t BlockLength(const std::string& text, size_t at) {
    if (at + 1 >= text.size()) {
        return 1;
    }
    const auto length = static_cast<int8_t>(text[at + 1]);
    return static_cast<size_t>(std::max<int8_t>(length, 0)) + 1;
}

bool StartsWithAt(const std::string& text, size_t at, std::string_view opening) {
    return text.compare(at, opening.size(), opening) == 0;
}

// The variable code opening at `at`, if any. "\v[" needs one more character after its "[".
const VariableCode* VariableCodeAt(const std::string& text, size_t at) {
    for (const VariableCode& code : VariableCodes) {
        if (!StartsWithAt(text, at, code.opening)) {
            continue;
        }
        if (code.kind == VariableKind::Normal && at + code.opening.size() >= text.size()) {
            return nullptr;
        }
        return &code;
    }
    return nullptr;
}

// The codes of the text in ascending order; existing blocks are stepped over whole.
std::vector<FoundCode> ScanCodes(const std::string& text, bool variablesOnly) {
    std::vector<FoundCode> codes;
    size_t p = 0;
    while (p < text.size()) {
        if (text[p] == BlockOpener) {
            p += BlockLength(text, p);
            continue;
        }
        if (text[p] != '\\') {
            ++p;
            continue;
        }
        if (StartsWithAt(text, p, "\\\\")) {
            // The second backslash never starts a code, in either mode.
            if (!variablesOnly) {
                codes.push_back({p, nullptr});
            }
            p += 2;
            continue;
        }
        if (const VariableCode* code = VariableCodeAt(text, p)) {
            codes.push_back({p, code});
        }
        ++p;
    }
    return codes;
}

std::string UpToFirstZero(const std::string& text) {
    return text.substr(0, text.find('\0'));
}

// Identifiers are computed with wrap-around, so that a huge number in the brackets stays defined.
VariableId IdentifierOf(int64_t base, int64_t scaled, int64_t n) {
    return static_cast<VariableId>(base + scaled + n);
}

std::string VariableValue(VariableKind kind, int32_t n, const CompileTextOptions& options) {
    VariableStore& store = variablesState().variableStore;
    switch (kind) {
    case VariableKind::Normal:
        return std::to_string(GetVariable(store, IdentifierOf(2000000, 0, n)));
    case VariableKind::String:
        return UpToFirstZero(GetStringVariable(store, IdentifierOf(3000000, 0, n)));
    case VariableKind::MapEventSelf:
        store.MapOverride = options.mapId;
        return std::to_string(
            GetVariable(store, IdentifierOf(1000000, 10 * int64_t{options.mapEventId}, n)));
    case VariableKind::CommonEventSelf: {
        const VariableId id = IdentifierOf(15000000, 100 * int64_t{options.commonEventId}, n);
        return n >= 5 && n <= 9 ? GetStringVariable(store, id)
                                : std::to_string(GetVariable(store, id));
    }
    }
    return "";
}

// Replaces one code in place. A variable code without its closing "]" stays as written.
void CompileCode(std::string& text, const FoundCode& code, const CompileTextOptions& options) {
    if (code.variable == nullptr) {
        text.replace(code.position, 2, LiteralBackslashBlock);
        return;
    }
    const size_t close = text.find(']', code.position);
    if (close == std::string::npos) {
        return;
    }
    const size_t numberStart = code.position + code.variable->opening.size();
    const int32_t n = LeadingNumber(text.substr(numberStart, close - numberStart));
    text.replace(code.position, close + 1 - code.position,
                 VariableValue(code.variable->kind, n, options));
}

} // namespace

void CompileText(std::string& out, const CompileTextOptions& options, const std::string& source) {
    std::string text = source;
    if (options.wrap) {
        text = (options.prefix ? *options.prefix : "") + text +
               (options.suffix ? *options.suffix : "");
    }
    // From the last code to the first: earlier positions stay valid, and an outer code reads the
    // value that its nested codes have already put into its brackets.
    const std::vector<FoundCode> codes = ScanCodes(text, options.variablesOnly);
    for (auto code = codes.rbegin(); code != codes.rend(); ++code) {
        CompileCode(text, *code, options);
    }
    out = std::move(text);
}

namespace {
std::string (*PictureNameLink)(int32_t) = nullptr;
}

void SetPictureNameLink(std::string (*pictureName)(int32_t number)) {
    PictureNameLink = pictureName;
}
