/*
 * Answers the system texts by trying a number in turn as a text stored in the context, a
 * character's graphic file, a sound text or one of ten choice texts. After those come fixed cases:
 * key names, the last message, the data folder, the error text, the interpreter call chain and
 * gamepad texts. Any other number reads empty. Writes reach only the stored texts and the graphic
 * numbers. A graphic goes through SetCharacterGraphic after normalising, and a panorama or fog
 * text also raises its reload request.
 */
#include "app/system_values/system_strings.h"

#include "app/context.h"
#include "app/system_values/system_values_sound.h"
#include "interpreter/event_location.h"
#include "platform/input/input.h"
#include "shell/key_config.h"
#include "variables/compiled_text.h"

#include <array>
#include <string_view>

namespace {

constexpr int32_t kPlayerGraphic = 10;
// Party members 1 to 5: 11 to 15.
constexpr int32_t kLastMemberGraphic = 15;
constexpr int32_t kPanoramaText = 30;
constexpr int32_t kFogText = 31;
constexpr int32_t kFirstChoiceText = 40;
constexpr int32_t kLastChoiceText = 49;
// What CompileText makes of a backslash.

constexpr std::array<const char*, 10> kPadKindNames{
    "UNKNOWN",       "XBOX_360",         "XBOX_ONE",         "PS_DUAL_SHOCK_3", "PS_DUAL_SHOCK_4",
    "PS_DUAL_SENSE", "SWITCH_JOY_CON_L", "SWITCH_JOY_CON_R", "SWITCH_PRO_CON",  "SWITCH_HORI_PAD"};

// Read and write share this lookup, so every number listed here both reads and takes a write; null
// sends the caller on to the next kind of text.
std::string* StoredText(int32_t n) {
    Context& context = ctx();
    switch (n) {
    case 20:
        return &context.gameIni.Proxy;
    case 21:
        return &context.gameIni.ProxyPort;
    case 26:
        return &context.activeGameState.message.MessagePrefix;
    case 27:
        return &context.activeGameState.message.MessageSuffix;
    case kPanoramaText:
        return &context.activeGameState.parallax.PanoramaFile;
    case kFogText:
        return &context.activeGameState.parallax.FogFile;
    default:
        return nullptr;
    }
}

// The player for 10, party member n - 10 for 11 to 15; null for other numbers.
Game_Character* GraphicOwner(int32_t n) {
    Game_Player& player = ctx().player;
    if (n == kPlayerGraphic) {
        return &player;
    }
    if (n > kPlayerGraphic && n <= kLastMemberGraphic) {
        // The index is n - 11: n = 13 gives index 2, party member 3.
        return &player.partyMembers[static_cast<size_t>(n - kPlayerGraphic - 1)];
    }
    return nullptr;
}

platform::PadIdentity PadOne() {
    platform::InputDevice* device = ctx().inputDevice;
    return (device != nullptr ? *device : platform::SystemInputDevice()).DescribePad();
}

std::string PadKindName(int32_t type) {
    return type >= 0 && type < static_cast<int32_t>(kPadKindNames.size())
               ? kPadKindNames[static_cast<size_t>(type)]
               : "?????";
}

std::string PadText(int32_t n) {
    const platform::PadIdentity pad = PadOne();
    // Without a connected pad both 70 and 71 read empty; otherwise 70 gives the pad's name and 71
    // its kind.
    if (!pad.connected) {
        return {};
    }
    return n == 70 ? pad.name : PadKindName(pad.type);
}

} // namespace

std::string NormaliseGraphicName(const std::string& text) {
    return CompiledTextToPath(text, '/');
}

std::string GameSystemString(int32_t n) {
    if (const std::string* text = StoredText(n); text != nullptr) {
        return *text;
    }
    if (const Game_Character* owner = GraphicOwner(n); owner != nullptr) {
        return owner->graphicFile;
    }
    if (std::string text; ReadSoundSystemString(n, text)) {
        return text;
    }
    const Context& context = ctx();
    // Numbers 40 to 49 index the ten choice texts: 42 gives index 2.
    if (n >= kFirstChoiceText && n <= kLastChoiceText) {
        return context.messages.ChoiceTexts[static_cast<size_t>(n - kFirstChoiceText)];
    }
    switch (n) {
    case 1:
    case 2:
    case 3:
        // 1 to 3 and 4 to 6 name the same three key-config entries, with the flag true for the
        // first group and false for the second; 5 gives entry 1 with false.
        return GetKeyConfigName(n - 1, true);
    case 4:
    case 5:
    case 6:
        return GetKeyConfigName(n - 4, false);
    case 25:
        return context.messages.LastMessageText;
    case 52:
        return context.shell.DataFolder;
    case 54:
        return context.appState.ErrorText;
    case 55:
        return FormatCallChain(context.interpreterRun.CurrentInterpreter, false);
    case 70:
    case 71:
        return PadText(n);
    default:
        return {};
    }
}

void SetGameSystemString(int32_t n, const std::string& text) {
    // Graphic numbers are tried before stored texts and are never kept as text: the normalised
    // name goes straight to the character.
    if (Game_Character* owner = GraphicOwner(n); owner != nullptr) {
        owner->SetCharacterGraphic(NormaliseGraphicName(text));
        return;
    }
    std::string* field = StoredText(n);
    if (field == nullptr) {
        return;
    }
    *field = text;
    // Storing the text alone does not reload the layer; the request flag makes it apply the new
    // text at its next draw.
    if (n == kPanoramaText) {
        ctx().mapFrame.PanoramaReloadRequest = 1;
    } else if (n == kFogText) {
        ctx().mapFrame.FogReloadRequest = 1;
    }
}
