/*
 * Advances one picture by one update: runs or counts down its queued commands, types its text,
 * steps each timed effect, keeps a movie in line with its saved state, then steps the main
 * transition. UpdatePicture runs the helpers in a fixed order, all on the picture's own fields.
 * Erasing has two stages: ErasePicture sets the fade's length and marks the picture as erasing,
 * and the update ends it through ErasePictureNow once the remaining frames run out.
 */
#include "picture/picture_update.h"

#include "game/running_game.h"
#include "picture/delayed_picture_command.h"
#include "picture/picture_effects.h"
#include "picture/picture_image_cache.h"
#include "picture/picture_movie.h"
#include "picture/picture_state.h"
#include "shell/debug_window.h"
#include "shell/shell_state.h"
#include "shell/text_conversion.h"

#include <algorithm>

namespace {

// Event data sets the effect counters; their arithmetic wraps instead of overflowing.
int32_t Wrapped(int64_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

int32_t FrameStep() {
    return shellState().shell.FrameStep;
}

// The watch line that a queued command carries is written to the debug log when it runs.
void LogWatchLine(const std::vector<std::string>& texts) {
    ShellState& shell = shellState();
    if (!shell.shell.TestPlayMode || !PictureWatchOn() || texts.size() < 2 || texts[1].empty()) {
        return;
    }
    AppendDebugLogText(Utf8ToLocaleText(texts[1], LocaleNameOfTextCode(shell.TextCodeIndex)));
    AppendDebugLogText("\r\n");
}

void RunQueue(Picture& picture) {
    for (size_t i = 0; i < picture.delayedCommands.size();) {
        std::vector<int32_t>& entry = picture.delayedCommands[i];
        // The first element is the delay: each update takes one frame step off it, and the command
        // runs on the first update that finds it at zero or below; an empty entry runs at once.
        if (!entry.empty() && entry[0] > 0) {
            entry[0] = static_cast<int32_t>(static_cast<int64_t>(entry[0]) - FrameStep());
            ++i;
            continue;
        }
        // The command may queue further entries on this picture: run it on copies.
        const std::vector<int32_t> command = entry;
        const std::vector<std::string> texts =
            i < picture.delayedTexts.size() ? picture.delayedTexts[i] : std::vector<std::string>();
        RunDelayedPictureCommand(picture, command, texts);
        LogWatchLine(texts);
        // i is not advanced after the erase, so the entry that slides into i is checked in the
        // same pass; the texts list may be shorter and is erased only where it reaches i.
        picture.delayedCommands.erase(picture.delayedCommands.begin() +
                                      static_cast<std::ptrdiff_t>(i));
        if (i < picture.delayedTexts.size()) {
            picture.delayedTexts.erase(picture.delayedTexts.begin() +
                                       static_cast<std::ptrdiff_t>(i));
        }
    }
}

void CountDown(int32_t& remaining) {
    if (remaining > 0) {
        --remaining;
    }
}

void StepShake(Picture& p) {
    if (p.shakeCount <= 0) {
        return;
    }
    p.shakePhase = Wrapped(static_cast<int64_t>(p.shakePhase) - 1);
    if (p.shakePhase <= 0) {
        // Counts from 100,000 swing between two values and never run out.
        if (p.shakeCount >= 100000 && p.shakeCount % 2 == 0) {
            p.shakeCount = Wrapped(static_cast<int64_t>(p.shakeCount) + 2);
        }
        p.shakeCount = Wrapped(static_cast<int64_t>(p.shakeCount) - 1);
        p.shakePhase = Wrapped(static_cast<int64_t>(p.shakePeriod) * 2);
    }
}

void StepCentreZoom(Picture& p) {
    if (p.centerZoomRemaining > 0 && --p.centerZoomRemaining == 0) {
        p.fromCenterZoom = p.centerZoom;
    }
}

void StepColourCycle(Picture& p) {
    if (p.cyclePeriod <= 0) {
        return;
    }
    const int64_t next = static_cast<int64_t>(p.cycleCounter) + 1;
    if (p.cycleMode == 0) {
        // Mode 0 wraps the counter at 2 × period and mode 1 at period, so period 3 in mode 0
        // counts 0 to 5 and back to 0; other modes leave it as it is.
        p.cycleCounter = static_cast<int32_t>(next % (2 * static_cast<int64_t>(p.cyclePeriod)));
    } else if (p.cycleMode == 1) {
        p.cycleCounter = static_cast<int32_t>(next % p.cyclePeriod);
    }
}

void StepBreathing(Picture& p) {
    if (p.breathPeriod <= 0) {
        return;
    }
    p.breathPhase = Wrapped(static_cast<int64_t>(p.breathPhase) - 1);
    // With period 10 and pause 5 the phase runs 20, 19, ..., −4, and on reaching −5 restarts at
    // 20.
    if (p.breathPhase <= -static_cast<int64_t>(p.breathPause)) {
        p.breathPhase = Wrapped(static_cast<int64_t>(p.breathPeriod) * 2);
    }
}

void StepPatternAnimation(Picture& p) {
    if (p.animInterval <= 0) {
        return;
    }
    p.animCountdown = Wrapped(static_cast<int64_t>(p.animCountdown) - 1);
    if (p.animCountdown != 0) {
        return;
    }
    const int32_t first = p.animFirstPattern;
    const int32_t last = p.animLastPattern;
    const int64_t span = static_cast<int64_t>(last) - first;
    // step is +1 when last is above first, −1 when below, and 0 when they are equal, because span
    // is divided by its own size.
    const int32_t step = static_cast<int32_t>(span / std::max<int64_t>(1, span < 0 ? -span : span));
    int32_t& c = p.animPattern;
    const auto forward = [&] { c = Wrapped(static_cast<int64_t>(c) + step); };
    const auto back = [&] { c = Wrapped(static_cast<int64_t>(c) - step); };
    switch (p.animMode) {
    // Mode 0 plays once and is the only mode that writes the counter into pattern; reaching last
    // clears the interval, which stops all later steps.
    case 0:
        if (c == last) {
            p.animInterval = 0;
        } else {
            p.animCountdown = p.animInterval;
            forward();
            p.pattern = c;
        }
        break;
    case 1:
        p.animCountdown = p.animInterval;
        if (c == last) {
            c = first;
        } else {
            forward();
        }
        break;
    // Mode 2 moves toward last and turns into −2 there; −2 moves toward first and turns back into
    // 2, so the counter bounces between the two ends.
    case 2:
        p.animCountdown = p.animInterval;
        if (c == last) {
            p.animMode = -2;
            back();
        } else {
            forward();
        }
        break;
    case -2:
        p.animCountdown = p.animInterval;
        if (c == first) {
            p.animMode = 2;
            forward();
        } else {
            back();
        }
        break;
    default:
        break;
    }
}

void StepAxisShift(Picture& p) {
    // The flag is set first and cleared only when no shift runs and both shifts are zero, so it
    // stays on for the update in which a shift finishes.
    p.axisShiftActive = true;
    if (p.axisShiftRemaining > 0) {
        if (--p.axisShiftRemaining == 0) {
            p.fromAxisShiftX = p.axisShiftX;
            p.fromAxisShiftY = p.axisShiftY;
        }
    } else if (p.axisShiftX == 0 && p.axisShiftY == 0) {
        p.axisShiftActive = false;
    }
}

void StepExtraZoom(Picture& p) {
    p.extraZoomActive = true;
    if (p.extraZoomRemaining > 0) {
        if (--p.extraZoomRemaining == 0) {
            p.fromExtraZoomX = p.extraZoomX;
            p.fromExtraZoomY = p.extraZoomY;
        }
    } else if (p.extraZoomX == 100 && p.extraZoomY == 100) {
        p.extraZoomActive = false;
    }
}

void StepExtraAngleAndOpacity(Picture& p) {
    p.extraAngleActive = true;
    if (p.extraAngleRemaining > 0 && --p.extraAngleRemaining == 0) {
        p.fromExtraAngle = p.extraAngle;
    }
    if (p.extraOpacityRemaining > 0 && --p.extraOpacityRemaining == 0) {
        p.fromExtraOpacity = p.extraOpacity;
    }
    if (p.extraAngleRemaining == 0 && p.extraOpacityRemaining == 0 && p.extraAngle == 0 &&
        p.extraOpacity == 0) {
        p.extraAngleActive = false;
    }
}

void RestoreMovie(Picture& p) {
    // Runs once after a restore is flagged: position, speed (percent × 0.01), volume worked out
    // with the BGM master volume and the play state go back to the player.
    if (p.movieRestorePending != 1) {
        return;
    }
    p.movieRestorePending = 0;
    SeekPictureMovie(p.image, p.moviePosition);
    SetPictureMovieSpeed(p.image, p.movieSpeed * 0.01);
    SetPictureMovieVolume(
        p.image,
        PictureMovieKitVolume(p.movieVolume, runningGame().activeGameState.Sound.bgmMasterVolume));
    if (p.moviePlaying == 1) {
        PlayPictureMovie(p.image);
    } else {
        PausePictureMovie(p.image);
    }
}

void TrackMovie(Picture& p) {
    if (p.isMovie == 0) {
        return;
    }
    p.moviePosition = GetPictureMoviePosition(p.image);
    const int32_t wasPlaying = p.moviePlaying;
    p.moviePlaying = GetPictureMoviePlayState(p.image);
    if (p.movieLoops == 1 && wasPlaying == 1 && p.moviePlaying == 0) {
        SeekPictureMovie(p.image, 0);
        p.moviePosition = 0;
        PlayPictureMovie(p.image);
        p.moviePlaying = 1;
    }
}

} // namespace

int32_t PictureColourOf(int32_t percent) {
    // Maps a percentage to a channel adjustment: 100 gives 0, 0 gives −255, 200 gives 255, and 150
    // gives 127.5, truncated to 127.
    return static_cast<int32_t>((static_cast<double>(percent) - 100.0) * 2.55);
}

void ErasePicture(Picture& picture, int32_t duration, int32_t delay, int32_t colour) {
    // A delay of one frame or more queues the erase with the delay as the entry's first element,
    // for RunQueue to count down.
    if (delay >= 1) {
        QueueDelayedPictureCommand(picture, {delay, DelayedErase, duration, colour}, "",
                                   DelayedPictureWatchKind::Erase);
        return;
    }
    if (picture.erasing) {
        return;
    }
    picture.remainingFrames = duration;
    picture.durationFrames = duration;
    picture.fromColorR = picture.colorR;
    picture.fromColorG = picture.colorG;
    picture.fromColorB = picture.colorB;
    // Bit 24 keeps the current colour; otherwise the packed value holds percentages, so 0x646464
    // gives 100, 100, 100 and an adjustment of 0 on each channel.
    if ((colour & 0x1000000) == 0) {
        picture.colorR = PictureColourOf(colour / 65536);
        picture.colorG = PictureColourOf((colour % 65536) / 256);
        picture.colorB = PictureColourOf(colour % 256);
    }
    picture.erasing = true;
    // With no fade the image is dropped now; the file release comes through ErasePictureNow on the
    // next update, whose remaining count is then at or below zero.
    if (duration <= 0) {
        ReleaseFilterImage(picture);
        picture.erased = true;
        picture.image = 0;
        picture.previousImage = 0;
    }
}

void ErasePictureNow(Picture& picture) {
    if (!picture.fileName.empty()) {
        RequestPictureImageRelease(picture.fileName, picture.number);
    }
    EndPictureWithoutRelease(picture);
}

void EndPictureWithoutRelease(Picture& picture) {
    ReleaseFilterImage(picture);
    picture.erased = true;
    picture.notLoaded = true;
    picture.previousImage = 0;
    picture.image = 0;
}

void UpdatePicture(Picture& picture) {
    // The queue runs first, so a command that comes due this update changes the picture before its
    // effects and transition are stepped.
    RunQueue(picture);
    if (picture.isText) {
        AdvancePictureTyping(picture.textRenderer, FrameStep(), shellState().input.decideNew != 0);
    }
    CountDown(picture.fadeFlashRemaining);
    CountDown(picture.riseFlashRemaining);
    CountDown(picture.tintRemaining);
    CountDown(picture.shiftRemaining);
    StepShake(picture);
    StepCentreZoom(picture);
    StepColourCycle(picture);
    StepBreathing(picture);
    StepPatternAnimation(picture);
    StepAxisShift(picture);
    StepExtraZoom(picture);
    StepExtraAngleAndOpacity(picture);
    RestoreMovie(picture);
    TrackMovie(picture);
    const int32_t r = static_cast<int32_t>(
        std::max<int64_t>(static_cast<int64_t>(picture.remainingFrames) - FrameStep(), INT32_MIN));
    if (picture.erasing) {
        picture.remainingFrames = r;
        if (r <= 0) {
            ErasePictureNow(picture);
        }
        return;
    }
    // Outside an erase the count stops at −1: with 0 and a frame step of 1 it becomes −1 and stays
    // there.
    picture.remainingFrames = std::max(r, -1);
}
