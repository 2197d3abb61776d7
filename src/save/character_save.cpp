/*
 * Writes a map character's element field by field and reads it back in the same order. The writer
 * always puts every row, including those added by later versions, while the reader checks
 * formatVersion for the rows from 14 on. The small Get helpers read groups of values and stop at
 * the first failure. Each list count is checked against the bytes left, with the position rewound
 * and underrun set when it cannot fit. Reading sets the graphics through the character's setters
 * and derives the precise drawn position from the cell and the pixel offsets.
 */
#include "save/character_save.h"

#include "map/character.h"
#include "save/move_route_save.h"
#include "save/save_stream.h"

#include <cstdint>
#include <string>

namespace {

// Texts of the element carry a 16-bit length.
constexpr int32_t kTextLengthWidth = 2;
// Overlay names are at least a length and a zero.
constexpr int64_t kSmallestOverlayBytes = 3;

// The value is stored through a bit-preserving cast to 16 unsigned bits; GetI16 reverses it.
void PutI16(SaveStream& stream, int16_t value) {
    stream.PutU16(static_cast<uint16_t>(value));
}

bool GetI16(SaveStream& stream, int16_t& value) {
    uint16_t raw = 0;
    if (!stream.GetU16(raw)) {
        return false;
    }
    value = static_cast<int16_t>(raw);
    return true;
}

// Values read before a failure keep their new contents.
bool GetI16s(SaveStream& stream, std::initializer_list<int16_t*> values) {
    for (int16_t* value : values) {
        if (!GetI16(stream, *value)) {
            return false;
        }
    }
    return true;
}

bool GetU8s(SaveStream& stream, std::initializer_list<uint8_t*> values) {
    for (uint8_t* value : values) {
        if (!stream.GetU8(*value)) {
            return false;
        }
    }
    return true;
}

bool GetI32s(SaveStream& stream, std::initializer_list<int32_t*> values) {
    for (int32_t* value : values) {
        if (!stream.GetI32(*value)) {
            return false;
        }
    }
    return true;
}

void WriteOverlays(SaveStream& stream, const Game_Character& character) {
    // The count is stored in 16 bits, as ReadOverlays reads it.
    PutI16(stream, static_cast<int16_t>(character.overlayFiles.size()));
    for (const std::string& file : character.overlayFiles) {
        stream.PutText(file, kTextLengthWidth);
    }
}

bool ReadSavedValues(SaveStream& stream, Game_Character& character) {
    const int32_t countPosition = stream.position;
    int32_t count = 0;
    if (!stream.GetI32(count)) {
        return false;
    }
    // Each saved value is 4 bytes, so the count must fit in the bytes left divided by 4.
    if (count < 0 || !stream.CountFits(count, 4)) {
        stream.position = countPosition;
        stream.underrun = true;
        return false;
    }
    // Any earlier values are replaced by count zeros; if a read then fails, the entries after it
    // stay zero.
    character.savedValues.assign(static_cast<size_t>(count), 0);
    for (int32_t& value : character.savedValues) {
        if (!stream.GetI32(value)) {
            return false;
        }
    }
    return true;
}

bool ReadOverlays(SaveStream& stream, Game_Character& character) {
    const int32_t countPosition = stream.position;
    int16_t count = 0;
    if (!GetI16(stream, count)) {
        return false;
    }
    // Each overlay name needs at least 3 bytes, its 2-byte length and a zero.
    if (count < 0 || !stream.CountFits(count, kSmallestOverlayBytes)) {
        stream.position = countPosition;
        stream.underrun = true;
        return false;
    }
    // Overlay slots are numbered from 1, and each name goes through SetOverlayGraphic rather than
    // into overlayFiles directly.
    for (int32_t slot = 1; slot <= count; ++slot) {
        std::string file;
        if (!stream.GetText(kTextLengthWidth, file)) {
            return false;
        }
        character.SetOverlayGraphic(file, slot);
    }
    return true;
}

// The drawn position that belongs to the cell, before the pixel offsets are known. A damaged save
// may hold any cell: the position wraps at 32 bits.
void PlaceOnCell(Game_Character& character) {
    character.preciseX = Game_Character::PreciseOf(character.cellX, 0);
    character.preciseY = Game_Character::PreciseOf(character.cellY, 0);
}

// Rows 14 to 23, each present from the version that brought it.
bool ReadVersionedRows(SaveStream& stream, Game_Character& character) {
    Game_Character& c = character;
    const int16_t version = stream.formatVersion;
    if (version >= 112 && !GetU8s(stream, {&c.walkAnimation, &c.stepAnimation})) {
        return false;
    }
    if (version >= 115 &&
        !GetI32s(stream, {&c.blinkColour, &c.blinkPeriod, &c.blinkCounter, &c.blinkMode})) {
        return false;
    }
    if (version >= 120 && !stream.GetI32(c.stepSize)) {
        return false;
    }
    if (version >= 133 &&
        !GetI32s(stream, {&c.opacityShiftTarget, &c.opacityShiftTotal, &c.opacityShiftLeft})) {
        return false;
    }
    if (version >= 138) {
        if (!ReadOverlays(stream, c) || !stream.GetI32(c.fixedFrame) || !stream.GetU8(c.maskMode) ||
            !GetI32s(stream, {&c.offsetX, &c.offsetY})) {
            return false;
        }
        // Once the pixel offsets are known, the precise position is derived again with them; older
        // files keep the zero-offset position from PlaceOnCell.
        c.preciseX = Game_Character::PreciseOf(c.cellX, c.offsetX);
        c.preciseY = Game_Character::PreciseOf(c.cellY, c.offsetY);
    }
    if (version >= 139 && !stream.GetI32(c.animateInPlace)) {
        return false;
    }
    if (version >= 140 && !GetI16s(stream, {&c.neutralPattern, &c.pageDirection})) {
        return false;
    }
    return true;
}

} // namespace

