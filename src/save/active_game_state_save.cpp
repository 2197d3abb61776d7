/*
 * Writes and reads the active game state element through one set of field templates, HeadFields,
 * MiddleFields and LateFields, each instantiated once with Writer and once with Reader, so both
 * sides visit the same fields in the same order. The writer puts every field, since its Has
 * answers true for every version and its Skip writes nothing. The reader asks the stream's format
 * version before each versioned field and stops at the first failed read. Reader-only effects
 * (showing the cursor, taking the language, making the effect screen) sit behind if constexpr and
 * the read target. Sound numbers are remapped only when writing.
 */
#include "save/active_game_state_save.h"

#include "catalog/catalog.h"
#include "data/database_access.h"
#include "data/game_data.h"
#include "game/active_game_state.h"
#include "platform/gl/renderer.h"
#include "platform/input/input.h"
#include "save/save_stream.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"
#include "variables/compiled_text.h"

#include <array>
#include <bit>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// Widths passed to PutText and GetText: texts with a 2-byte or a 4-byte length.
constexpr int32_t kShortText = 2;
constexpr int32_t kLongText = 4;
// A list count that the bytes left cannot hold is damage; a long text takes at least 5 bytes.
constexpr int64_t kSmallestLongTextBytes = 5;
// Texts of files up to this version carry the older two-byte formatting blocks.
constexpr int16_t kLastVersionWithLegacyBlocks = 125;
// A sound number that is one of the spare list entries (or beyond them) is saved as this.
constexpr int32_t kSoundNotSaved = -3;
// With 50 sound entries, numbers below 40 are saved as they are and 40 or more become
// kSoundNotSaved.
constexpr int32_t kSpareSoundEntries = 10;

// The writer's and the reader's form of one field, chosen by one template so that both walk the
// same order: Fields<Writer> stores, Fields<Reader> loads and stops at the first failure.
class Writer {
public:
    explicit Writer(SaveStream& stream) : stream_(stream) {}
    bool U8(const uint8_t& value) {
        stream_.PutU8(value);
        return true;
    }
    // The signed value is stored through a bit-preserving cast; Reader::I16 casts it back, so -1
    // round-trips as 0xFFFF.
    bool I16(const int16_t& value) {
        stream_.PutU16(static_cast<uint16_t>(value));
        return true;
    }
    bool I32(const int32_t& value) {
        stream_.PutI32(value);
        return true;
    }
    // The float's raw bits are stored as a 32-bit integer, and Reader::F32 bit_casts them back
    // unchanged.
    bool F32(const float& value) { return I32(std::bit_cast<int32_t>(value)); }
    bool Text(const std::string& text, int32_t width) {
        stream_.PutText(text, width);
        return true;
    }
    // Written files are always the current version, so no legacy upgrade applies and the text is
    // written plainly.
    bool UpgradedText(const std::string& text, int32_t width) { return Text(text, width); }
    template <typename List> bool TextList(const List& texts) {
        // Every entry of the list is written, with a fixed array contributing all of its slots,
        // and each text takes the 4-byte length.
        stream_.PutI32(static_cast<int32_t>(texts.size()));
        for (const std::string& text : texts) {
            stream_.PutText(text, kLongText);
        }
        return true;
    }
    template <typename List> bool IntList(const List& values) {
        stream_.PutI32(static_cast<int32_t>(values.size()));
        for (int32_t value : values) {
            stream_.PutI32(value);
        }
        return true;
    }
    // The writer always writes the current version, which skips nothing.
    bool Skip(int32_t) { return true; }
    // Answering true for every version makes each versioned branch in the field templates write
    // its fields.
    bool Has(int16_t) const { return true; }

private:
    SaveStream& stream_;
};

