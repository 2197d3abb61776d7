/*
 * Writes a move route in its save form and reads it back command by command. Options go in the
 * stored order, and the command count is checked before the list is built.
 */
#include "save/move_route_save.h"

#include "save/save_stream.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// Files and saves keep the options in this order.
constexpr std::array<size_t, 6> kStoredOptionOrder = {1, 2, 3, 0, 4, 5};
// Code, argument count and text length.
constexpr int64_t kSmallestCommandBytes = 3;
// Largest values that the one-byte argument count and text length can hold; the text limit leaves
// room for the terminating zero.
constexpr size_t kMostArguments = 255;
constexpr size_t kLongestText = 254;

} // namespace

// Example: options[1] is written first and options[0] fourth. A text "abc" goes out as the length
// 4, the three bytes and a zero.
void WriteMoveRoute(SaveStream& stream, const MoveRoute& route) {
    for (size_t option : kStoredOptionOrder) {
        stream.PutU8(route.options[option]);
    }
    stream.PutI32(static_cast<int32_t>(route.commands.size()));
    for (const MoveRouteCommand& command : route.commands) {
        stream.PutU8(command.code);
        const size_t argumentCount = std::min(command.arguments.size(), kMostArguments);
        stream.PutU8(static_cast<uint8_t>(argumentCount));
        for (size_t i = 0; i < argumentCount; ++i) {
            stream.PutI32(command.arguments[i]);
        }
        const std::string_view text =
            std::string_view(command.text).substr(0, std::min(command.text.size(), kLongestText));
        stream.PutU8(static_cast<uint8_t>(text.size() + 1));
        stream.PutBytes({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
        stream.PutU8(0);
    }
}

bool ReadMoveRouteCommand(SaveStream& stream, MoveRouteCommand& command) {
    uint8_t argumentCount = 0;
    if (!stream.GetU8(command.code) || !stream.GetU8(argumentCount)) {
        return false;
    }
    // At most 255 arguments, as the count is one byte.
    command.arguments.assign(argumentCount, 0);
    for (int32_t& argument : command.arguments) {
        if (!stream.GetI32(argument)) {
            return false;
        }
    }
    return stream.GetPlainText(1, command.text);
}

bool ReadMoveRoute(SaveStream& stream, MoveRoute& route) {
    for (size_t option : kStoredOptionOrder) {
        if (!stream.GetU8(route.options[option])) {
            return false;
        }
    }
    const int32_t countPosition = stream.position;
    int32_t count = 0;
    if (!stream.GetI32(count)) {
        return false;
    }
    // Checked before the fits test, so a route over the cap fails with the stream past the count
    // and underrun unset.
    if (count > MaxMoveRouteCommands) {
        return false;
    }
    if (count < 0 || !stream.CountFits(count, kSmallestCommandBytes)) {
        stream.position = countPosition;
        stream.underrun = true;
        return false;
    }
    // Commands are rebuilt from defaults, so a failure leaves the later ones default.
    route.commands.assign(static_cast<size_t>(count), MoveRouteCommand());
    for (MoveRouteCommand& command : route.commands) {
        if (!ReadMoveRouteCommand(stream, command)) {
            return false;
        }
    }
    return true;
}
