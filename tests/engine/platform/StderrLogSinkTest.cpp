#include "engine/platform/StderrLogSink.h"

#include <gtest/gtest.h>

namespace siren {
namespace {

TEST(StderrLogSink, WritesMarkedLinesWhileInstalled) {
    testing::internal::CaptureStderr();
    {
        StderrLogSink sink;
        LogCapture alsoRecorded; // other sinks keep working alongside
        Log::info("started");
        Log::warning("no sound device");
        Log::error("could not save");
        EXPECT_EQ(alsoRecorded.lines().size(), 3u);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "started\nwarning: no sound device\nerror: could not save\n");
}

} // namespace
} // namespace siren
