/*
 * Records analytics events in memory and, when a data folder is set, also passes them as JSON
 * lines to an AnalyticsFileWriter. An event call goes through record(), which numbers and stamps
 * it, then fills in its fields, then calls sendOrHold(). While a session runs the line is sent at
 * once; otherwise the event's index waits in waiting_ until start() gives it the new session's id
 * and sends it. running_ decides between the two, so start() and endSession() must change it at
 * the right point among their steps.
 */
#include "packages/analyticsdk/JsonLinesAnalytics.h"

#include <cstdio>
#include <ctime>
#include <random>

#include "engine/core/Log.h"
#include "engine/data/JsonValue.h"
#include "packages/analyticsdk/AnalyticsFileWriter.h"

namespace siren {
namespace {

struct UtcParts {
    std::tm tm{};
    int millis = 0;
};

// Splits a time into whole UTC seconds and 0 to 999 milliseconds. Division rounds towards zero, so
// times before 1970 need a correction: -1 ms gives 0 s and -1 ms, which becomes -1 s and 999 ms,
// or 23:59:59.999 on the last day of 1969.
UtcParts utc(std::chrono::system_clock::time_point t) {
    using namespace std::chrono;
    const auto ms = floor<milliseconds>(t.time_since_epoch()).count();
    long long secs = ms / 1000;
    int millis = static_cast<int>(ms % 1000);
    if (millis < 0) {
        millis += 1000;
        --secs;
    }
    UtcParts parts;
    std::time_t tt = static_cast<std::time_t>(secs);
    gmtime_r(&tt, &parts.tm);
    parts.millis = millis;
    return parts;
}

// "20261223T092007.123Z": sorts by time and is safe in a file name.
std::string compactTimestamp(std::chrono::system_clock::time_point t) {
    UtcParts p = utc(t);
    char buf[80];
    std::snprintf(buf, sizeof buf, "%04d%02d%02dT%02d%02d%02d.%03dZ", p.tm.tm_year + 1900, p.tm.tm_mon + 1,
                  p.tm.tm_mday, p.tm.tm_hour, p.tm.tm_min, p.tm.tm_sec, p.millis);
    return buf;
}

// Two 32-bit values printed as 8 hex digits each make 16 characters, and buf has one more for the
// terminator.
std::string randomSessionId() {
    std::random_device rd;
    char buf[17];
    std::snprintf(buf, sizeof buf, "%08x%08x", static_cast<unsigned>(rd()), static_cast<unsigned>(rd()));
    return buf;
}

// A session id ends up in a file name: nothing in it may reach outside the folder.
std::string safeForFileName(std::string id) {
    // Dots and slashes are replaced as well, so "../a" becomes "___a". The result has 1 to 64
    // characters, as an empty id turns into "session" and a long one is cut.
    for (char& c : id) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                  c == '_';
        if (!ok) c = '_';
    }
    if (id.empty()) id = "session";
    if (id.size() > 64) id.resize(64);
    return id;
}

}  // namespace

const char* analyticsKindName(AnalyticsKind kind) {
    switch (kind) {
        case AnalyticsKind::SessionStart: return "start";
        case AnalyticsKind::Custom: return "custom";
        case AnalyticsKind::Progression: return "progression";
        case AnalyticsKind::Ad: return "ad";
        case AnalyticsKind::SessionEnd: return "end";
    }
    return "unknown";
}

std::string JsonLinesAnalytics::isoTimestamp(std::chrono::system_clock::time_point t) {
    UtcParts p = utc(t);
    char buf[80];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", p.tm.tm_year + 1900, p.tm.tm_mon + 1,
                  p.tm.tm_mday, p.tm.tm_hour, p.tm.tm_min, p.tm.tm_sec, p.millis);
    return buf;
}

JsonLinesAnalytics::JsonLinesAnalytics(JsonLinesAnalyticsOptions options) : options_(std::move(options)) {
    // Filling in the missing functions here lets record() and start() call them without a check.
    if (!options_.clock) options_.clock = [] { return std::chrono::system_clock::now(); };
    if (!options_.newSessionId) options_.newSessionId = randomSessionId;
    // Without a data folder there is no writer, and events stay in memory only.
    if (!options_.dataDir.empty()) {
        writer_ = std::make_unique<AnalyticsFileWriter>(options_.dataDir / "analytics", options_.sizeCapBytes,
                                                        options_.queueCapacity);
    }
}

// Destroying the writer writes out what is queued, but no end event is recorded; that takes a call
// to endSession().
JsonLinesAnalytics::~JsonLinesAnalytics() = default;

std::filesystem::path JsonLinesAnalytics::sessionFile() const {
    if (!running_ || options_.dataDir.empty()) return {};
    // Must name the same folder as the one given to the writer in the constructor.
    return options_.dataDir / "analytics" / fileName_;
}

void JsonLinesAnalytics::flush() {
    if (writer_) writer_->flush();
}

