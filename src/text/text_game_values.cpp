/*
 * Copies the text-related fields of the running game's active state into one TextGameValues, field
 * by field. The values come from its message, font and time sub-records. The renderer and the
 * windows then work from that snapshot rather than from the record.
 */
#include "text/text_game_values.h"

#include "game/running_game.h"

TextGameValues ReadTextGameValues() {
    const ActiveGameState& game = runningGame().activeGameState;
    TextGameValues values;
    values.textSize = game.message.TextSize;
    values.textSpeed = game.message.TextSpeed;
    values.shadowOffset = game.message.TextShadowOffset;
    values.fontThickness = game.fonts.FontThickness;
    values.rubySize = game.message.RubySize;
    // The frame counter is copied at the moment of the call, so a kept snapshot does not follow
    // later frames.
    values.frameCounter = game.time.FrameCounter;
    values.messagePosition = game.message.MessagePosition;
    // The two-element layout is taken element by element into the std::array.
    values.messageLayout = {game.message.MessageLayout[0], game.message.MessageLayout[1]};
    values.messageSpeed = game.message.MessageSpeed;
    values.messageOpenDelay = game.message.MessageOpenDelay;
    values.mouseInWindows = game.message.MouseInWindows;
    values.choiceCentreX = game.message.ChoiceCentreX;
    values.choiceTopY = game.message.ChoiceTopY;
    values.choiceSounds = game.message.ChoiceSounds;
    values.choiceStartIndex = game.message.ChoiceStartIndex;
    values.choiceFrameSwitch = game.message.ChoiceFrameSwitch;
    values.choiceStyle = game.message.ChoiceStyle;
    values.choiceOffsets = game.message.ChoiceOffsets;
    return values;
}
