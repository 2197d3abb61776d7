// Values of any size that events and saves give the pictures: the picture and effect commands set
// them from variables, or a save holds them, and frames of the picture update and drawing then
// run on image, corner, window and text pictures that follow the map, on a looping and a
// non-looping map. The sanitizers of the test build stop at any overflow on the way.

#include "interpreter/command_dispatcher.h"
#include "normal_variables.h"
#include "picture/picture_command_fixture.h"
#include "picture/picture_list.h"
#include "picture/picture_placement.h"
#include "picture/picture_state.h"
#include "save/picture_save.h"
#include "save/save_bytes.h"
#include "save/save_stream.h"
#include "writer/image_file_writer.h"
#include "writer/scrambled_file_writer.h"

#include <climits>

namespace {

constexpr int32_t kPictureCommand = 150;
constexpr int32_t kEffectCommand = 290;
constexpr int32_t kResetEffects = 25;

// Option word pieces of the picture command.
constexpr int32_t MoveOption = 1;
constexpr int32_t EraseOption = 2;
constexpr int32_t SourceKind(int32_t kind) {
    return kind << 4;
}
constexpr int32_t RelativeBit = 1 << 16;
constexpr int32_t BothZoomsBit = 3 << 20;
constexpr int32_t RangeBit = 1 << 24;
constexpr int32_t OnMapBit = 1 << 25;
constexpr int32_t ByCornersBit = 1 << 26;
constexpr int32_t TiledBit = 1 << 27;
// The colour word's bit that takes red, green and blue from three operands.
constexpr int32_t ColourOperandsWord = 0x646464 | (1 << 25);

// Pictures 1 to 11 are shown.
constexpr int32_t kLast = 11;

constexpr int32_t kExtremes[] = {INT32_MIN, INT32_MAX, -(1 << 25), 1 << 25, -(1 << 30), 1 << 30};

// The value at the other end of the range, so that a transition or an effect runs between the
// two ends.
int32_t OtherEnd(int32_t value) {
    return value < 0 ? INT32_MAX : INT32_MIN;
}

struct MapKind {
    const char* name;
    bool loops;
};
constexpr MapKind kMaps[] = {{"a looping map", true}, {"a map that does not loop", false}};

class PictureExtremeValuesTest : public PictureCommandFixture {
protected:
    void SetUp() override {
        PictureCommandFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ctx().shell.DataRoot = folder_.WithSlash() + "Data/";
        ctx().shell.ScreenWidth = kWidth;
        ctx().shell.ScreenHeight = kHeight;
        ctx().shell.FrameStep = 1;
        for (const char* name : {"solid.png", "frame.png"}) {
            writer::WriteFileBytes(folder_.Path() / "Data" / name,
                                   writer::WritePng(writer::SolidImage(6, 6, 255, 255, 255), true));
        }
        GameMap& map = ctx().gameMap;
        map.data.header.width = 3;
        map.data.header.height = 2;
        map.CameraX = 100;
        map.CameraY = -60;
    }

    static void UseMap(const MapKind& kind) {
        ctx().gameMap.LoopX = kind.loops;
        ctx().gameMap.LoopY = kind.loops;
    }

    static void Run(std::vector<int32_t> arguments, std::vector<std::string> texts,
                    int32_t code = kPictureCommand) {
        std::vector<EventCommand> list =
            CommandList({Command(code, std::move(arguments), 0, std::move(texts))});
        EventInterpreter context = ContextRunning(list);
        EXPECT_TRUE(ExecuteEventCommands(context));
    }

    // Arguments 1 to 25 of the picture command with every operand from the variable v, but no
    // string operand, the colour from three operands and no delay.
    static std::vector<int32_t> PictureArguments(int32_t option, int32_t number, VariableId v) {
        std::vector<int32_t> arguments(25, v);
        arguments[0] = option | BothZoomsBit;
        arguments[1] = number;
        arguments[11] = 0;
        arguments[12] = ColourOperandsWord;
        arguments[13] = 0;
        return arguments;
    }

