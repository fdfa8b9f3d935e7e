#include "packages/vehicle/PassingPlan.h"

#include <algorithm>
#include <cmath>

namespace siren {

namespace {

Vec3 flatOf(Vec3 v) { return {v.x, 0, v.z}; }
Vec3 leftOf(Vec3 dir) { return {-dir.z, 0, dir.x}; }

// The route ahead as arc length and sideways distance.
class RouteFrame {
public:
    explicit RouteFrame(const std::vector<Vec3>& pts) {
        for (const Vec3& p : pts) {
            if (!pts_.empty() && glm::length(flatOf(p - pts_.back())) < 0.05f) continue;
            float add = pts_.empty() ? 0.0f : glm::length(flatOf(p - pts_.back()));
            cum_.push_back(cum_.empty() ? 0.0f : cum_.back() + add);
            pts_.push_back(p);
        }
    }
    bool usable() const { return pts_.size() >= 2; }
    float length() const { return cum_.empty() ? 0.0f : cum_.back(); }
    Vec3 direction(size_t seg) const { return glm::normalize(flatOf(pts_[seg + 1] - pts_[seg])); }

    // Where q lies: metres along (negative behind the start) and to the left; false past the end.
    bool place(Vec3 q, float& s, float& d, Vec3& dir) const {
        float best = 1e30f;
        bool found = false;
        for (size_t i = 0; i + 1 < pts_.size(); ++i) {
            Vec3 a = pts_[i], ab = flatOf(pts_[i + 1] - a);
            float len = cum_[i + 1] - cum_[i];
            float t = glm::dot(flatOf(q - a), ab) / (len * len);
            if (i + 2 == pts_.size() && t > 1.0f) continue; // beyond the stretch we look at
            t = i == 0 ? std::min(t, 1.0f) : std::clamp(t, 0.0f, 1.0f);
            Vec3 foot = a + ab * t;
            Vec3 off = flatOf(q - foot);
            float dist = glm::length(off);
            if (dist < best) {
                best = dist;
                found = true;
                dir = ab / len;
                s = cum_[i] + t * len;
                d = glm::dot(off, leftOf(dir));
            }
        }
        return found;
    }
    Vec3 pointAt(float s, float d) const {
        size_t i = 0;
        while (i + 2 < pts_.size() && cum_[i + 1] < s) ++i;
        Vec3 dir = direction(i);
        return pts_[i] + dir * (s - cum_[i]) + leftOf(dir) * d;
    }
    // The route keeps within acos(cosLimit) of its heading at the start up to `to` metres.
    bool straightTo(float to, float cosLimit) const {
        Vec3 first = direction(0);
        for (size_t i = 0; i + 1 < pts_.size() && cum_[i] < to; ++i)
            if (glm::dot(direction(i), first) < cosLimit) return false;
        return true;
    }

private:
    std::vector<Vec3> pts_;
    std::vector<float> cum_;
};

struct Placed {
    float s = 0, d = 0;         // centre in the route's frame
    float halfS = 0, halfD = 0; // half extents along and across the route
    float vs = 0, vd = 0;       // velocity along and across the route
    bool crossing = false;      // driving across the route rather than along it
};

} // namespace

PassingPlan planPassing(const PassingInput& in, const std::vector<RoadUser>& users, const GroundQuery* ground,
                        const PassingRules& rules) {
    PassingPlan out;
    RouteFrame route(in.ahead);
    if (!route.usable()) return out;
    float s0 = 0, dUs = in.offset;
    Vec3 dir0;
    route.place(in.position, s0, dUs, dir0);

    std::vector<Placed> placed;
    for (const RoadUser& u : users) {
        Placed p;
        Vec3 dir;
        if (!route.place(u.position, p.s, p.d, dir)) continue;
        p.s -= s0;
        if (std::fabs(p.d) > 15.0f || p.s < -40.0f) continue;
        Vec3 fwd = flatOf(u.forward);
        fwd = glm::length(fwd) > 1e-4f ? glm::normalize(fwd) : dir;
        float along = glm::dot(fwd, dir), across = glm::dot(fwd, leftOf(dir));
        p.halfS = u.halfLength * std::fabs(along) + u.halfWidth * std::fabs(across);
        p.halfD = u.halfWidth * std::fabs(along) + u.halfLength * std::fabs(across);
        float v = u.halted ? 0.0f : u.speed;
        p.vs = v * along;
        p.vd = v * across;
        p.crossing = std::fabs(along) < 0.7f;
        placed.push_back(p);
    }
    std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.s < b.s; });

    auto occupies = [&](const Placed& p, float o, float extra, float horizon) {
        float d1 = p.d, d2 = p.d + p.vd * horizon;
        float reach = in.halfWidth + p.halfD + extra;
        return std::max(d1, d2) > o - reach && std::min(d1, d2) < o + reach;
    };
    auto gapTo = [&](const Placed& p) { return p.s - p.halfS - in.halfLength; };
    // The first user ahead in the line at offset o (one beside us is not in our way).
    auto firstIn = [&](float o, float extra) -> const Placed* {
        const Placed* best = nullptr;
        for (const Placed& p : placed)
            if (gapTo(p) > -1.0f && occupies(p, o, extra, 0) && (!best || gapTo(p) < gapTo(*best))) best = &p;
        return best;
    };
    const float slow = rules.slowFactor * in.cruise;
    // Nobody in the line at o from `from` to `to` metres for the next `horizon` seconds.
    auto lineFree = [&](float o, float from, float to, float horizon) {
        for (const Placed& p : placed) {
            if (!occupies(p, o, rules.margin, horizon)) continue;
            float lo = p.s - p.halfS + std::min(0.0f, p.vs * horizon);
            float hi = p.s + p.halfS + std::max(0.0f, p.vs * horizon);
            if (hi > from && lo < to) return false;
        }
        return true;
    };
    auto onRoad = [&](float o, float to) {
        if (!ground) return true;
        for (float s = 0; s <= to; s += 3.0f)
            for (float edge : {o + in.halfWidth + 0.2f, o - in.halfWidth - 0.2f})
                if (!(ground->feelAt(route.pointAt(s, edge)) == GroundFeel{})) return false;
        return true;
    };

    float target = in.target;
    if (std::fabs(target) < 0.01f) {
        target = 0;
        const Placed* b = firstIn(0, 0.3f);
        if (b && !b->crossing && gapTo(*b) < rules.lookFor && b->vs < slow) {
            // Pass the run of slow cars in one go.
            float end = b->s + b->halfS;
            for (const Placed& p : placed)
                if (p.s > b->s && occupies(p, 0, 0.3f, 0) && !p.crossing && p.vs < slow && p.s - p.halfS - end < rules.queueGap)
                    end = std::max(end, p.s + p.halfS);
            // Held long enough: past the queue, whatever the route does after it.
            end += in.halfLength + (in.impatient ? 3.0f : rules.clearBeyond);
            if (route.length() - s0 >= end && (in.impatient || route.straightTo(s0 + end, rules.straightCos))) {
                const float horizon = (end + in.halfLength) / std::max(0.7f * in.cruise, 5.0f);
                for (float o : rules.offsets)
                    if (lineFree(o, -in.halfLength - 2.0f, end, horizon) && onRoad(o, end)) {
                        target = o;
                        break;
                    }
            }
        }
    } else {
        // Back into the lane once every car in it is clear of us: far enough behind that its zone
        // in front does not reach us, or far enough ahead (a slow one still to pass while the
        // passing line is free, a moving one at a following distance).
        bool back = true;
        for (const Placed& p : placed) {
            if (!occupies(p, 0, rules.margin, 0)) continue;
            bool behind = p.s + p.halfS + rules.zoneReach < -in.halfLength;
            float need = rules.zoneReach + 2.0f;
            if (p.vs < slow && !p.crossing && lineFree(target, 0, p.s + p.halfS + rules.clearBeyond, 2.0f)) need = rules.lookFor;
            if (!behind && gapTo(p) < need) back = false;
        }
        // Never out of the lane into a turn: back in before the route bends, whatever is there.
        if (back || (!in.impatient && !route.straightTo(s0 + in.halfLength + rules.backBeforeTurn, rules.straightCos))) target = 0;
    }
    out.offset = target;
    out.passing = target != 0;
    // What is in the way: in the line we drive at, and in our body's own line (pulling out past a
    // car close ahead, the body still points at it).
    if (const Placed* first = firstIn(in.offset, 0.3f)) {
        out.freeAhead = std::max(gapTo(*first), 0.0f);
        out.aheadSpeed = first->crossing ? 0.0f : std::max(first->vs, 0.0f);
    }
    if (const Placed* body = firstIn(dUs, 0.1f)) out.freeBody = std::max(gapTo(*body), 0.0f);
    return out;
}

} // namespace siren
