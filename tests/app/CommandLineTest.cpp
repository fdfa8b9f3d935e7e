// The command line: values read in both spellings, bad values named with the option.
#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace siren::test {
namespace {

TEST(CommandLine, RenderScaleIsAFractionOrAuto) {
    auto r = parseCommandLine({"--benchmark", "--render-scale", "1"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.renderScale, 1.0f);
    EXPECT_FALSE(r.options.autoRenderScale);
    r = parseCommandLine({"--render-scale=0.75"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.renderScale, 0.75f);
    r = parseCommandLine({"--render-scale=auto"});
    ASSERT_EQ(r.error, "");
    EXPECT_FALSE(r.options.renderScale.has_value());
    EXPECT_TRUE(r.options.autoRenderScale);
    for (const char* bad : {"0.4", "1.5", "x", "", "0.75x"}) {
        r = parseCommandLine({std::string("--render-scale=") + bad});
        EXPECT_NE(r.error.find("'--render-scale' needs a number from 0.5 to 1 or 'auto'"), std::string::npos) << bad;
    }
}

} // namespace
} // namespace siren::test
