/*
 * Tests the frame-driven half of the sound manager: PlayChannelSound requests plays, stops and
 * fades, and each UpdateSoundFades call (Frames) moves volumes, delays and deferred stops on by
 * one step. Results are read from the fake kit's volume log, the fake MIDI calls and the manager's
 * SE queue (sePlayHandles with parallel delays and tags). BGM entry 1 has list volume 60 and entry
 * 2 is a MIDI file, which the fade and pause tests rely on.
 */
#include "sound/sound_fixture.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class SoundFadesTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        SetList(ChannelBgm, {{"field.ogg"}, {"town.ogg", 60}, {"song.mid"}});
        SetList(ChannelBgs, {{"rain.ogg"}, {"wind.ogg"}});
        SetList(ChannelSe, {{"hit.wav"}, {"cry.wav"}});
    }
};

// Fade 2 gives T = 3; the percent is truncated before the x 2.5 step: old trunc(100 x 2/3) = 66 ->
// 165, new 60 x 1/3 = 20 -> 50, which is why 166 does not appear.
TEST_F(SoundFadesTest, CrossFadeMovesBothSoundsFrameByFrame) {
    PlayChannelSound(ChannelBgm, 0, 0, 0, 0);
    Frames(2);
    const int32_t old = manager().bgmHandle;
    PlayChannelSound(ChannelBgm, 1, 2, 0, 0);
    const int32_t now = manager().bgmHandle;
    kit.calls.clear();
    Frames(4);
    // T = 3: the old falls from 100, the new rises to 60 (x 2.5).
    EXPECT_EQ(kit.VolumesOf(old), (std::vector<int32_t>{250, 165, 82, 0}));
    EXPECT_EQ(kit.VolumesOf(now), (std::vector<int32_t>{0, 50, 100, 150}));
    // The old handle is stopped and deleted only when its volume reaches 0, after which the fade
    // state is cleared and an extra frame makes no kit call at all.
    EXPECT_THAT(kit.Only({"StopSound", "DeleteSound"}),
                ElementsAre(Call("StopSound", old), Call("DeleteSound", old)));
    EXPECT_EQ(manager().fadingBgmHandle, 0);
    EXPECT_EQ(manager().bgmFadeRemaining, -1);
    kit.calls.clear();
    Frames(1);
    EXPECT_THAT(kit.calls, IsEmpty());
}

TEST_F(SoundFadesTest, FrameStepTwoSkipsTicks) {
    // Each frame subtracts FrameStep from the remaining count, so fade 3 (T = 4) finishes two
    // calls after its start: (4 - R)/4 x 100 for R = 4, 2, 0 gives 0, 50, 100 percent.
    ctx().shell.FrameStep = 2;
    PlayChannelSound(ChannelBgs, 0, 3, 0, 0);
    Frames(4);
    EXPECT_EQ(kit.VolumesOf(manager().bgsHandle), (std::vector<int32_t>{0, 0, 125, 250}));
    // Set at start (0), then R = 4, 2, 0.
}

TEST_F(SoundFadesTest, SwitchingBackToTheFadingSoundMovesItWithoutAFadeOut) {
    PlayChannelSound(ChannelBgm, 0, 0, 0, 0);
    Frames(2);
    const int32_t first = manager().bgmHandle;
    PlayChannelSound(ChannelBgm, 1, 4, 0, 0);
    Frames(1);
    // Playing the entry that is still fading out makes its handle current again and fades it in
    // from 0 instead of loading or restarting it.
    PlayChannelSound(ChannelBgm, 0, 1, 0, 0);
    EXPECT_EQ(manager().bgmHandle, first);
    kit.calls.clear();
    Frames(3);
    // In from 0 to 100 over T = 2; the sound was not restarted.
    EXPECT_EQ(kit.VolumesOf(first), (std::vector<int32_t>{0, 125, 250}));
    EXPECT_THAT(kit.Only({"StartSound"}), IsEmpty());
}

TEST_F(SoundFadesTest, StopWithoutFadeCompletesInTwoCalls) {
    PlayChannelSound(ChannelBgs, 0, 0, 0, 0);
    Frames(2);
    const int32_t h = manager().bgsHandle;
    // With fade 0 the sound is deleted at once, yet bgsFadeRemaining stays 1, so two more frames
    // are needed before the fade state reads -1 and the fading handle 0.
    PlayChannelSound(ChannelBgs, -1, 0, 0, 0);
    EXPECT_THAT(kit.Only({"DeleteSound"}), ElementsAre(Call("DeleteSound", h)));
    EXPECT_EQ(manager().bgsFadeRemaining, 1);
    Frames(2);
    EXPECT_EQ(manager().bgsFadeRemaining, -1);
    EXPECT_EQ(manager().fadingBgsHandle, 0);
}