class Reader {
public:
    Reader(SaveStream& stream, SaveReadTarget target) : stream_(stream), target_(target) {}
    // The mouse cursor and the language take the saved values at every read but a check.
    bool AppliesSettings() const { return target_ != SaveReadTarget::CheckedRecord; }
    // Only the live game gets images: nothing would delete those of a record.
    bool MakesImages() const { return target_ == SaveReadTarget::LiveGame; }
    bool U8(uint8_t& value) { return stream_.GetU8(value); }
    // Reads the unsigned 16 bits and reinterprets them as signed, mirroring Writer::I16.
    bool I16(int16_t& value) {
        uint16_t raw = 0;
        if (!stream_.GetU16(raw)) {
            return false;
        }
        value = static_cast<int16_t>(raw);
        return true;
    }
    bool I32(int32_t& value) { return stream_.GetI32(value); }
    bool F32(float& value) {
        int32_t raw = 0;
        if (!stream_.GetI32(raw)) {
            return false;
        }
        value = std::bit_cast<float>(raw);
        return true;
    }
    bool Text(std::string& text, int32_t width) { return stream_.GetText(width, text); }
    // A text whose formatting blocks old files wrote in the older form.
    bool UpgradedText(std::string& text, int32_t width) {
        if (!stream_.GetText(width, text)) {
            return false;
        }
        // Only files at or below version 125 hold the older formatting blocks; newer texts are
        // taken as read.
        if (stream_.formatVersion <= kLastVersionWithLegacyBlocks) {
            text = UpgradeLegacyTextBlocks(std::move(text));
        }
        return true;
    }
    // The stored texts replace the first entries; a vector grows to the stored count first, and
    // a fixed list drops what it cannot hold.
    template <typename List> bool TextList(List& texts) {
        int32_t count = 0;
        // Each stored text needs at least 5 bytes, so a count larger than the bytes left divided
        // by 5 is rejected before anything is allocated.
        if (!Count(kSmallestLongTextBytes, count)) {
            return false;
        }
        // A vector shorter than the count grows to it, while a longer one is not shrunk; a
        // std::array keeps its size.
        GrowTo(texts, count);
        for (int32_t i = 0; i < count; ++i) {
            std::string text;
            if (!stream_.GetText(kLongText, text)) {
                return false;
            }
            // Texts beyond a fixed list's size are still read so the stream stays aligned, and are
            // then dropped.
            if (static_cast<size_t>(i) < texts.size()) {
                texts[static_cast<size_t>(i)] = std::move(text);
            }
        }
        return true;
    }
    template <typename List> bool IntList(List& values) {
        int32_t count = 0;
        // Integer lists are never grown, so with a 3-entry list and a stored count of 5, the last
        // two values are read and discarded.
        if (!Count(4, count)) {
            return false;
        }
        for (int32_t i = 0; i < count; ++i) {
            int32_t value = 0;
            if (!stream_.GetI32(value)) {
                return false;
            }
            if (static_cast<size_t>(i) < values.size()) {
                values[static_cast<size_t>(i)] = value;
            }
        }
        return true;
    }
    bool Skip(int32_t bytes) {
        // Skipping reads the bytes into a throwaway buffer, so a skip past the end fails like any
        // other short read.
        std::vector<uint8_t> skipped(static_cast<size_t>(bytes));
        return stream_.GetBytes(skipped);
    }
    bool Has(int16_t version) const { return stream_.formatVersion >= version; }

private:
    // Rejects a negative count, or one whose elements cannot fit in the bytes left, by rewinding
    // to the count and setting underrun. For example, a count of 1000 with 4-byte elements needs
    // 4000 bytes left.
    bool Count(int64_t elementBytes, int32_t& count) {
        const int32_t countPosition = stream_.position;
        if (!stream_.GetI32(count)) {
            return false;
        }
        if (count < 0 || !stream_.CountFits(count, elementBytes)) {
            // The position is put back on the count itself, so the failure points at the damaged
            // field.
            stream_.position = countPosition;
            stream_.underrun = true;
            return false;
        }
        return true;
    }
    static void GrowTo(std::vector<std::string>& texts, int32_t count) {
        if (texts.size() < static_cast<size_t>(count)) {
            texts.resize(static_cast<size_t>(count));
        }
    }
    template <size_t N> static void GrowTo(std::array<std::string, N>&, int32_t) {}

    SaveStream& stream_;
    SaveReadTarget target_;
};

// Calls field(value) for each value in order; false at the first that fails.
template <typename Field, typename... Values> bool Each(Field field, Values&... values) {
    // The fold over && stops at the first field that returns false, so later values are not
    // touched.
    return (field(values) && ...);
}

void ShowCursorNow(bool shown) {
    // Uses the shell's input device when one is set, otherwise the system's.
    platform::InputDevice* device = shellState().inputDevice;
    (device != nullptr ? *device : platform::SystemInputDevice()).ShowCursor(shown);
}

// The saved number of a sound: -3 for one of the list's spare entries or beyond.
int32_t SavedSoundNumber(int32_t number, int32_t listType) {
    // When the system database has no type at listType, entries is -1, so every number from -11 up
    // is saved as -3.
    const Database& system = gameData().SystemDatabase;
    const int32_t entries =
        static_cast<int32_t>(system.types.size()) > listType ? GetDataCount(system, listType) : -1;
    return number < entries - kSpareSoundEntries ? number : kSoundNotSaved;
}

