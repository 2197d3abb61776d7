// The runtime values of the variable-operation-plus command.
//
// Item 13 counts the mouse inside a map event's cell as drawn: one tile wide about the event's
// screen x, one tile high above its foot line. Item 24 maps language settings whose number mod 100
// is outside 0..6 to 0.

#include "commands/variable_plus_values.h"
#include "data/game_data.h"
#include "game/running_game.h"
#include "interpreter/interpreter_state.h"
#include "map/map_state.h"
#include "picture/picture_state.h"
#include "platform/input/input.h"
#include "platform/os/system_memory.h"
#include "shell/shell_state.h"
#include "sound/midi_player.h"
#include "sound/sound_lists.h"
#include "sound/sound_state.h"

#include <algorithm>

namespace {

constexpr int64_t Mebibyte = 1024 * 1024;
constexpr int32_t CommonEventOffset = 500000;

// While a transfer is pending, the number is the destination map's, not the one still shown.
int32_t CurrentMapNumber() {
    const MapState& state = mapState();
    return state.mapFrame.TransferPending != 0 ? state.mapFrame.TransferMapId
                                               : state.gameMap.CurrentMapId;
}

// An id at or beyond the channel's count of defined sounds reads as -1.
int32_t CurrentSoundNumber(int32_t channel) {
    const SavedSoundState& saved = savedSoundState();
    const int32_t id = channel == ChannelBgm ? saved.currentBgmId : saved.currentBgsId;
    return id < DefinedSoundCount(channel) ? id : -1;
}

// The playing position (or the length) of the channel's current sound in milliseconds; MIDI music
// answers through the MIDI player.
int32_t SoundMilliseconds(int32_t channel, bool length) {
    SoundState& sound = soundState();
    const SoundManager& manager = sound.soundManager;
    // MIDI background music does not go through the sound kit: the length comes from the MIDI song
    // of the manager's music id, the position from the player.
    if (channel == ChannelBgm && manager.bgmIsMidi) {
        return length ? MidiSongLengthMs(manager.midiMusicId) : MidiPlayPositionMs();
    }
    const int32_t handle = channel == ChannelBgm ? manager.bgmHandle : manager.bgsHandle;
    // A missing handle, no sound kit, or a sound that is not playing all give 0; the kit's 64-bit
    // milliseconds are then clamped into 0..INT32_MAX.
    if (handle == 0 || sound.kit == nullptr || sound.kit->IsSoundPlaying(handle) != 1) {
        return 0;
    }
    const int64_t ms =
        length ? sound.kit->GetSoundLengthMs(handle) : sound.kit->GetSoundPositionMs(handle);
    return static_cast<int32_t>(std::clamp<int64_t>(ms, 0, INT32_MAX));
}

// A press that is new this frame wins over holding: 2 for new, 1 for held only, 0 otherwise.
int32_t MouseButtonState(uint8_t held, uint8_t pressed) {
    return pressed != 0 ? 2 : (held != 0 ? 1 : 0);
}

int32_t EventUnderMouse() {
    const InputState& input = shellState().input;
    const GameMap& map = mapState().gameMap;
    const int32_t tile = shellState().shell.TileSize;
    int32_t found = -1;
    for (const Game_Event& event : map.events) {
        const int32_t x = event.GetCharacterScreenX(map.LoopX);
        const int32_t y = event.GetCharacterScreenY(map.LoopY);
        // With an odd tile size the box leans right: tile 15 takes mouseX from x-7 up to x+7,
        // since tile - tile/2 is 8. Where boxes overlap, the largest character id wins; -1 means
        // none.
        const bool inside = input.mouseX >= x - tile / 2 && input.mouseX < x + tile - tile / 2 &&
                            input.mouseY >= y - tile && input.mouseY < y;
        if (inside) {
            found = std::max(found, event.characterId);
        }
    }
    return found;
}

// The main context's innermost call; null while it runs nothing.
const EventInterpreter* MainInnermostCall() {
    const EventInterpreter* context = &interpreterState().MainInterpreter;
    if (context->CommandList == nullptr) {
        return nullptr;
    }
    // Descends through the first child only while that child is running a command list; the
    // deepest such child is the call being executed.
    while (!context->Children.empty() && context->Children.front().CommandList != nullptr) {
        context = &context->Children.front();
    }
    return context;
}

int32_t MainEventNumber() {
    const EventInterpreter* context = MainInnermostCall();
    if (context == nullptr) {
        return -1;
    }
    // Common events are reported offset by 500000, so common event 3 reads as 500003.
    return context->CommonEventId != -1 ? context->CommonEventId + CommonEventOffset
                                        : context->MapEventId;
}

int32_t LanguageNumber() {
    constexpr int32_t numbers[] = {1, 1, 6, 5, 4, 2, 3};
    // A negative text code leaves a negative remainder in C++, which also falls to 0; a setting of
    // 2, for example, answers 6.
    const int32_t setting = gameData().basicSettings.TextCode() % 100;
    return setting >= 0 && setting < 7 ? numbers[setting] : 0;
}

bool PadIsXInput() {
    platform::InputDevice* device = shellState().inputDevice;
    // When the shell has no device of its own, the platform's system device is read.
    return (device != nullptr ? *device : platform::SystemInputDevice()).ReadPad().xStateRead;
}

int32_t MebibytesOf(int64_t bytes) {
    // Truncates toward zero, so 1.5 MiB reads as 1; negative counts read as 0 and huge ones
    // saturate at INT32_MAX.
    return static_cast<int32_t>(std::clamp<int64_t>(bytes / Mebibyte, 0, INT32_MAX));
}

} // namespace

