/*
 * Runs two commands. The picture command shows, moves, erases or clears the delayed work of a
 * range of picture numbers. The effect command zooms the map, applies character or picture
 * effects, or drives the screen mask. PictureCommand decodes its option word into a CommonValues
 * (colour, delay, zoom, number range), writes debug watch lines, then passes the values to
 * ShowPictures, MovePictures or a loop over the pictures that exist in the range. Operands are
 * read through Arg, which turns a missing argument into 0, and Has, which tells an absent argument
 * from a zero one.
 */
#include "catalog/catalog.h"
#include "catalog/format_text.h"
#include "commands/character_effects.h"
#include "commands/commands.h"
#include "game/running_game.h"
#include "interpreter/command_table.h"
#include "interpreter/debug_log.h"
#include "interpreter/interpreter_state.h"
#include "interpreter/operands.h"
#include "map/map_state.h"
#include "picture/command_place.h"
#include "picture/picture_list.h"
#include "picture/picture_properties.h"
#include "picture/picture_renderer.h"
#include "picture/picture_show.h"
#include "picture/picture_state.h"
#include "picture/picture_update.h"
#include "picture/screen_mask.h"
#include "platform/gl/renderer.h"
#include "shell/debug_window.h"
#include "shell/shell_state.h"
#include "variables/compiled_text.h"

#include <algorithm>