// A save carries the language of the runtime's messages it was played in; -1 keeps the current one.
void ApplyStoredLanguage(int32_t stored) {
    if (stored != -1) {
        // Any stored value at or below 0 becomes 0 and any positive value becomes 1; for example,
        // 5 becomes 1.
        UiLanguage = stored <= 0 ? 0 : 1;
    }
}

void EnsureEffectScreenAfterLoad(ActiveGameState& record) {
    platform::Renderer* renderer = MainRenderer();
    // An effect screen is made only when the filter is on, none exists yet (-1) and a main
    // renderer is present.
    if (record.screen.FilterOn != 0 && record.screen.EffectScreen == -1 && renderer != nullptr) {
        EnsureEffectScreen(record, *renderer);
    }
}

template <typename S, typename R> bool FilterFields(S& s, R& r) {
    const auto i32 = [&s](auto& value) { return s.I32(value); };
    // The order is the layer counter, the filter switch and both filter kinds, then every stage's
    // end values, then every stage's start values. The stages are walked twice rather than
    // interleaved.
    if (!Each(i32, r.LayerCounter, r.screen.FilterOn, r.screen.FilterKinds[0],
              r.screen.FilterKinds[1])) {
        return false;
    }
    for (auto& stage : r.screen.FilterStages) {
        if (!Each(i32, stage.endHue, stage.endSaturation, stage.endBrightness, stage.endBlur,
                  stage.colourFramesLeft, stage.blurFramesLeft)) {
            return false;
        }
    }
    for (auto& stage : r.screen.FilterStages) {
        if (!Each(i32, stage.startHue, stage.startSaturation, stage.startBrightness,
                  stage.startBlur, stage.colourFramesTotal, stage.blurFramesTotal)) {
            return false;
        }
    }
    return true;
}

template <typename S, typename R> bool PermissionFields(S& s, R& r) {
    const auto u8 = [&s](auto& value) { return s.U8(value); };
    // Every input-switch permission is stored first, then every key permission, then the two
    // further ones, one byte each.
    for (auto& flag : r.permissions.InputSwitchPermissions) {
        if (!u8(flag)) {
            return false;
        }
    }
    for (auto& flag : r.permissions.KeyPermissions) {
        if (!u8(flag)) {
            return false;
        }
    }
    return Each(u8, r.permissions.FurtherPermissions[0], r.permissions.FurtherPermissions[1]);
}