TEST_F(SoundFadesTest, AStoppedSpareBgsDoesNotLoopOnUnheard) {
    WriteFile("sea.ogg", SoundBytes());
    PlayChannelSound(ChannelBgs, PlaySoundFile(ChannelBgs, 0, 0, 100, 100, 0, "sea.ogg"), 0, 0, 0);
    Frames(2);
    const int32_t h = manager().bgsHandle;
    PlayChannelSound(ChannelBgs, -1, 0, 0, 0);
    Frames(2);
    // A result of 0 means the fake still holds the spare entry's handle but it is not playing; -1
    // would mean it was deleted.
    EXPECT_EQ(kit.IsSoundPlaying(h), 0);
}

TEST_F(SoundFadesTest, MidiStopFadesTheMasterVolumeDown) {
    // The version in basicSettings.shorts[15] selects the MIDI volume curve; midi.calls is cleared
    // after each play so only the stop fade's calls are compared.
    for (int16_t version : {int16_t{220}, int16_t{210}}) {
        ctx().basicSettings.shorts[15] = version;
        PlayChannelSound(ChannelBgm, 2, 0, 0, 0);
        Frames(2);
        midi.calls.clear();
        PlayChannelSound(ChannelBgm, -1, 2, 0, 0);
        Frames(4);
        // m = trunc((100 - 110) x 1.27 - (T - R) x 127 / T), T = 3, then softened.
        if (version > 210) {
            EXPECT_THAT(midi.calls,
                        ElementsAre("SetMasterVolume(-12)", "SetMasterVolume(-55)",
                                    "SetMasterVolume(-97)", "SetMasterVolume(-125)", "Stop()"));
        } else {
            EXPECT_THAT(midi.calls,
                        ElementsAre("SetMasterVolume(-6)", "SetMasterVolume(-27)",
                                    "SetMasterVolume(-48)", "SetMasterVolume(-69)", "Stop()"));
        }
    }
}

TEST_F(SoundFadesTest, SilentMidiMusicPausesAndALaterFadeRestartsIt) {
    SetList(ChannelBgm, {{"a.mid", 0}, {"b.ogg"}});
    // Master volume 0 with list volume 0 pauses MIDI playback as soon as it starts.
    saved().bgmMasterVolume = 0;
    PlayChannelSound(ChannelBgm, 0, 0, 0, 0);
    EXPECT_TRUE(soundState().midiPaused);
    Frames(2);
    saved().bgmMasterVolume = 100;
    manager().bgmVolume = 100;
    // Forcing a fade of length 2 is what makes the next frame restart the paused MIDI before
    // setting its first volume.
    manager().bgmFadeRemaining = manager().bgmFadeLength = 2;
    midi.calls.clear();
    Frames(1);
    // The fade's first step is at its start volume, 0: m = trunc(-110 x 1.27), softened.
    EXPECT_THAT(midi.calls, ElementsAre("Restart()", "SetMasterVolume(-125)"));
    EXPECT_FALSE(soundState().midiPaused);
}

TEST_F(SoundFadesTest, SoundEffectsStartAfterTheirDelay) {
    PlayChannelSound(ChannelSe, 0, 0, 0, 0);
    // Delay 0 starts on the first call; delay 3 is counted down over three calls and starts on the
    // fourth (frames 1, then 2 more, then 1).
    PlayChannelSound(ChannelSe, 1, 3, 0, 0);
    const int32_t now = manager().soundHandles[ChannelSe][0];
    const int32_t later = manager().soundHandles[ChannelSe][1];
    Frames(1);
    EXPECT_THAT(kit.Only({"StartSound"}), ElementsAre(Call("StartSound", now, 1, 1)));
    Frames(2);
    EXPECT_EQ(kit.Only({"StartSound"}).size(), 1u);
    Frames(1);
    EXPECT_THAT(kit.Only({"StartSound"}).back(), Call("StartSound", later, 1, 1));
    // A finished play leaves in the next call, and its cached sound goes with it.
    kit.playing[now] = false;
    Frames(1);
    EXPECT_EQ(manager().sePlayHandles, (std::vector<int32_t>{later}));
    EXPECT_EQ(manager().soundHandles[ChannelSe][0], 0);
}

TEST_F(SoundFadesTest, DelaysCountFrameSteps) {
    // With FrameStep 2 a delay of 3 starts on the third call instead of the fourth.
    ctx().shell.FrameStep = 2;
    PlayChannelSound(ChannelSe, 0, 3, 0, 0);
    Frames(2);
    EXPECT_THAT(kit.Only({"StartSound"}), IsEmpty());
    Frames(1);
    EXPECT_EQ(kit.Only({"StartSound"}).size(), 1u);
}