namespace {

// An argument of the command, 0 when the list is too short to hold it.
int32_t Arg(const EventCommand& command, size_t index) {
    return index < command.arguments.size() ? command.arguments[index] : 0;
}

bool Has(const EventCommand& command, size_t index) {
    return index < command.arguments.size();
}

int32_t Operand(EventInterpreter& context, const EventCommand& command, size_t index) {
    return ResolveOperand(context, Arg(command, index));
}

// These are the values of bits 0..3 of argument 1, and they also index the label and range-end
// tables.
enum PictureOperation { Show = 0, Move = 1, Erase = 2, DelayReset = 3 };

// Writes one watch line per watched number of the range while the debug window is open.
void WriteWatchLines(int32_t first, int32_t last, const std::string& label) {
    const std::set<int32_t>& watched = interpreterState().interpreter.PictureWatchSet;
    if (!shellState().DebugWindowOpen || watched.empty()) {
        return;
    }
    // The set is ordered, so this visits only the watched numbers in first..last. With first 5,
    // last 8 and a set of {3, 6, 8, 10}, it writes lines for 6 and 8.
    for (auto n = watched.lower_bound(first); n != watched.end() && *n <= last; ++n) {
        std::string line =
            FormatText(GetCatalogText(u"# PictureWatch=> %d <%s>"), *n, label.c_str());
        line += "\r\n    " + DebugLocationSuffix();
        AppendToDebugLog(line);
        AppendDebugLogText("\r\n");
        shellState().DebugLogChanged = true;
    }
}

std::string PictureWatchLabel(int32_t operation, int32_t delay) {
    static const char16_t* labels[] = {u"New", u"Move", u"Delete", u"Delay Reset"};
    // operation is 0..3 here, because PictureCommand returns earlier for larger values.
    std::string label = GetCatalogText(labels[operation]);
    // Show, move and erase with a delay of at least 1 add the delay: a delay of 30 appends "(",
    // the catalog text for D, 30 and ")".
    if (operation <= Erase && delay >= 1) {
        label += std::string("(") + GetCatalogText(u"D") + std::to_string(delay) + ")";
    }
    return label;
}

// The colour word: 0xRRGGBB percentages, bit 24 keeps the colour, bit 25 takes the three
// percentages from operands, each limited to 0..200.
int32_t ColourOf(EventInterpreter& context, const EventCommand& command) {
    if (!Has(command, 13)) {
        // 0x64 is 100, so the default holds 100 in each of the three bytes.
        return 0x646464;
    }
    const int32_t word = Arg(command, 13);
    if ((word & (1 << 25)) == 0) {
        // When bit 25 is clear, the word is used as given, bit 24 included.
        return word;
    }
    int32_t colour = 0;
    for (size_t i = 16; i <= 18; ++i) {
        // Arguments 16, 17 and 18 fill the bytes from high to low after clamping: 150, 300 and -5
        // become 150, 200 and 0, that is 0x96C800. This result never has bit 24 set.
        colour = colour * 256 + std::clamp(Operand(context, command, i), 0, 200);
    }
    return colour;
}

struct Zoom {
    int32_t x = 100;
    int32_t y = 100;
};

Zoom ZoomOf(EventInterpreter& context, const EventCommand& command, int32_t mode) {
    // Mode is bits 20..23 of argument 1. Mode 0 uses one zoom from argument 10 for both axes, 1
    // sets only y, 2 only x, 3 takes x from 10 and y from 19, and 4 keeps both current values.
    // Other modes give 100 and 100.
    switch (mode) {
    case 0: {
        const int32_t zoom = Operand(context, command, 10);
        return {zoom, zoom};
    }
    case 1:
        return {100, Operand(context, command, 10)};
    case 2:
        return {Operand(context, command, 10), 100};
    case 3: {
        const int32_t x = Operand(context, command, 10);
        return {x, Operand(context, command, 19)};
    }
    case 4:
        return {PictureKeepValue, PictureKeepValue};
    default:
        return {};
    }
}

// The file name a show names: text 0, or a string operand (kind 1 keeps line feeds as "\n").
std::string ShowName(EventInterpreter& context, const EventCommand& command, int32_t kind) {
    // Kind 2 never reaches here, because ShowPictures handles it first; kind 4 returns the operand
    // unchanged.
    if (kind == 0 || kind == 3) {
        return command.texts.empty() ? std::string() : command.texts[0];
    }
    // Compiled codes go back to what was written, so a path such as "Pic\Edge.png" keeps its "\E".
    const std::string name = CompiledTextToSource(ResolveStringOperand(context, Arg(command, 12)));
    if (kind == 1) {
        std::string escaped;
        for (char c : name) {
            // Each line feed becomes the two characters backslash and n.
            escaped += c == '\n' ? std::string("\\n") : std::string(1, c);
        }
        return escaped;
    }
    return name;
}

std::array<int32_t, 4> CornerArguments(EventInterpreter& context, const EventCommand& command,
                                       bool vertical) {
    // Corner 0 comes from argument 8 for x or 9 for y. Corners 1 to 3 come from arguments 20, 22,
    // 24 for x or 21, 23, 25 for y.
    const size_t first = vertical ? 9 : 8;
    std::array<int32_t, 4> corners{Operand(context, command, first), 0, 0, 0};
    for (size_t i = 1; i < 4; ++i) {
        corners[i] = Operand(context, command, 18 + 2 * i + (vertical ? 1 : 0));
    }
    return corners;
}

struct CommonValues {
    int32_t colour = 0x646464;
    int32_t delay = 0;
    Zoom zoom;
    int32_t first = 0;
    int32_t last = 0;
};

void ShowPictures(EventInterpreter& context, const EventCommand& command, const CommonValues& v) {
    const int32_t option = Arg(command, 1);
    // Option word layout: kind in bits 4..7, picture options in 8..11, anchor in 12..15, relative
    // when bits 16..19 hold 1, follow-map in bit 25, corners in bit 26, tiled in bit 27.
    const int32_t kind = (option >> 4) & 15;
    if (kind > 4) {
        return;
    }
    int32_t options = (option >> 8) & 15;
    // Tiled takes priority: when bits 27 and 25 are both set, only the tiled option is added.
    if ((option & (1 << 27)) != 0) {
        options |= PictureTiledOption;
    } else if ((option & (1 << 25)) != 0) {
        options |= PictureFollowsMapOption;
    }
    const int32_t relative = ((option >> 16) & 15) == 1 ? 1 : 0;
    const int32_t anchor = (option >> 12) & 15;
    // Text pictures take no file name, divisions or corner form; text 0 is compiled against the
    // context.
    if (kind == 2) {
        const std::string text =
            CompileForContext(context, command.texts.empty() ? std::string() : command.texts[0]);
        TextPictureValues values;
        values.x = Operand(context, command, 8);
        values.y = Operand(context, command, 9);
        values.pattern = Operand(context, command, 6);
        values.opacity = Operand(context, command, 7);
        values.options = options;
        values.durationFrames = Operand(context, command, 3);
        values.zoomX = v.zoom.x;
        values.zoomY = v.zoom.y;
        values.angle = Operand(context, command, 11);
        values.anchor = anchor;
        values.color = v.colour;
        values.delayFrames = v.delay;
        values.relative = relative;
        ShowTextPictureRange(v.first, v.last, text, values);
        return;
    }
    const std::string name = ShowName(context, command, kind);
    // The corner form sets four corner points in place of position, zoom and angle.
    if ((option & (1 << 26)) != 0) {
        PictureCornerShowValues values;
        values.divisionsX = Operand(context, command, 4);
        values.divisionsY = Operand(context, command, 5);
        values.cornerX = CornerArguments(context, command, false);
        values.cornerY = CornerArguments(context, command, true);
        values.pattern = Operand(context, command, 6);
        values.opacity = Operand(context, command, 7);
        values.options = options;
        values.durationFrames = Operand(context, command, 3);
        values.anchor = anchor;
        values.color = v.colour;
        values.delayFrames = v.delay;
        values.relative = relative;
        ShowPictureRangeByCorners(v.first, v.last, name, values);
        return;
    }
    PictureShowValues values;
    values.divisionsX = Operand(context, command, 4);
    values.divisionsY = Operand(context, command, 5);
    values.x = Operand(context, command, 8);
    values.y = Operand(context, command, 9);
    values.pattern = Operand(context, command, 6);
    values.opacity = Operand(context, command, 7);
    values.options = options;
    values.durationFrames = Operand(context, command, 3);
    values.zoomX = v.zoom.x;
    values.zoomY = v.zoom.y;
    values.angle = Operand(context, command, 11);
    values.anchor = anchor;
    values.color = v.colour;
    values.delayFrames = v.delay;
    values.relative = relative;
    // The last argument is true only for kinds 3 and 4.
    ShowPictureRange(v.first, v.last, name, values, kind == 3 || kind == 4);
}

// Runs the action on every existing picture numbered first..last, in ascending order.
template <typename Action> void ForPicturesInRange(int32_t first, int32_t last, Action action) {
    std::vector<Picture>& pictures = pictureState().pictureList.pictures;
    // The loop starts at the index FindPictureIndex gives for first and stops at the first number
    // past last, so numbers that have no picture are skipped.
    for (size_t i = static_cast<size_t>(FindPictureIndex(first));
         i < pictures.size() && pictures[i].number <= last; ++i) {
        action(pictures[i]);
    }
}

void MovePictures(EventInterpreter& context, const EventCommand& command, const CommonValues& v) {
    const int32_t option = Arg(command, 1);
    // Move reads bits 8..11 as the blend mode; show reads the same bits as picture options.
    const int32_t blend = (option >> 8) & 15;
    const int32_t relative = ((option >> 16) & 15) == 1 ? 1 : 0;
    // The place is taken once, so every picture this command moves records the same place.
    const PictureCommandPlace place = RunningCommandPlace();
    if ((option & (1 << 26)) != 0) {
        PictureCornerMoveValues values;
        values.cornerX = CornerArguments(context, command, false);
        values.cornerY = CornerArguments(context, command, true);
        values.pattern = Operand(context, command, 6);
        values.opacity = Operand(context, command, 7);
        values.blendMode = blend;
        values.durationFrames = Operand(context, command, 3);
        values.color = v.colour;
        values.delayFrames = v.delay;
        values.relative = relative;
        ForPicturesInRange(v.first, v.last, [&](Picture& picture) {
            MovePictureByCorners(picture, values);
            picture.movedAt = place;
        });
        return;
    }
    PictureMoveValues values;
    values.x = Operand(context, command, 8);
    values.y = Operand(context, command, 9);
    values.pattern = Operand(context, command, 6);
    values.opacity = Operand(context, command, 7);
    values.blendMode = blend;
    values.durationFrames = Operand(context, command, 3);
    values.zoomX = v.zoom.x;
    values.zoomY = v.zoom.y;
    values.angle = Operand(context, command, 11);
    values.color = v.colour;
    values.delayFrames = v.delay;
    values.relative = relative;
    ForPicturesInRange(v.first, v.last, [&](Picture& picture) {
        MovePicture(picture, values);
        picture.movedAt = place;
    });
}

CommandResult PictureCommand(EventInterpreter& context, EventCommand& command) {
    const int32_t option = Arg(command, 1);
    const int32_t operation = option & 15;
    // Operations above DelayReset return Next with no effect.
    if (operation > DelayReset) {
        return CommandResult::Next;
    }
    CommonValues v;
    if (operation == Show || operation == Move) {
        v.colour = ColourOf(context, command);
        if (Has(command, 14)) {
            v.delay = Operand(context, command, 14);
        }
        v.zoom = ZoomOf(context, command, (option >> 20) & 15);
    } else if (operation == Erase) {
        // Erase uses a fixed colour word with only bit 24 set and reads its delay from argument 4
        // in place of 14; delay reset keeps the default colour and delay.
        v.colour = 0x1000000;
        if (Has(command, 4)) {
            v.delay = Operand(context, command, 4);
        }
    }
    v.first = v.last = Operand(context, command, 2);
    // Gives the index of the range-end operand for each operation. When bit 24 is set and that
    // argument is present, the range spans both numbers in either order, so 10 and 4 give 4..10.
    static constexpr size_t rangeEnds[] = {15, 15, 6, 3};
    const size_t rangeEnd = rangeEnds[operation];
    if ((option & (1 << 24)) != 0 && Has(command, rangeEnd)) {
        const int32_t end = Operand(context, command, rangeEnd);
        v.first = std::min(v.first, end);
        v.last = std::max(v.last, end);
    }
    // Watch lines are written before acting, for the whole range, whether or not the pictures
    // exist.
    WriteWatchLines(v.first, v.last, PictureWatchLabel(operation, v.delay));
    switch (operation) {
    case Show:
        ShowPictures(context, command, v);
        break;
    case Move:
        MovePictures(context, command, v);
        break;
    case Erase: {
        const int32_t time = Operand(context, command, 3);
        ForPicturesInRange(v.first, v.last, [&](Picture& picture) {
            ErasePicture(picture, time, v.delay, v.colour);
        });
        break;
    }
    default:
        ForPicturesInRange(v.first, v.last, [](Picture& picture) {
            picture.delayedCommands.clear();
            picture.delayedTexts.clear();
        });
        break;
    }
    return CommandResult::Next;
}

// Kind 3 of the effect command: the screen mask.
void ScreenMaskEffect(EventInterpreter& context, const EventCommand& command, int32_t type,
                      int32_t first, int32_t last, int32_t p1, int32_t p2, int32_t p3,
                      int32_t frames) {
    ScreenMask& mask = pictureState().screenMask;
    platform::Renderer* renderer = PictureRenderer();
    switch (type) {
    case 0:
        // Type 0 applies effect 1002 over the full number range given here, then clears the mask.
        ApplyPictureEffectRange(-2147483647, 2147483646, 1002, p1, p2, p3, frames);
        ClearScreenMask(mask, renderer);
        break;
    case 1:
    case 2:
        ApplyPictureEffectRange(first, last, type == 1 ? 1001 : 1002, p1, p2, p3, frames);
        break;
    case 3:
    case 4:
        // Types 3 to 6 need a renderer; without one they do nothing.
        if (renderer == nullptr) {
            break;
        }
        // The first fill creates the buffer and records an entry with value 0 before the entry for
        // this fill.
        if (mask.exists == 0) {
            renderer->CreateMaskBuffer();
            mask.exists = 1;
            RecordScreenMaskEntry(mask, -1, -1, -1, 0, "");
        }
        renderer->FillMaskBuffer(type == 3 ? 0 : 1);
        RecordScreenMaskEntry(mask, -1, -1, -1, type == 3 ? 0 : 1, "");
        break;
    case 5:
    case 6:
        if (renderer != nullptr) {
            CompileTextOptions options = CompileOptionsFor(context);
            // The text is compiled with variables only before it is used as the image name.
            options.variablesOnly = true;
            std::string name;
            CompileText(name, options, command.texts.empty() ? std::string() : command.texts[0]);
            DrawScreenMaskImage(mask, *renderer, p1, p2, type == 5 ? 0 : 1, Arg(command, 7), name);
        }
        break;
    case 7:
    case 8:
        SetCharacterMaskRange(context, first, last, type == 7);
        break;
    case 9:
    case 10:
        runningGame().activeGameState.screen.EffectSwitch = type == 9 ? 1 : 0;
        break;
    default:
        break;
    }
}

CommandResult EffectCommand(EventInterpreter& context, EventCommand& command) {
    const int32_t option = Arg(command, 1);
    const int32_t kind = option & 15;
    // Kind is bits 0..3 and type is bits 4..11 of argument 1. Kind 2 zooms the map on type 0, kind
    // 1 applies a character effect, kinds 0 and 3 work on picture ranges or the mask, and other
    // kinds end at once. Every path returns Finished.
    const int32_t type = (option >> 4) & 255;
    if (kind == 2) {
        if (type == 0) {
            const int32_t zoom = Operand(context, command, 7);
            const int32_t frames = Operand(context, command, 2);
            const int32_t x = Operand(context, command, 5);
            const int32_t y = Operand(context, command, 6);
            // A zoom below 1 is raised to 1, so 0 or -50 become 1.
            mapState().gameMap.StartZoom(x, y, std::max(zoom, 1), frames);
        }
        return CommandResult::Finished;
    }
    if (kind == 1) {
        ApplyCharacterEffect(context, command, type);
        return CommandResult::Finished;
    }
    if (kind != 0 && kind != 3) {
        return CommandResult::Finished;
    }
    const int32_t a = Operand(context, command, 3);
    const int32_t b = Operand(context, command, 4);
    const int32_t frames = Operand(context, command, 2);
    const int32_t p1 = Operand(context, command, 5);
    const int32_t p2 = Operand(context, command, 6);
    const int32_t p3 = Operand(context, command, 7);
    // Arguments 3 and 4 may be given in either order.
    const int32_t first = std::min(a, b);
    const int32_t last = std::max(a, b);
    if (kind == 0) {
        ApplyPictureEffectRange(first, last, type, p1, p2, p3, frames);
        // Unlike the picture command, this writes the watch lines after the effect is applied.
        WriteWatchLines(first, last, GetCatalogText(u"Effect"));
    } else {
        ScreenMaskEffect(context, command, type, first, last, p1, p2, p3, frames);
    }
    return CommandResult::Finished;
}

} // namespace

void RegisterPictureCommands() {
    RegisterCommand(CommandCode::PictureCommand, &PictureCommand);
    RegisterCommand(CommandCode::EffectCommand, &EffectCommand);
}
