/*
 * Turns anchors, size, offset and pivot into a rectangle, climbing the parents recursively to
 * place it on the canvas.
 */
#include "engine/ui/UIRect.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace siren {

UIRect::Rect UIRect::resolve(const Rect& p, float scale) const {
    float ax0 = p.x + p.w * anchorMin.x, ay0 = p.y + p.h * anchorMin.y;
    float ax1 = p.x + p.w * anchorMax.x, ay1 = p.y + p.h * anchorMax.y;
    float w = (ax1 - ax0) + size.x * scale;
    float h = (ay1 - ay0) + size.y * scale;
    float cx = (ax0 + ax1) * 0.5f + offset.x * scale;
    float cy = (ay0 + ay1) * 0.5f + offset.y * scale;
    Rect r;
    r.w = w;
    r.h = h;
    // Parent 1280 wide, both anchors 0.5, size 100, no offset: cx is 640, so pivot 0.5 gives x 590
    // and pivot 0 gives 640.
    r.x = cx - w * pivot.x;
    r.y = cy - h * pivot.y;
    return r;
}

UIRect::Rect UIRect::screenRect() const {
    // Stays in use when the parent is absent, is the canvas or has no UIRect.
    Rect parentRect{0, 0, Canvas::kReferenceWidth, Canvas::kReferenceHeight};
    GameObject* p = gameObject().parent();
    if (p && !p->getComponent<Canvas>())
        if (auto* pr = p->getComponent<UIRect>()) parentRect = pr->screenRect();
    return resolve(parentRect);
}

} // namespace siren
