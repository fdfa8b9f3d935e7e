/*
 * Turns the analytics enums into their text forms and back. The parse functions hold no spelling
 * of their own: each lists its enum's values and lets parseName() compare the text with what the
 * matching name function returns, so whatever is written can be read back. A new enumerator
 * therefore needs both a case in the switch and an entry in the list.
 */
#include "packages/analyticsdk/AnalyticsService.h"

#include <algorithm>
#include <cctype>

namespace siren {
namespace {

// Compares without regard to case by lowering copies of both. The lambdas take unsigned char
// because std::tolower is undefined for negative values, which a plain char can hold.
bool sameText(const std::string& a, const char* b) {
    std::string lower(a.size(), '\0');
    std::transform(a.begin(), a.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::string other(b);
    std::transform(other.begin(), other.end(), other.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower == other;
}

// N is deduced from the array, so a longer list needs no other change. Text that matches no name
// gives nullopt, and so does "unknown", which no listed value has as its name.
template <typename E, std::size_t N>
std::optional<E> parseName(const std::string& text, const E (&values)[N], const char* (*name)(E)) {
    for (E v : values) {
        if (sameText(text, name(v))) return v;
    }
    return std::nullopt;
}

}  // namespace

const char* progressionStatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start: return "start";
        case ProgressionStatus::Complete: return "complete";
        case ProgressionStatus::Fail: return "fail";
    }
    return "unknown";
}

const char* adActionName(AdAction action) {
    switch (action) {
        case AdAction::FailedToShow: return "failedToShow";
        case AdAction::RewardReceived: return "rewardReceived";
    }
    return "unknown";
}

const char* adTypeName(AdType type) {
    switch (type) {
        case AdType::RewardedVideo: return "rewardedVideo";
        case AdType::Interstitial: return "interstitial";
        case AdType::Banner: return "banner";
        case AdType::Undefined: return "undefined";
    }
    return "unknown";
}

std::optional<ProgressionStatus> parseProgressionStatus(const std::string& text) {
    static const ProgressionStatus all[] = {ProgressionStatus::Start, ProgressionStatus::Complete,
                                            ProgressionStatus::Fail};
    return parseName(text, all, &progressionStatusName);
}

std::optional<AdAction> parseAdAction(const std::string& text) {
    static const AdAction all[] = {AdAction::FailedToShow, AdAction::RewardReceived};
    return parseName(text, all, &adActionName);
}

// "undefined" is a real value here: it parses to AdType::Undefined, while unrecognised text gives
// nullopt.
std::optional<AdType> parseAdType(const std::string& text) {
    static const AdType all[] = {AdType::RewardedVideo, AdType::Interstitial, AdType::Banner,
                                 AdType::Undefined};
    return parseName(text, all, &adTypeName);
}

}  // namespace siren
