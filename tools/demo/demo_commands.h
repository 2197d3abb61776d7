#pragma once
// Event commands the demo's events are made of, written as the editor writes them.

#include "data/event_records.h"

#include <cstdint>
#include <string>
#include <vector>

// The codes of the event commands the demo uses.
namespace DemoCode {
constexpr int32_t Message = 101, Choices = 102, NumberBranch = 111, StringBranch = 112,
                  VariableOperation = 121, StringOperation = 122, KeyInput = 123, Transfer = 130,
                  Sound = 140, Picture = 150, Loop = 170, LoopBreak = 171, ReturnToTitle = 174,
                  EndGame = 175, Wait = 180, SaveLoad = 220, ConditionCase = 401, ChoiceCase = 402,
                  ElseCase = 420, LoopEnd = 498, BranchEnd = 499;
} // namespace DemoCode

// The transfer's option word that captures the screen and fades across.
constexpr int32_t DemoTransferFade = 1 << 4;

// Variable operation: id = value (a literal or another variable), or id += value.
EventCommand DemoSetVariable(int32_t id, int32_t value, int8_t indent);
EventCommand DemoAddToVariable(int32_t id, int32_t value, int8_t indent);

// Shows an image picture by position, anchored at its top-left corner, one cell, full size.
EventCommand DemoShowPicture(int32_t number, const std::string& file, int32_t x, int32_t y,
                             int32_t opacity, int8_t indent);
// Shows a text picture at (x, y) with its top-left corner there, at the zoom in percent.
EventCommand DemoShowTextPicture(int32_t number, const std::string& text, int32_t x, int32_t y,
                                 int32_t zoom, int8_t indent);
// Shows a window picture: the image cut into 3 x 3 frame parts, stretched to width x height.
EventCommand DemoShowWindowPicture(int32_t number, const std::string& file, int32_t x, int32_t y,
                                   int32_t width, int32_t height, int8_t indent);
EventCommand DemoMovePicture(int32_t number, int32_t x, int32_t y, int32_t frames, int32_t opacity,
                             int8_t indent);
// Erases the pictures first..last over the frames.
EventCommand DemoErasePictures(int32_t first, int32_t last, int32_t frames, int8_t indent);

// "When the variable holds the value" (or, with atLeast, a value at least that): the body, then
// the branch's end.
std::vector<EventCommand> DemoWhen(int32_t variable, int32_t value, std::vector<EventCommand> body,
                                   int8_t indent, bool atLeast = false);

// A wait of the frames.
EventCommand DemoWait(int32_t frames, int8_t indent);

void DemoAppend(std::vector<EventCommand>& to, const std::vector<EventCommand>& more);
