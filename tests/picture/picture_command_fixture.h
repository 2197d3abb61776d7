#pragma once
// An interpreter test with the real renderer on a 64 × 48 game screen that the pictures draw with,
// for the tests that run picture commands.

#include "interpreter/interpreter_test.h"
#include "picture/picture_list.h"
#include "picture/picture_renderer.h"
#include "platform/renderer_fixture.h"

#include <memory>
#include <string>

class PictureCommandFixture : public InterpreterTest {
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 48;

    void SetUp() override {
        InterpreterTest::SetUp();
        ChooseVideoDriverForTests();
        std::string error;
        window = platform::Window::Open({.title = "pictures", .width = kWidth, .height = kHeight},
                                        error);
        ASSERT_TRUE(window) << error;
        screen = platform::GameScreen::Create(*window, kWidth, kHeight, error);
        ASSERT_TRUE(screen) << error;
        UsePictureRenderer(&screen->Drawing());
    }
    void TearDown() override {
        ClearPictureList(true);
        UsePictureRenderer(nullptr);
        screen.reset();
        window.reset();
        InterpreterTest::TearDown();
    }

    std::unique_ptr<platform::Window> window;
    std::unique_ptr<platform::GameScreen> screen;
};
