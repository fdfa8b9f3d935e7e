/*
 * Checks what StderrLogSink prints between its construction and its destruction, and that a
 * LogCapture beside it still receives the lines. Standard error is captured before the sink exists
 * and read after it is gone.
 */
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
    // Info lines have no prefix; warnings and errors are marked.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "started\nwarning: no sound device\nerror: could not save\n");
}

TEST(StderrLogSink, DebugLinesAreRecordedButPrintOnlyWhenVerbose) {
    for (bool verbose : {false, true}) {
        // The flag is static and outlives each sink, so the test ends by setting it back to false
        // for the tests after it.
        StderrLogSink::setVerbose(verbose);
        testing::internal::CaptureStderr();
        LogCapture recorded;
        {
            StderrLogSink sink;
            Log::debug("hide start");
            Log::warning("no sound device");
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  verbose ? "hide start\nwarning: no sound device\n" : "warning: no sound device\n");
        EXPECT_TRUE(recorded.contains("hide start")) << "the log that scripts and tests read keeps it";
    }
    StderrLogSink::setVerbose(false);
}

} // namespace
} // namespace siren