// Items 14 and 17 belong to the context that asks, while items 18 and 19 look at the main
// context's innermost call, whichever context runs the command.
int32_t RuntimeValue(const EventInterpreter& context, int32_t item) {
    const InputState& input = shellState().input;
    const GameMap& map = mapState().gameMap;
    switch (item) {
    case 0:
        return CurrentMapNumber();
    case 1:
        return CurrentSoundNumber(ChannelBgm);
    case 2:
        return CurrentSoundNumber(ChannelBgs);
    case 3:
        return SoundMilliseconds(ChannelBgm, false);
    case 4:
        return SoundMilliseconds(ChannelBgs, false);
    case 5:
        return SoundMilliseconds(ChannelBgm, true);
    case 6:
        return SoundMilliseconds(ChannelBgs, true);
    case 7:
        return MouseButtonState(input.mouseLeftHeld, input.mouseLeftNew);
    case 8:
        return MouseButtonState(input.mouseRightHeld, input.mouseRightNew);
    case 9:
        return MouseButtonState(input.mouseMiddleHeld, input.mouseMiddleNew);
    case 10:
        return input.mouseWheel;
    case 11:
        return input.mouseDx;
    case 12:
        return input.mouseDy;
    case 13:
        return EventUnderMouse();
    case 14:
        return context.MapEventId;
    case 15:
        return map.Width();
    case 16:
        return map.Height();
    case 17:
        return context.CommonEventId;
    case 18:
        return MainEventNumber();
    case 19: {
        const EventInterpreter* main = MainInnermostCall();
        // -1 while the main context runs nothing.
        return main != nullptr ? main->Line : -1;
    }
    case 20:
        return input.mouseX;
    case 21:
        return input.mouseY;
    case 22:
        return MebibytesOf(platform::ProcessWorkingSet());
    case 23:
        return MebibytesOf(platform::AvailablePhysicalMemory());
    case 24:
        return LanguageNumber();
    case 25:
        return map.currentTilesetNumber;
    case 26:
        return static_cast<int32_t>(map.events.size());
    case 27:
        return PadIsXInput() ? 1 : 0;
    default:
        return 0;
    }
}
