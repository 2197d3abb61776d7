/*
 * Checks that EnvironmentValue returns the text of a set variable and an empty string once the
 * variable is unset.
 */
#include "platform/os/environment.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

TEST(EnvironmentTest, ReadsAVariableAndGivesEmptyWhenUnset) {
    ::setenv("ZEFT_ENVIRONMENT_TEST", "some value", 1);
    EXPECT_EQ(platform::EnvironmentValue("ZEFT_ENVIRONMENT_TEST"), "some value");
    ::unsetenv("ZEFT_ENVIRONMENT_TEST");
    EXPECT_EQ(platform::EnvironmentValue("ZEFT_ENVIRONMENT_TEST"), "");
}

} // namespace