TEST_F(SoundFadesTest, DeferredStopWaitsThenStopsEveryPlay) {
    PlayChannelSound(ChannelSe, 0, 0, 0, 5);
    PlayChannelSound(ChannelSe, 1, 0, 0, 0);
    // A stop with fade 2 and a last argument of -1 is queued like a play: after one call the queue
    // still holds both plays and the stop, and two more calls empty it.
    PlayChannelSound(ChannelSe, -1, 2, 0, -1);
    Frames(1);
    EXPECT_EQ(manager().sePlayHandles.size(), 3u);
    Frames(2);
    EXPECT_TRUE(manager().sePlayHandles.empty());
    // Fade 0 stops at once.
    PlayChannelSound(ChannelSe, 0, 0, 0, 0);
    // With fade 0 the stop acts at once and the queue is empty without any frame.
    PlayChannelSound(ChannelSe, -1, 0, 0, 0);
    EXPECT_TRUE(manager().sePlayHandles.empty());
}

TEST_F(SoundFadesTest, DuePlaysBehindADeferredStopStartInTheNextCall) {
    // The stop queued first with delay 1 fires before the play behind it can start, so that play
    // waits one more call even though its delay is over.
    PlayChannelSound(ChannelSe, -1, 1, 0, 9);
    PlayChannelSound(ChannelSe, 0, 1, 0, 0);
    Frames(2);
    const int32_t h = manager().soundHandles[ChannelSe][0];
    EXPECT_THAT(kit.Only({"StartSound"}), IsEmpty());
    Frames(1);
    EXPECT_THAT(kit.Only({"StartSound"}), ElementsAre(Call("StartSound", h, 1, 1)));
}

// A due stop ends the starting pass: the play queued ahead of it has started and is not started
// again from the beginning; the one behind it starts in the next call.
TEST_F(SoundFadesTest, APlayAheadOfADueDeferredStopStartsOnce) {
    // Queue order: play with tag 3, stop, play with tag 4, all with delay 2; the stop leaves the
    // queue when it fires and only the first play remains started.
    PlayChannelSound(ChannelSe, 0, 2, 0, 3);
    PlayChannelSound(ChannelSe, -1, 2, 0, 5);
    PlayChannelSound(ChannelSe, 1, 2, 0, 4);
    ASSERT_EQ(manager().sePlayHandles.size(), 3u);
    const int32_t ahead = manager().sePlayHandles[0];
    const int32_t behind = manager().sePlayHandles[2];
    Frames(3);
    EXPECT_THAT(kit.Only({"StartSound"}), ElementsAre(Call("StartSound", ahead, 1, 1)));
    EXPECT_EQ(manager().sePlayHandles, (std::vector<int32_t>{ahead, behind}));
    Frames(2);
    EXPECT_THAT(kit.Only({"StartSound"}),
                ElementsAre(Call("StartSound", ahead, 1, 1), Call("StartSound", behind, 1, 1)));
    // A delay of -1 marks each queued play that has started.
    EXPECT_EQ(manager().sePlayDelays, (std::vector<int32_t>{-1, -1}));
}

TEST_F(SoundFadesTest, ANegativeDelayNeverStartsAndLeavesWithItsHandle) {
    // A negative delay turns into -1 after one call without a start, and both plays leave on the
    // next call.
    PlayChannelSound(ChannelSe, 0, -5, 0, 0);
    PlayChannelSound(ChannelSe, 1, -2, 0, 7);
    const int32_t cached = manager().soundHandles[ChannelSe][0];
    ASSERT_EQ(manager().sePlayHandles.size(), 2u);
    // The tagged play holds its own duplicate handle, separate from the cached handle in
    // soundHandles.
    const int32_t duplicate = manager().sePlayHandles[1];
    Frames(1);
    EXPECT_EQ(manager().sePlayDelays, (std::vector<int32_t>{-1, -1}));
    Frames(1);
    EXPECT_THAT(manager().sePlayHandles, IsEmpty());
    EXPECT_THAT(kit.Only({"StartSound"}), IsEmpty());
    // The cached sound and the tagged play's own duplicate are both deleted.
    EXPECT_EQ(manager().soundHandles[ChannelSe][0], 0);
    EXPECT_FALSE(kit.alive[cached]);
    EXPECT_FALSE(kit.alive[duplicate]);
}

TEST_F(SoundFadesTest, ResetPassStopsEverything) {
    PlayChannelSound(ChannelBgm, 0, 0, 0, 0);
    PlayChannelSound(ChannelBgs, 0, 0, 0, 0);
    PlayChannelSound(ChannelSe, 0, 0, 0, 3);
    Frames(1);
    for (int32_t channel = ChannelBgm; channel <= ChannelSe; ++channel) {
        // Every channel gets a deferred stop before the manager is replaced and its tables are
        // rebuilt.
        PlayChannelSound(channel, -1, 0, 0, -1);
    }
    Frames(3);
    RenewSoundManager();
    manager().InitSoundTables();
    Frames(1);
    EXPECT_EQ(manager().bgmHandle, 0);
    EXPECT_EQ(manager().bgsHandle, 0);
    EXPECT_TRUE(manager().sePlayHandles.empty());
    EXPECT_TRUE(kit.alive.empty());
    // The flag table has one slot per BGM data entry (3 defined plus 10 spares = 13) and 20 more.
    EXPECT_EQ(manager().bgmMidiFlags.size(), 13u + 20u);
}

} // namespace
