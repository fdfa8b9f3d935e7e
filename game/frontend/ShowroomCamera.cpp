#include "game/frontend/ShowroomCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelAsset.h"
#include "engine/ui/Canvas.h"

namespace siren {

namespace {
constexpr float kDefaultAspect = 16.0f / 9.0f; // before the first drawn frame, and headless
} // namespace

void ShowroomCamera::describe(Describe<ShowroomCamera>& d) {
    d.field("subjects", &ShowroomCamera::subjects)
        .field("freeLeftTop", &ShowroomCamera::freeLeftTop)
        .field("freeRightBottom", &ShowroomCamera::freeRightBottom)
        .field("plinth", &ShowroomCamera::plinth)
        .field("plinthMargin", &ShowroomCamera::plinthMargin)
        .field("margin", &ShowroomCamera::margin)
        .field("glideSharpness", &ShowroomCamera::glideSharpness);
}

bool ShowroomCamera::sweepOf(const GameObject& subject, Sweep& out) {
    std::vector<MeshRenderer*> renderers;
    subject.getComponentsInChildren<MeshRenderer>(renderers);
    const Mat4 toSubject = glm::inverse(subject.worldMatrix());
    bool any = false;
    float radius = 0, lo = 1e30f, hi = -1e30f;
    for (MeshRenderer* mr : renderers) {
        const ModelAsset* a = mr->modelAsset();
        if (!a) continue;
        // The model's corners in the subject's own axes, whose vertical it turns about.
        const Mat4 m = toSubject * mr->gameObject().worldMatrix();
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 p(corner & 1 ? a->boundsMax.x : a->boundsMin.x, corner & 2 ? a->boundsMax.y : a->boundsMin.y,
                         corner & 4 ? a->boundsMax.z : a->boundsMin.z);
            const Vec3 q = Vec3(m * Vec4(p, 1));
            radius = std::max(radius, glm::length(Vec2(q.x, q.z)));
            lo = std::min(lo, q.y);
            hi = std::max(hi, q.y);
        }
        any = true;
    }
    if (!any) return false;
    const Vec3 scale(glm::length(Vec3(subject.worldMatrix()[0])), glm::length(Vec3(subject.worldMatrix()[1])),
                     glm::length(Vec3(subject.worldMatrix()[2])));
    out.radius = radius * std::max(scale.x, scale.z);
    out.height = (hi - lo) * scale.y;
    out.centre = subject.position() + subject.up() * ((lo + hi) * 0.5f * scale.y);
    return true;
}

Vec3 ShowroomCamera::placeFor(const Sweep& sweep, Quat rotation, float fovDegrees, float aspect) const {
    if (!(aspect > 0.05f && aspect < 20)) aspect = kDefaultAspect;
    const Vec2 canvas = Canvas::sizeForWindow(aspect, 1);
    // The free area in the view's normalised coordinates (x right, y up, -1..1).
    const float left = std::clamp(freeLeftTop.x / canvas.x, 0.0f, 0.45f), right = std::clamp(freeRightBottom.x / canvas.x, 0.0f, 0.45f);
    const float top = std::clamp(freeLeftTop.y / canvas.y, 0.0f, 0.45f), bottom = std::clamp(freeRightBottom.y / canvas.y, 0.0f, 0.45f);
    const float ndcLeft = -1 + 2 * left, ndcRight = 1 - 2 * right, ndcTop = 1 - 2 * top, ndcBottom = -1 + 2 * bottom;
    const Vec2 middle((ndcLeft + ndcRight) * 0.5f, (ndcTop + ndcBottom) * 0.5f);
    const Vec2 half((ndcRight - ndcLeft) * 0.5f, (ndcTop - ndcBottom) * 0.5f);
    const float tanY = std::tan(glm::radians(std::clamp(fovDegrees, 5.0f, 150.0f)) * 0.5f), tanX = tanY * aspect;
    // The cylinder seen from the camera's height: as wide as its diameter, as tall as its height
    // leaned by the camera's pitch plus its top or foot seen from above. Its nearest side is a
    // radius nearer than its centre, and comes out largest: fit that.
    const float r = sweep.radius * std::max(margin, 1.0f), h = sweep.height * std::max(margin, 1.0f);
    const Vec3 forward = rotation * Vec3(0, 0, 1);
    const float downward = std::clamp(-forward.y, -1.0f, 1.0f), level = std::sqrt(1 - downward * downward);
    const float across = r, upDown = 0.5f * h * level + r * std::fabs(downward);
    const float distance = r + std::max(across / std::max(half.x * tanX, 1e-3f), upDown / std::max(half.y * tanY, 1e-3f));
    // Towards the free area's middle, in the camera's axes (+Z forward, +X right, +Y up).
    const Vec3 ray = glm::normalize(Vec3(middle.x * tanX, middle.y * tanY, 1));
    return sweep.centre - (rotation * ray) * distance;
}

void ShowroomCamera::lateUpdate() {
    GameObject* subject = nullptr;
    for (const Ref<GameObject>& s : subjects)
        if (GameObject* o = s.get(); o && o->activeInHierarchy()) {
            subject = o;
            break;
        }
    Sweep sweep;
    if (!subject || !sweepOf(*subject, sweep)) return;
    const Camera* cam = gameObject().getComponent<Camera>();
    const float fov = cam ? cam->fieldOfView : 60.0f, aspect = cam ? cam->drawnAspect : 0.0f;
    const Vec3 want = placeFor(sweep, gameObject().rotation(), fov, aspect);
    const float dt = world().time().unscaledDeltaTime;
    const float k = !placed_ || !(dt > 0) ? 1.0f : 1 - std::exp(-std::max(glideSharpness, 0.0f) * dt);
    gameObject().setPosition(gameObject().position() + (want - gameObject().position()) * k);
    if (GameObject* p = plinth.get()) {
        const float across = 2 * (sweep.radius + std::max(plinthMargin, 0.0f));
        Vec3 s = p->localScale();
        s.x += (across - s.x) * k;
        s.z += (across - s.z) * k;
        p->setLocalScale(s);
    }
    placed_ = true;
}

} // namespace siren