void WriteCharacterToSave(SaveStream& stream, const Game_Character& character) {
    const Game_Character& c = character;
    // This order must match ReadCharacterFromSave and ReadVersionedRows field for field, and the
    // versioned rows are written as the current version expects.
    stream.PutI32(c.characterId);
    stream.PutI32(c.cellX);
    stream.PutI32(c.cellY);
    stream.PutI32(c.heightOffset);
    stream.PutU8(c.erased);
    stream.PutI32(c.tileGraphic);
    stream.PutText(c.graphicFile, kTextLengthWidth);
    // Opacity, blend mode, direction and pattern go out as four 16-bit values.
    for (int16_t value : {c.opacity, c.blendMode, c.direction, c.pattern}) {
        PutI16(stream, value);
    }
    stream.PutU8(c.forcedRouteActive);
    stream.PutU8(c.passThrough);
    WriteMoveRoute(stream, c.activeRoute);
    WriteMoveRoute(stream, c.suspendedRoute);
    for (int16_t value : {c.moveType, c.moveSpeed, c.moveFrequency, c.animationSpeed, c.routeIndex,
                          c.suspendedRouteIndex}) {
        PutI16(stream, value);
    }
    stream.PutU8(c.directionFixed);
    stream.PutU8(c.drawOnTop);
    stream.PutU8(c.facedPlayer);
    // The saved values carry a 32-bit count, unlike the 16-bit overlay count.
    stream.PutI32(static_cast<int32_t>(c.savedValues.size()));
    for (int32_t value : c.savedValues) {
        stream.PutI32(value);
    }
    stream.PutU8(c.walkAnimation);
    stream.PutU8(c.stepAnimation);
    for (int32_t value : {c.blinkColour, c.blinkPeriod, c.blinkCounter, c.blinkMode, c.stepSize,
                          c.opacityShiftTarget, c.opacityShiftTotal, c.opacityShiftLeft}) {
        stream.PutI32(value);
    }
    WriteOverlays(stream, c);
    stream.PutI32(c.fixedFrame);
    stream.PutU8(c.maskMode);
    stream.PutI32(c.offsetX);
    stream.PutI32(c.offsetY);
    stream.PutI32(c.animateInPlace);
    PutI16(stream, c.neutralPattern);
    PutI16(stream, c.pageDirection);
}

bool ReadCharacterFromSave(SaveStream& stream, Game_Character& character) {
    Game_Character& c = character;
    if (!GetI32s(stream, {&c.characterId, &c.cellX, &c.cellY})) {
        return false;
    }
    // The position is set right after the cell is read, so it matches the cell even when a later
    // read fails or the file has no offsets.
    PlaceOnCell(c);
    if (!stream.GetI32(c.heightOffset) || !stream.GetU8(c.erased) ||
        !stream.GetI32(c.tileGraphic)) {
        return false;
    }
    std::string graphic;
    if (!stream.GetText(kTextLengthWidth, graphic)) {
        return false;
    }
    // The graphic file name is set through SetCharacterGraphic rather than stored directly.
    c.SetCharacterGraphic(graphic);
    if (!GetI16s(stream, {&c.opacity, &c.blendMode, &c.direction, &c.pattern}) ||
        !GetU8s(stream, {&c.forcedRouteActive, &c.passThrough}) ||
        !ReadMoveRoute(stream, c.activeRoute) || !ReadMoveRoute(stream, c.suspendedRoute)) {
        return false;
    }
    if (!GetI16s(stream, {&c.moveType, &c.moveSpeed, &c.moveFrequency, &c.animationSpeed,
                          &c.routeIndex, &c.suspendedRouteIndex}) ||
        !GetU8s(stream, {&c.directionFixed, &c.drawOnTop, &c.facedPlayer}) ||
        !ReadSavedValues(stream, c)) {
        return false;
    }
    // The fixed rows up to the saved values are present in every version; only the rows after them
    // depend on the file's version.
    return ReadVersionedRows(stream, c);
}
