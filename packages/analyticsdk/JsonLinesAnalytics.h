#pragma once
// Our analytics service: every event goes to an in-memory list for the whole process (the
// automation reads it) and, while a session runs, as one JSON object per line to
// DATA/analytics/session-<start time>-<session id>.jsonl.
//
// Line form: {"ts":"2026-12-23T09:20:07.123Z","session":"…","seq":4,"kind":"custom","id":"…"};
// kinds are start, custom, progression (status, p1, p2, score), ad (action, adType, network,
// placement) and end.
//
// Events reported while no session runs (before start(), or after endSession()) are recorded at
// once and written into the next session's file right after its start line, with their own
// timestamps and "beforeStart":true. If no session follows they stay in memory only.
//
// Main thread only. File work happens on a background writer (AnalyticsFileWriter); a failing
// disk costs one log line and the service goes on in memory.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "packages/analyticsdk/AnalyticsService.h"

namespace siren {

class AnalyticsFileWriter;

enum class AnalyticsKind { SessionStart, Custom, Progression, Ad, SessionEnd };
const char* analyticsKindName(AnalyticsKind kind);  // "start", "custom", "progression", "ad", "end"

struct AnalyticsEvent {
    std::uint64_t sequence = 0;  // 1, 2, 3 ... over the whole process
    AnalyticsKind kind = AnalyticsKind::Custom;
    std::string timestamp;       // ISO-8601 UTC with milliseconds
    std::string session;         // empty while it waits for a session
    std::string id;              // custom
    ProgressionStatus status = ProgressionStatus::Start;  // progression
    std::string progression1, progression2;
    int score = 0;
    AdAction action = AdAction::FailedToShow;  // ad
    AdType adType = AdType::RewardedVideo;
    std::string networkName, placement;
};

struct JsonLinesAnalyticsOptions {
    std::filesystem::path dataDir;  // session files go to dataDir/analytics; empty: memory only
    std::uintmax_t sizeCapBytes = 5 * 1024 * 1024;
    std::size_t queueCapacity = 1024;  // lines waiting for the writer
    std::function<std::chrono::system_clock::time_point()> clock;  // empty: the system clock
    std::function<std::string()> newSessionId;  // empty: 16 random hexadecimal digits
};

class JsonLinesAnalytics final : public AnalyticsService {
public:
    explicit JsonLinesAnalytics(JsonLinesAnalyticsOptions options);
    ~JsonLinesAnalytics() override;  // writes what is queued; no end line is invented

    void start() override;  // a second start while a session runs does nothing
    void customEvent(const std::string& eventId) override;
    void progressionEvent(ProgressionStatus status, const std::string& progression1,
                          const std::string& progression2, int score) override;
    void adEvent(AdAction action, AdType adType, const std::string& networkName,
                 const std::string& placement) override;
    void endSession() override;

    const std::vector<AnalyticsEvent>& events() const { return events_; }
    std::uint64_t lastSequence() const { return events_.empty() ? 0 : events_.back().sequence; }
    bool sessionRunning() const { return running_; }
    const std::string& sessionId() const { return session_; }
    std::filesystem::path sessionFile() const;  // empty when no session runs or no data folder

    // Blocks until the lines handed over so far are written (tests, before quitting).
    void flush();

    // "2026-12-23T09:20:07.123Z"
    static std::string isoTimestamp(std::chrono::system_clock::time_point t);

private:
    AnalyticsEvent& record(AnalyticsKind kind);
    void send(const AnalyticsEvent& event, bool beforeStart);
    void sendOrHold(const AnalyticsEvent& event);
    static std::string toLine(const AnalyticsEvent& event, bool beforeStart);

    JsonLinesAnalyticsOptions options_;
    std::unique_ptr<AnalyticsFileWriter> writer_;
    std::vector<AnalyticsEvent> events_;
    std::vector<std::size_t> waiting_;  // indices into events_ reported while no session ran
    bool running_ = false;
    std::string session_;
    std::string fileName_;
};

}  // namespace siren