template <typename S, typename R> bool HeadFields(S& s, R& r, int32_t& music, int32_t& ambient) {
    // Speed and frame skip go through locals. The writer stores the record's values, while the
    // reader reads into the locals and drops them, so the player's setting stays.
    float speed = r.time.GameSpeedFactor;
    int32_t frameSkip = r.time.FrameSkipMode;
    const auto i32 = [&s](auto& value) { return s.I32(value); };
    const auto i16 = [&s](auto& value) { return s.I16(value); };
    // The reader passes the record's current music and ambient ids as music and ambient, while the
    // writer passes numbers already remapped by SavedSoundNumber.
    if (!s.U8(r.ReservedBytes[0]) || !s.U8(r.ReservedBytes[1]) ||
        !Each(i32, r.time.PlayTimeSeconds, r.ReservedWord, music, ambient) || !s.F32(speed) ||
        !s.I32(frameSkip)) {
        return false;
    }
    if (!Each(i32, r.UserValue0, r.message.MessagePosition[0], r.message.MessagePosition[1],
              r.message.ChoiceCentreX, r.message.ChoiceTopY, r.message.ChoiceSounds[0],
              r.message.ChoiceSounds[1], r.message.ChoiceSounds[2], r.message.ChoiceStartIndex)) {
        return false;
    }
    // Current, target and start tone, each three 16-bit channels.
    for (auto* tone : {&r.screen.ToneNow, &r.screen.ToneTarget, &r.screen.ToneStart}) {
        if (!Each(i16, (*tone)[0], (*tone)[1], (*tone)[2])) {
            return false;
        }
    }
    if (!Each(i16, r.screen.ToneTimeLeft, r.screen.ToneDuration, r.screen.FlashColour[0],
              r.screen.FlashColour[1], r.screen.FlashColour[2], r.screen.FlashTimeLeft,
              r.screen.FlashDuration)) {
        return false;
    }
    if (!Each(i32, r.message.TextSize, r.parallax.PanoramaNumber, r.parallax.PanoramaSpeed[0],
              r.parallax.PanoramaSpeed[1], r.parallax.FogNumber, r.parallax.FogSpeed[0],
              r.parallax.FogSpeed[1], r.parallax.FogBlend, r.parallax.FogOpacity)) {
        return false;
    }
    if (!s.U8(r.party.MoveDuringEvents) || !s.I16(r.party.PlayerAddOnGraphic) ||
        !Each(i32, r.Input.KeyRepeatDelay, r.Input.KeyRepeatInterval) ||
        !Each(i16, r.message.MessageLayout[0], r.message.MessageLayout[1],
              r.message.TextEntryPosition[0], r.message.TextEntryPosition[1]) ||
        !Each(i32, r.message.MessageSpeed, r.message.TextSpeed, r.message.MessageOpenDelay) ||
        !s.U8(r.message.ChoiceFrameSwitch)) {
        return false;
    }
    // Files up to 96 hold 4 more bytes here.
    if (!s.Has(97) && !s.Skip(4)) {
        return false;
    }
    if (!s.I32(r.view.CameraLocked)) {
        return false;
    }
    // A file older than 98 ends the head here, and the fields after it keep their values.
    if (!s.Has(98)) {
        return true;
    }
    if (!Each(i32, r.message.TextShadowOffset, r.message.MouseInWindows)) {
        return false;
    }
    if (!s.Has(100)) {
        return true;
    }
    // The flag travels through an 8-bit local, and only the reader copies it back into the record.
    uint8_t transitionFlag = static_cast<uint8_t>(r.screen.TransitionFlag);
    if (!Each(i32, r.screen.TransitionImage, r.screen.TransitionTime) || !s.U8(transitionFlag)) {
        return false;
    }
    if constexpr (std::is_same_v<S, Reader>) {
        r.screen.TransitionFlag = transitionFlag;
    }
    return true;
}

// The fields after the head up to the texts 3, 5 and 4.
template <typename S, typename R> bool MiddleFields(S& s, R& r) {
    const auto i32 = [&s](auto& value) { return s.I32(value); };
    const auto shortText = [&s](auto& text) { return s.Text(text, kShortText); };
    // Files before version 100 have no middle section at all.
    if (!s.Has(100)) {
        return true;
    }
    if (!s.TextList(r.party.PartyTexts) || !s.IntList(r.party.MemberAddOnGraphics) ||
        !Each(i32, r.message.ChoiceStyle, r.parallax.PanoramaParallax, r.parallax.FogParallax,
              r.KeyWaitValues[0], r.KeyWaitValues[1])) {
        return false;
    }
    // Each button's keyboard code, then its pad bit: decide, cancel, sub.
    if (s.Has(101)) {
        // Both key arrays are indexed by the keyboard array's size, keyboard code first in each
        // slot.
        for (size_t slot = 0; slot < r.Input.KeyConfigKeyboard.size(); ++slot) {
            if (!Each(i32, r.Input.KeyConfigKeyboard[slot], r.Input.KeyConfigPad[slot])) {
                return false;
            }
        }
    }
    // Each group is read only when the file's version has it; a failed read inside any present
    // group ends the whole section.
    if ((s.Has(102) && !s.I16(r.party.FollowInterval)) ||
        (s.Has(103) && !Each(shortText, r.message.MessagePrefix, r.message.MessageSuffix)) ||
        (s.Has(104) && !s.I32(r.time.FrameCounter)) ||
        (s.Has(106) &&
         !Each(i32, r.Sound.bgmMasterVolume, r.Sound.bgsMasterVolume, r.Sound.seMasterVolume))) {
        return false;
    }
    auto& sound = r.Sound;
    // The music and ambient file names, with their volume, speed and loop values, arrived together
    // at version 108.
    if (s.Has(108) &&
        (!shortText(sound.bgmFileName) ||
         !Each(i32, sound.savedBgmVolume, sound.savedBgmSpeed, sound.savedBgmLoopItem) ||
         !shortText(sound.bgsFileName) ||
         !Each(i32, sound.savedBgsVolume, sound.savedBgsSpeed, sound.savedBgsLoopItem))) {
        return false;
    }
    const auto upgradedText = [&s](auto& text) { return s.UpgradedText(text, kShortText); };
    // Panorama and fog file names may carry legacy formatting blocks, so they go through
    // UpgradedText.
    if (s.Has(109) && !Each(upgradedText, r.parallax.PanoramaFile, r.parallax.FogFile)) {
        return false;
    }
    if (s.Has(109)) {
        if (!s.U8(r.Input.MouseCursorShown)) {
            return false;
        }
        if constexpr (std::is_same_v<S, Reader>) {
            // The cursor is shown or hidden as soon as its flag is read, unless the record is only
            // being checked.
            if (s.AppliesSettings()) {
                ShowCursorNow(r.Input.MouseCursorShown != 0);
            }
        }
    }
    return !s.Has(110) || s.U8(r.party.FollowersActive);
}

