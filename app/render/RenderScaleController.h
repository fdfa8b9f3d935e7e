#pragma once
// Chooses the fraction of the window's resolution the 3D view is drawn at. Fixed, or automatic:
// from the measured cost of drawing, the scale drops quickly when frames are slow and climbs back
// one small step at a time while the predicted cost of the larger view still fits the budget.
// Pixel work grows with the square of the scale, which is how both directions are predicted.
#include <vector>

namespace siren {

class RenderScaleController {
public:
    static constexpr float kMinScale = 0.5f;
    static constexpr float kMaxScale = 1.0f;
    static constexpr float kStep = 0.05f;   // scales are whole multiples of this
    static constexpr int kWindow = 20;      // frames judged together (one median), by default

    // The draw cost (ms) the automatic mode aims at; `window` costs are judged together.
    explicit RenderScaleController(double budgetMs = 9.0, int window = kWindow)
        : budgetMs_(budgetMs), windowSize_(window < 1 ? 1 : window) {}

    // A fixed scale (clamped to kMinScale..kMaxScale, rounded to kStep) ends the automatic mode.
    void setFixed(float scale);
    // Automatic from the current scale on.
    void setAutomatic();
    bool automatic() const { return automatic_; }
    float scale() const { return scale_; }
    double budgetMs() const { return budgetMs_; }

    // One frame's cost of drawing at the current scale. May change scale() in automatic mode.
    void frameCost(double ms);

private:
    static float snap(float scale);

    double budgetMs_;
    int windowSize_;
    bool automatic_ = false;
    float scale_ = 1.0f;
    std::vector<double> window_;
};

} // namespace siren
