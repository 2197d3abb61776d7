#pragma once
// The save form of a move route: the six options in the order 1, 2, 3, 0, 4, 5, an int32 command
// count, then per command its code byte, an argument-count byte, the int32 arguments, and its text
// with a 1-byte length that counts the terminating zero. Route texts are kept as bytes, never
// converted (as map files give them).

#include "data/event_records.h"

struct SaveStream;

// Writes the route, or only counts its bytes in the measuring pass. A command with more than 255
// arguments is written with its first 255, a text of more than 254 bytes with its first 254: the
// byte counts of the layout cannot stand for more.
void WriteMoveRoute(SaveStream& stream, const MoveRoute& route);

// Reads a route. False with `underrun` set when a field does not fit in the bytes left (a command
// count that the bytes left cannot hold counts as such); false without it, the commands untouched,
// when the route holds more than MaxMoveRouteCommands commands. Fields read before a failure keep
// their new values.
bool ReadMoveRoute(SaveStream& stream, MoveRoute& route);
bool ReadMoveRouteCommand(SaveStream& stream, MoveRouteCommand& command);