// From the texts 3, 5 and 4 to the end.
template <typename S, typename R> bool LateFields(S& s, R& r) {
    const auto i32 = [&s](auto& value) { return s.I32(value); };
    const auto upgradedText = [&s](auto& text) { return s.UpgradedText(text, kShortText); };
    // File order is text 3, then 5, then 4, which lands in slots 0, 2 and 1.
    if (s.Has(119) && !Each(upgradedText, r.Texts345[0], r.Texts345[2], r.Texts345[1])) {
        return false;
    }
    // Each value of this run came with its own version.
    const std::pair<int16_t, decltype(&r.view.SpriteValue)> values[] = {
        {121, &r.view.SpriteValue},
        {122, &r.message.TextEntryStyle},
        {124, &r.party.RouteWhileMoving},
        {126, &r.message.RubySize},
        {128, &r.view.TileMode},
        {129, &r.PicturePixelFilter},
        {129, &r.fonts.FontThickness},
        {130, &r.view.MapSmoothingMode},
        {131, &r.MapSaveSwitch},
        {132, &r.party.DiagonalPercent[0]},
        {132, &r.party.DiagonalPercent[1]},
        {132, &r.view.ScreenOffsetX},
        {132, &r.view.ScreenOffsetY}};
    for (const auto& [version, value] : values) {
        if (s.Has(version) && !s.I32(*value)) {
            return false;
        }
    }
    if ((s.Has(134) && !s.U8(r.Input.HatSwitch)) || (s.Has(136) && !s.U8(r.Input.StickSwitch))) {
        return false;
    }
    if (s.Has(137)) {
        if (!FilterFields(s, r)) {
            return false;
        }
        if constexpr (std::is_same_v<S, Reader>) {
            // Only the live game gets an effect screen; a record read for any other target keeps
            // none.
            if (s.MakesImages()) {
                EnsureEffectScreenAfterLoad(r);
            }
        }
    }
    // The switch, both choice offsets and the stored language come first, then the long text and
    // the font slot names.
    if (s.Has(138) && (!Each(i32, r.screen.EffectSwitch, r.message.ChoiceOffsets[0],
                             r.message.ChoiceOffsets[1], r.StoredLanguage) ||
                       !s.Text(r.Text6, kLongText) || !s.TextList(r.fonts.FontSlotNames))) {
        return false;
    }
    if constexpr (std::is_same_v<S, Reader>) {
        // The language is applied only after its whole version-138 group has been read
        // successfully.
        if (s.Has(138) && s.AppliesSettings()) {
            ApplyStoredLanguage(r.StoredLanguage);
        }
    }
    if (s.Has(141) && !PermissionFields(s, r)) {
        return false;
    }
    return !s.Has(142) || s.I32(r.Input.TriggerSwitch);
}

} // namespace

// The writer's field functions only ever return true, so their results are not checked here.
void WriteActiveGameStateToSave(SaveStream& stream, const ActiveGameState& record) {
    Writer writer(stream);
    // Music is looked up in list type 1 and ambient sound in list type 2 of the system database.
    int32_t music = SavedSoundNumber(record.Sound.currentBgmId, 1);
    int32_t ambient = SavedSoundNumber(record.Sound.currentBgsId, 2);
    HeadFields(writer, record, music, ambient);
    MiddleFields(writer, record);
    LateFields(writer, record);
}

bool ReadActiveGameStateFromSave(SaveStream& stream, ActiveGameState& record,
                                 SaveReadTarget target) {
    Reader reader(stream, target);
    // Stops at the first failing section; fields read before the failure keep their new values.
    return HeadFields(reader, record, record.Sound.currentBgmId, record.Sound.currentBgsId) &&
           MiddleFields(reader, record) && LateFields(reader, record);
}
