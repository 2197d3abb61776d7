/*
 * Sets each UTF-8 string, multi-byte text and a newline included, as clipboard text and expects
 * the same bytes back.
 */
#include "platform/os/clipboard.h"
#include "video_environment.h"

#include <gtest/gtest.h>

namespace {

TEST(ClipboardTest, RoundTripsUtf8Text) {
    ChooseVideoDriverForTests();
    for (const std::string text : {"ゲームの本文をコピー\n二行目 ①", "plain ASCII", "é ✓ 漢字"}) {
        ASSERT_TRUE(platform::SetClipboardText(text));
        EXPECT_EQ(platform::GetClipboardText(), text);
    }
}

} // namespace
