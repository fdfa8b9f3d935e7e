// The command line: values read in both spellings, bad values named with the option.
#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace siren::test {
namespace {

// Feeds argument lists straight to parseCommandLine and checks both halves of its result: an empty
// error with the options filled in, or an error text that names the offending option. The drawing
// options are tried alone, with a script and in combinations that are refused; the render scale is
// tried at good and bad values.
TEST(CommandLine, PhoneAndGlesDrawAWindowAndPhoneTakesSizeAsTheAreaToFit) {
    auto r = parseCommandLine({"--phone"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.phone);
    EXPECT_TRUE(r.options.gles) << "a phone draws with OpenGL ES";
    EXPECT_FALSE(r.options.sizeGiven);
    r = parseCommandLine({"--gles", "--script", "s.script"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.gles);
    EXPECT_FALSE(r.options.headless) << "an ES script is drawn";
    r = parseCommandLine({"--phone", "--size", "1170x540", "--script", "s.script"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.sizeGiven);
    EXPECT_FALSE(r.options.headless);
    // The counterpart of the cases above: a script with neither option leaves OpenGL ES off and
    // runs headless.
    EXPECT_FALSE(parseCommandLine({"--script", "s.script"}).options.gles);
    EXPECT_TRUE(parseCommandLine({"--script", "s.script"}).options.headless);
}

TEST(CommandLine, PhoneAndGlesRefuseWhatCannotGoWithThem) {
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--phone", "--headless"}, "'--phone' needs the window"},
        {{"--gles", "--headless"}, "'--gles' needs the window"},
        {{"--phone", "--fullscreen"}, "'--phone' and '--fullscreen' cannot go together"},
        {{"--phone=yes"}, "option '--phone' takes no value"},
        {{"--gles=1"}, "option '--gles' takes no value"},
    };
    for (const auto& c : cases) {
        auto r = parseCommandLine(c.args);
        EXPECT_NE(r.error.find(c.error), std::string::npos) << c.args.front() << ": " << r.error;
    }
    EXPECT_NE(usageText("siren-city").find("--phone"), std::string::npos);
    EXPECT_NE(usageText("siren-city").find("--gles"), std::string::npos);
}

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
    // 'auto' leaves the optional empty, so its value must be tested for before it is read.
    EXPECT_FALSE(r.options.renderScale.has_value());
    EXPECT_TRUE(r.options.autoRenderScale);
    // 0.4 and 1.5 fall outside the range, the empty string is an equals sign with nothing after
    // it, and 0.75x starts with a valid number, so a parser that stopped at the first bad
    // character would accept it.
    for (const char* bad : {"0.4", "1.5", "x", "", "0.75x"}) {
        r = parseCommandLine({std::string("--render-scale=") + bad});
        EXPECT_NE(r.error.find("'--render-scale' needs a number from 0.5 to 1 or 'auto'"), std::string::npos) << bad;
    }
}

} // namespace
} // namespace siren::test
