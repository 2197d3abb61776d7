#include "text/text_game_values.h"

#include "game/running_game.h"

TextGameValues ReadTextGameValues() {
    const ActiveGameState& game = runningGame().activeGameState;
    TextGameValues values;
    values.textSize = game.TextSize;
    values.textSpeed = game.TextSpeed;
    values.shadowOffset = game.TextShadowOffset;
    values.fontThickness = game.FontThickness;
    values.rubySize = game.RubySize;
    values.frameCounter = game.FrameCounter;
    values.messagePosition = game.MessagePosition;
    values.messageLayout = {game.MessageLayout[0], game.MessageLayout[1]};
    values.messageSpeed = game.MessageSpeed;
    values.messageOpenDelay = game.MessageOpenDelay;
    values.mouseInWindows = game.MouseInWindows;
    values.choiceCentreX = game.ChoiceCentreX;
    values.choiceTopY = game.ChoiceTopY;
    values.choiceSounds = game.ChoiceSounds;
    values.choiceStartIndex = game.ChoiceStartIndex;
    values.choiceFrameSwitch = game.ChoiceFrameSwitch;
    values.choiceStyle = game.ChoiceStyle;
    values.choiceOffsets = game.ChoiceOffsets;
    return values;
}