// Appends an event with the common fields set and returns it for the caller to complete. Outside a
// session the id is left empty, even though session_ still holds the last one.
AnalyticsEvent& JsonLinesAnalytics::record(AnalyticsKind kind) {
    AnalyticsEvent e;
    e.sequence = lastSequence() + 1;
    e.kind = kind;
    e.timestamp = isoTimestamp(options_.clock());
    e.session = running_ ? session_ : std::string();
    events_.push_back(std::move(e));
    return events_.back();
}

void JsonLinesAnalytics::sendOrHold(const AnalyticsEvent& event) {
    if (running_) {
        send(event, false);
    } else {
        // An index stays right when events_ grows, where a pointer or reference might not.
        waiting_.push_back(events_.size() - 1);  // always the event just recorded
    }
}

// The result of append() is ignored: a line the writer refuses is still in events_.
void JsonLinesAnalytics::send(const AnalyticsEvent& event, bool beforeStart) {
    if (writer_) writer_->append(toLine(event, beforeStart));
}

// Builds the line without its newline, which the writer adds. Common members come first, then
// those of the kind; start and end events have none of their own.
std::string JsonLinesAnalytics::toLine(const AnalyticsEvent& e, bool beforeStart) {
    // Members in this order on every line; appended, since each key is written once.
    JsonValue j = JsonValue::object();
    auto add = [&](const char* key, JsonValue v) { j.members().push_back({key, std::move(v)}); };
    add("ts", JsonValue::text(e.timestamp));
    add("session", JsonValue::text(e.session));
    add("seq", JsonValue::integer(static_cast<int64_t>(e.sequence)));
    add("kind", JsonValue::text(analyticsKindName(e.kind)));
    switch (e.kind) {
        case AnalyticsKind::Custom: add("id", JsonValue::text(e.id)); break;
        case AnalyticsKind::Progression:
            add("status", JsonValue::text(progressionStatusName(e.status)));
            add("p1", JsonValue::text(e.progression1));
            add("p2", JsonValue::text(e.progression2));
            add("score", JsonValue::integer(e.score));
            break;
        case AnalyticsKind::Ad:
            add("action", JsonValue::text(adActionName(e.action)));
            add("adType", JsonValue::text(adTypeName(e.adType)));
            add("network", JsonValue::text(e.networkName));
            add("placement", JsonValue::text(e.placement));
            break;
        case AnalyticsKind::SessionStart:
        case AnalyticsKind::SessionEnd: break;
    }
    if (beforeStart) add("beforeStart", JsonValue::boolean(true));
    // Event texts come from the game; bytes that are not UTF-8 are written as U+FFFD, never thrown on.
    return writeJson(j);
}

void JsonLinesAnalytics::start() {
    if (running_) return;
    const auto now = options_.clock();
    // The cleaned id is stored, so the id inside the lines is the same as the one in the file
    // name.
    session_ = safeForFileName(options_.newSessionId());
    // The timestamp comes before the id because the writer sorts names to find the oldest session,
    // and a random id in front would break that order.
    fileName_ = "session-" + compactTimestamp(now) + "-" + session_ + ".jsonl";
    running_ = true;
    // Queued ahead of the first line, since the writer skips lines while no file is open.
    if (writer_) writer_->openSession(fileName_);
    Log::debug("analytics: session started");
    send(record(AnalyticsKind::SessionStart), false);
    // Held events keep the number and time they were recorded with, so the start line can come
    // before lines with lower numbers: events 1 and 2 held before start event 3 are written as 3,
    // 1, 2. The beforeStart member marks them. Events recorded between two sessions go to the
    // later one in the same way.
    for (std::size_t index : waiting_) {
        events_[index].session = session_;
        send(events_[index], true);
    }
    waiting_.clear();
}

void JsonLinesAnalytics::endSession() {
    if (!running_) return;
    // Recorded while running_ is still true, so the end event carries the session id, and sent
    // before the close so that it still reaches the file.
    send(record(AnalyticsKind::SessionEnd), false);
    if (writer_) writer_->closeSession();
    running_ = false;
    fileName_.clear();
}

void JsonLinesAnalytics::customEvent(const std::string& eventId) {
    AnalyticsEvent& e = record(AnalyticsKind::Custom);
    e.id = eventId;
    // Comes after the fields are set, because during a session the line is built inside this call
    // and later changes would not reach the file.
    sendOrHold(e);
}

void JsonLinesAnalytics::progressionEvent(ProgressionStatus status, const std::string& progression1,
                                          const std::string& progression2, int score) {
    AnalyticsEvent& e = record(AnalyticsKind::Progression);
    e.status = status;
    e.progression1 = progression1;
    e.progression2 = progression2;
    e.score = score;
    sendOrHold(e);
}

void JsonLinesAnalytics::adEvent(AdAction action, AdType adType, const std::string& networkName,
                                 const std::string& placement) {
    AnalyticsEvent& e = record(AnalyticsKind::Ad);
    e.action = action;
    e.adType = adType;
    e.networkName = networkName;
    e.placement = placement;
    sendOrHold(e);
}

}  // namespace siren