    // The pictures, following the map: an image, an image by its corners, a text, a window
    // frame and every shape, every value from the variable v but the cells, so that each one
    // shows.
    static void ShowAll(VariableId v) {
        const auto show = [v](int32_t option, int32_t number, int32_t w, int32_t h) {
            std::vector<int32_t> arguments = PictureArguments(option | OnMapBit, number, v);
            arguments[3] = w;
            arguments[4] = h;
            return arguments;
        };
        Run(show(SourceKind(0), 1, 1, 1), {"solid.png"});
        Run(show(SourceKind(0) | ByCornersBit, 2, 1, 1), {"solid.png"});
        Run(show(SourceKind(2), 3, 0, 0), {"A"});
        int32_t number = 4;
        for (const char* name : {"frame.png", "<SQUARE>", "<LINE>", "<CIRCLE>", "<TRI-UP>",
                                 "<GRADX-999-000>", "<GRADY-911-119>"}) {
            Run(show(SourceKind(3), number++, v, v), {name});
        }
        // A frame whose edges are tiled does not follow the map.
        Run(show(SourceKind(3) | TiledBit, number, v, v), {"frame.png"});
    }

    // The pictures moved by every value of v from where they stand, in both forms.
    static void MoveAll(VariableId v) {
        for (const int32_t form : {0, ByCornersBit}) {
            std::vector<int32_t> arguments =
                PictureArguments(MoveOption | RelativeBit | RangeBit | form, 1, v);
            arguments[14] = kLast;
            Run(arguments, {});
        }
    }

    static void EffectOnAll(int32_t type, VariableId v) {
        Run({type << 4, v, 1, kLast, v, v, v}, {}, kEffectCommand);
    }

    // Every effect type of the effect command but the reset on the pictures, with its frames and
    // three parameters from the variable v.
    static void EffectsOnAll(VariableId v) {
        for (int32_t type = 0; type <= 27; ++type) {
            if (type != kResetEffects) {
                EffectOnAll(type, v);
            }
        }
    }

    static void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            UpdatePictures();
            for (const int32_t layer : {-2, -1, 0, 1}) {
                DrawPictureLayer(layer);
            }
        }
    }
};

TEST_F(PictureExtremeValuesTest, CommandValuesOfAnySizeUpdateAndDraw) {
    for (const MapKind& map : kMaps) {
        UseMap(map);
        for (const int32_t value : kExtremes) {
            SCOPED_TRACE(testing::Message() << map.name << ", value " << value);
            SetVar(V0, value);
            SetVar(V1, OtherEnd(value));
            ShowAll(V1);
            Frames(2);
            MoveAll(V0);
            Frames(2);
            EffectsOnAll(V1);
            Frames(2);
            EffectsOnAll(V0);
            Frames(3);
            EffectOnAll(kResetEffects, V0);
            Frames(1);
            Run({EraseOption | RangeBit, 1, V0, 0, 0, kLast}, {});
            Frames(2);
            ClearPictureList(true);
        }
    }
}

// A saved int32 field of the picture record, or a position, zoom or corner that the record holds
// as an int32.
struct SavedField {
    const char* name;
    int32_t Picture::*integer = nullptr;
    double Picture::*real = nullptr;
    std::array<double, 4> Picture::*corners = nullptr;
};

#define INTEGER(field)                                                                             \
    SavedField {                                                                                   \
#field, &Picture::field                                                                    \
    }
#define REAL(field)                                                                                \
    SavedField {                                                                                   \
#field, nullptr, &Picture::field                                                           \
    }
#define CORNERS(field)                                                                             \
    SavedField {                                                                                   \
#field, nullptr, nullptr, &Picture::field                                                  \
    }

