/*
 * Checks the test build links and that NTRIM(5) yields "5".
 */
#include "core/text_conv.h"
#include <gtest/gtest.h>
TEST(Smoke, Builds) { EXPECT_EQ(ktv::NTRIM(5), QStringLiteral("5")); }
