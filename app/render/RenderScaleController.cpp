#include "app/render/RenderScaleController.h"

#include <algorithm>
#include <cmath>

namespace siren {

float RenderScaleController::snap(float scale) {
    if (!std::isfinite(scale)) return kMaxScale;
    float s = std::round(scale / kStep) * kStep;
    return std::clamp(s, kMinScale, kMaxScale);
}

void RenderScaleController::setFixed(float scale) {
    automatic_ = false;
    scale_ = snap(scale);
    window_.clear();
}

void RenderScaleController::setAutomatic() {
    automatic_ = true;
    window_.clear();
}

void RenderScaleController::frameCost(double ms) {
    if (!automatic_ || !std::isfinite(ms) || ms < 0) return;
    window_.push_back(ms);
    if (int(window_.size()) < windowSize_) return;
    // A median, so one hitch (a scene load, a page fault) moves nothing.
    std::nth_element(window_.begin(), window_.begin() + windowSize_ / 2, window_.end());
    double median = window_[size_t(windowSize_ / 2)];
    window_.clear();
    if (median > budgetMs_ * 1.1) {
        // Down to where the pixels should fit, at least one step, at most four at once.
        float wanted = scale_ * float(std::sqrt(budgetMs_ / median));
        float next = std::max(snap(std::min(wanted, scale_ - kStep)), scale_ - 4 * kStep);
        scale_ = std::max(snap(next), kMinScale);
    } else if (scale_ < kMaxScale) {
        // Up one step only when even the larger view is predicted to stay under the budget with
        // some room, so the scale does not swing between two values.
        float next = snap(scale_ + kStep);
        double predicted = median * double(next * next) / double(scale_ * scale_);
        if (predicted < budgetMs_ * 0.9) scale_ = next;
    }
}

} // namespace siren