// In the record's order, a line per group of fields.
// clang-format off
const SavedField kSavedFields[] = {
    INTEGER(number), REAL(x), REAL(y), INTEGER(divisionsX), INTEGER(divisionsY),
    INTEGER(pattern), INTEGER(opacity), INTEGER(blendMode), INTEGER(remainingFrames),
    INTEGER(durationFrames), REAL(zoomX), REAL(zoomY), INTEGER(angle),
    INTEGER(colorR), INTEGER(colorG), INTEGER(colorB),
    INTEGER(fromColorR), INTEGER(fromColorG), INTEGER(fromColorB),
    INTEGER(tint), INTEGER(fromTint), INTEGER(tintRemaining), INTEGER(tintFrames),
    INTEGER(shiftX), INTEGER(shiftY), INTEGER(fromShiftX), INTEGER(fromShiftY),
    INTEGER(shiftRemaining), INTEGER(shiftFrames),
    INTEGER(zoomCenterX), INTEGER(fromZoomCenterX), INTEGER(zoomCenterY),
    INTEGER(fromZoomCenterY), INTEGER(centerZoomRemaining), INTEGER(centerZoomFrames),
    INTEGER(centerZoom), INTEGER(fromCenterZoom),
    CORNERS(cornerX), CORNERS(cornerY),
    INTEGER(cycleColor), INTEGER(cyclePeriod), INTEGER(cycleCounter), INTEGER(cycleMode),
    INTEGER(breathX), INTEGER(breathY), INTEGER(breathPhase), INTEGER(breathPeriod),
    INTEGER(breathPause),
    INTEGER(animFirstPattern), INTEGER(animLastPattern), INTEGER(animCountdown),
    INTEGER(animInterval), INTEGER(animMode), INTEGER(animPattern),
    INTEGER(shapeKind), INTEGER(shapeVariant), INTEGER(shapeFilled),
    INTEGER(axisShiftX), INTEGER(fromAxisShiftX), INTEGER(axisShiftY), INTEGER(fromAxisShiftY),
    INTEGER(axisShiftFrames), INTEGER(axisShiftRemaining),
    INTEGER(extraZoomX), INTEGER(fromExtraZoomX), INTEGER(extraZoomY), INTEGER(fromExtraZoomY),
    INTEGER(extraZoomFrames), INTEGER(extraZoomRemaining),
    INTEGER(extraAngle), INTEGER(fromExtraAngle), INTEGER(extraAngleFrames),
    INTEGER(extraAngleRemaining), INTEGER(pixelFilter),
    INTEGER(extraOpacity), INTEGER(fromExtraOpacity), INTEGER(extraOpacityFrames),
    INTEGER(extraOpacityRemaining),
    INTEGER(moviePosition), INTEGER(moviePlaying), INTEGER(movieLoops), INTEGER(movieVolume),
    INTEGER(movieSpeed), INTEGER(maskMode),
    INTEGER(hasCutOut), INTEGER(cutX), INTEGER(cutWidth), INTEGER(cutY), INTEGER(cutHeight),
};
// clang-format on

#undef INTEGER
#undef REAL
#undef CORNERS

void SetField(Picture& picture, const SavedField& field, int32_t value) {
    if (field.integer != nullptr) {
        picture.*field.integer = value;
    } else if (field.real != nullptr) {
        picture.*field.real = value;
    } else {
        (picture.*field.corners).fill(value);
    }
}

TEST_F(PictureExtremeValuesTest, SavedValuesOfAnySizeUpdateAndDraw) {
    for (const MapKind& map : kMaps) {
        UseMap(map);
        SetVar(V0, 10);
        ShowAll(V0);
        // The effects running, so that their saved values are in use.
        Run({7 << 4, 40, 1, kLast, 5, 5, 3}, {}, kEffectCommand);
        Run({11 << 4, 40, 1, kLast, 5, 5, 0}, {}, kEffectCommand);
        Run({12 << 4, 40, 1, kLast, 150, 50, 0}, {}, kEffectCommand);
        const std::vector<Picture> shown = ctx().pictureList.pictures;
        ASSERT_EQ(shown.size(), static_cast<size_t>(kLast));
        for (const Picture& picture : shown) {
            ASSERT_FALSE(picture.notLoaded || picture.erased) << "picture " << picture.number;
        }
        for (const SavedField& field : kSavedFields) {
            for (const int32_t value : kExtremes) {
                SCOPED_TRACE(testing::Message() << map.name << ", " << field.name << " " << value);
                std::vector<Picture> pictures = shown;
                for (Picture& picture : pictures) {
                    SetField(picture, field, value);
                }
                const std::vector<uint8_t> bytes = WrittenBytes([&](SaveStream& stream) {
                    stream.PutU16(static_cast<uint16_t>(pictures.size()));
                    for (const Picture& picture : pictures) {
                        WritePictureToSave(stream, picture);
                    }
                });
                ClearPictureList(true);
                SaveStream stream = ReadingStream(bytes);
                ASSERT_TRUE(
                    ReadPictureListFromSave(stream, ctx().pictureList, SaveReadTarget::LiveGame));
                Frames(3);
            }
        }
        ClearPictureList(true);
    }
}

} // namespace
