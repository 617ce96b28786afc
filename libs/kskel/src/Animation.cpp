// Animations and their timelines: keyed values with curves, applied to a skeleton with a
// mix weight and a blend.
#include "spine/spine.h"

#include <algorithm>
#include <cmath>

namespace spine {

namespace {
// A Bezier key from (t0, v0) to (t1, v1) with control points b = cx1, cy1, cx2, cy2: finds the
// curve parameter whose x is `time` (x grows monotonically for valid keys), then takes its y.
float skelBezierValue(float t0, float v0, const float* b, float t1, float v1, float time)
{
    // Keeps both control x values inside [t0, t1], so x runs forward from one key to the next.
    // With keys at 1 and 2, a cx1 of 0.5 counts as 1. The clamp needs t0 <= t1. The y values are
    // left as they are, so a curve may overshoot v0 and v1.
    const float cx1 = std::clamp(b[0], t0, t1), cx2 = std::clamp(b[2], t0, t1);
    auto cubic = [](float p0, float p1, float p2, float p3, float s) {
        const float u = 1 - s;
        return u * u * u * p0 + 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s * p3;
    };
    float lo = 0, hi = 1;
    // Bisection: x grows with the parameter, so a midpoint whose x is too early moves the lower
    // bound up. Thirty halvings leave about a billionth of the range, finer than a float resolves
    // near 1, and the fixed count ends the search for any input.
    for (int iter = 0; iter < 30; iter++) {
        const float mid = (lo + hi) / 2;
        if (cubic(t0, cx1, cx2, t1, mid) < time)
            lo = mid;
        else
            hi = mid;
    }
    return cubic(v0, b[1], b[3], v1, (lo + hi) / 2);
}
}  // namespace

// Values lie frame by frame, one float per channel, and bezier holds four floats per frame and
// channel. With 3 channels, channel 1 of frame 2 is at values[7] and starts at bezier[28]. The
// curve type is held once per frame and shared by its channels.
CurveTimeline::CurveTimeline(size_t frameCount, size_t channelCount) : channels(channelCount)
{
    times.setSize(frameCount, 0);
    values.setSize(frameCount * channelCount, 0);
    curves.setSize(frameCount, Linear);
    bezier.setSize(frameCount * channelCount * 4, 0);
}

// Frames must be given ascending times, since search() is a binary search over them. frameValues
// must hold one float per channel.
void CurveTimeline::setFrame(size_t frame, float time, const float* frameValues)
{
    times[frame] = time;
    for (size_t c = 0; c < channels; c++)
        values[frame * channels + c] = frameValues[c];
}

// Control points are in the same units as the keys, absolute time and value, not fractions of the
// gap. The whole frame turns Bezier, so each channel of it needs its own call; one left out would
// be evaluated with zeros as control points.
void CurveTimeline::setBezier(size_t frame, size_t channel, float cx1, float cy1, float cx2, float cy2)
{
    curves[frame] = Bezier;
    float* b = &bezier[(frame * channels + channel) * 4];
    b[0] = cx1, b[1] = cy1, b[2] = cx2, b[3] = cy2;
}

// Gives -1 before the first frame. With frames at 0, 1 and 2, time 1.5 gives 1, time 2 gives 2 and
// time -0.5 gives -1. Of frames with equal times the last one wins.
int CurveTimeline::search(float time) const
{
    // The last frame whose time is at or before `time`.
    auto it = std::upper_bound(times.begin(), times.end(), time);
    return (int)(it - times.begin()) - 1;
}

// Holds the first key's value before the first frame and the last key's value after the last one,
// so times outside the keyed range don't extrapolate. The curve of a frame shapes the stretch from
// that frame to the next.
float CurveTimeline::getCurveValue(float time, size_t channel) const
{
    if (times.empty())
        return 0;
    const int i = search(time);
    if (i < 0)
        return values[channel];
    const size_t f = (size_t)i;
    const float v0 = values[f * channels + channel];
    if (f + 1 >= times.size() || curves[f] == Stepped)
        return v0;
    const float t0 = times[f], t1 = times[f + 1], v1 = values[(f + 1) * channels + channel];
    // Protects the division below, and the clamp in skelBezierValue, from a gap of zero or less.
    if (t1 <= t0)
        return v1;
    if (curves[f] == Linear)
        return v0 + (v1 - v0) * (time - t0) / (t1 - t0);
    const float* b = &bezier[(f * channels + channel) * 4];
    return skelBezierValue(t0, v0, b, t1, v1, time);
}

// ---- Bone properties ----

BoneTimeline::BoneTimeline(size_t frameCount, int bone, std::vector<Property> channelProperties)
    : CurveTimeline(frameCount, channelProperties.size()), boneIndex(bone), properties(std::move(channelProperties))
{
}

// Each channel drives one bone property: the switch picks the live field to change and its setup
// value, then the shared code below mixes them. Only the bone's local values change here.
void BoneTimeline::apply(Skeleton& skeleton, float, float time, Vector<Event*>*, float alpha, MixBlend blend,
                         MixDirection)
{
    // The cast turns a negative index into a huge one, so this single test rejects it too.
    if ((size_t)boneIndex >= skeleton.getBones().size())
        return;
    Bone& bone = *skeleton.getBones()[(size_t)boneIndex];
    if (!bone.isActive() || times.empty())
        return;
    const BoneData& data = bone.getData();
    const bool beforeFirst = time < times[0];
    for (size_t ch = 0; ch < properties.size(); ch++) {
        float* current = nullptr;
        float setup = 0;
        bool scale = false;
        switch (properties[ch]) {
        case Rotate:
            current = &bone.rotation, setup = data.getRotation();
            break;
        case X:
            current = &bone.x, setup = data.getX();
            break;
        case Y:
            current = &bone.y, setup = data.getY();
            break;
        case ScaleX:
            current = &bone.scaleX, setup = data.getScaleX(), scale = true;
            break;
        case ScaleY:
            current = &bone.scaleY, setup = data.getScaleY(), scale = true;
            break;
        case ShearX:
            current = &bone.shearX, setup = data.getShearX();
            break;
        case ShearY:
            current = &bone.shearY, setup = data.getShearY();
            break;
        }
        // Before the first key the timeline has no value of its own. A Setup blend restores the
        // setup value, First fades back towards it by alpha, and Replace and Add leave what lower
        // layers posed.
        if (beforeFirst) {
            if (blend == MixBlend_Setup)
                *current = setup;
            else if (blend == MixBlend_First)
                *current += (setup - *current) * alpha;
            continue;
        }
        // A rotation key of 10 on a setup of 30 gives a target of 40, while a scale key of 1.5 on
        // a setup of 2 gives 3.
        const float v = getCurveValue(time, ch);
        // Rotation, translation and shear are keyed relative to the setup pose, scale as a
        // factor of it.
        const float target = scale ? v * setup : setup + v;
        // With setup 30, target 40, current 50 and alpha 0.5: Setup ignores the current value and
        // gives 35, First and Replace go halfway from it and give 45, and Add puts half of the
        // keyed change on top and gives 55.
        switch (blend) {
        case MixBlend_Setup:
            *current = setup + (target - setup) * alpha;
            break;
        case MixBlend_First:
        case MixBlend_Replace:
            *current += (target - *current) * alpha;
            break;
        case MixBlend_Add:
            *current += (target - setup) * alpha;
            break;
        }
    }
}

// ---- Slot colours ----

ColorTimeline::ColorTimeline(size_t frameCount, int slot, bool rgb, bool alpha, bool dark)
    : CurveTimeline(frameCount, (rgb ? 3u : 0u) + (alpha ? 1u : 0u) + (dark ? 3u : 0u)),
      slotIndex(slot),
      hasRGB(rgb),
      hasAlpha(alpha),
      hasDark(dark)
{
}

// Colour keys are absolute values, unlike bone keys, so the setup colour matters only before the
// first key or as the starting point of a partial Setup blend.
void ColorTimeline::apply(Skeleton& skeleton, float, float time, Vector<Event*>*, float alpha, MixBlend blend,
                          MixDirection)
{
    if ((size_t)slotIndex >= skeleton.getSlots().size() || times.empty())
        return;
    Slot& slot = *skeleton.getSlots()[(size_t)slotIndex];
    if (!slot.getBone().isActive())
        return;
    float* light[4] = {&slot.getColor().r, &slot.getColor().g, &slot.getColor().b, &slot.getColor().a};
    const Color& setupLight = slot.getData().getColor();
    const float setupL[4] = {setupLight.r, setupLight.g, setupLight.b, setupLight.a};
    float* dark[3] = {&slot.getDarkColor().r, &slot.getDarkColor().g, &slot.getDarkColor().b};
    const Color& setupDark = slot.getData().getDarkColor();
    const float setupD[3] = {setupDark.r, setupDark.g, setupDark.b};

    size_t ch = 0;
    // Visits the keyed components in channel order: RGB, alpha, dark RGB, leaving out the parts
    // this timeline lacks. With only alpha and dark, alpha is channel 0 and dark takes 1 to 3.
    // Keys must be stored in this same order.
    auto each = [&](auto&& fn) {
        ch = 0;
        if (hasRGB)
            for (int i = 0; i < 3; i++)
                fn(light[i], setupL[i]);
        if (hasAlpha)
            fn(light[3], setupL[3]);
        if (hasDark)
            for (int i = 0; i < 3; i++)
                fn(dark[i], setupD[i]);
    };
    if (time < times[0]) {
        each([&](float* v, float s) {
            if (blend == MixBlend_Setup)
                *v = s;
            else if (blend == MixBlend_First)
                *v += (s - *v) * alpha;
        });
        return;
    }
    each([&](float* v, float s) {
        // The increment has to happen once for each visited component, or later components would
        // read a neighbour's channel.
        const float target = getCurveValue(time, ch++);
        if (alpha >= 1)
            *v = target;
        else {
            // A Setup blend starts from the setup colour: setup 1, key 0 and alpha 0.25 give 0.75.
            // The other blends, Add included, move from the current colour.
            if (blend == MixBlend_Setup)
                *v = s;
            *v += (target - *v) * alpha;
        }
    });
}

// ---- Attachments ----

AttachmentTimeline::AttachmentTimeline(size_t frameCount, int slot) : slotIndex(slot)
{
    times.setSize(frameCount, 0);
    names.setSize(frameCount, String());
}

void AttachmentTimeline::setFrame(size_t frame, float time, const String& attachmentName)
{
    times[frame] = time;
    names[frame] = attachmentName;
}

// An attachment is either shown or not, so alpha isn't used: the key applies in full at any mix
// weight.
void AttachmentTimeline::apply(Skeleton& skeleton, float, float time, Vector<Event*>*, float, MixBlend blend,
                               MixDirection direction)
{
    if ((size_t)slotIndex >= skeleton.getSlots().size() || times.empty())
        return;
    Slot& slot = *skeleton.getSlots()[(size_t)slotIndex];
    if (!slot.getBone().isActive())
        return;
    // An empty name clears the slot. Other names are looked up through the skeleton on each apply,
    // so the result follows what the skeleton offers at that moment.
    auto setName = [&](const String& name) {
        slot.setAttachment(name.isEmpty() ? nullptr : skeleton.getAttachment(slotIndex, name));
    };
    // While mixing out the keys are ignored; the slot goes back to its setup attachment for a
    // Setup blend and is otherwise left alone.
    if (direction == MixDirection_Out) {
        if (blend == MixBlend_Setup)
            setName(slot.getData().getAttachmentName());
        return;
    }
    if (time < times[0]) {
        if (blend == MixBlend_Setup || blend == MixBlend_First)
            setName(slot.getData().getAttachmentName());
        return;
    }
    // The time is at or after times[0] here, so upper_bound lands past the first element and the
    // subtraction can't go below zero.
    const size_t f = (size_t)(std::upper_bound(times.begin(), times.end(), time) - times.begin()) - 1;
    setName(names[f]);
}

// ---- Deform ----

DeformTimeline::DeformTimeline(size_t frameCount, int slot, VertexAttachment* vertexAttachment)
    : CurveTimeline(frameCount, 1), slotIndex(slot), attachment(vertexAttachment)
{
    frameVertices.resize(frameCount);
    frameStarts.resize(frameCount);
}

// The given floats cover the vertex floats from `start` on; the ones outside that range count as
// offset 0 when applied. Takes over the vertices by move.
void DeformTimeline::setVertices(size_t frame, float time, Vector<float> vertices, size_t start)
{
    const float zero = 0;
    setFrame(frame, time, &zero);
    // Channel 0 runs from 0 to 1 across each key so its curve gives the blend percentage.
    values[frame] = 0;
    frameVertices[frame] = std::move(vertices);
    frameStarts[frame] = start;
}

void DeformTimeline::apply(Skeleton& skeleton, float, float time, Vector<Event*>*, float alpha, MixBlend blend,
                           MixDirection)
{
    if ((size_t)slotIndex >= skeleton.getSlots().size() || times.empty())
        return;
    Slot& slot = *skeleton.getSlots()[(size_t)slotIndex];
    // The RTTI test must come before the static_cast below, as a slot may show an attachment
    // without vertices.
    if (!slot.getBone().isActive() || !slot.getAttachment() ||
        !slot.getAttachment()->getRTTI().instanceOf(VertexAttachment::rtti))
        return;
    auto* shown = static_cast<VertexAttachment*>(slot.getAttachment());
    // The keys fit the vertices of `attachment` only, so another one in the slot is skipped unless
    // it reports that one as its timeline attachment.
    if (shown->getTimelineAttachment() != attachment)
        return;
    Vector<float>& deform = slot.getDeform();
    // A weighted attachment's offsets are per bone weight pair; an unweighted one's per vertex.
    const bool unweighted = attachment->getBones().empty();
    // Weighted vertices take three floats per bone weight pair, x, y and weight, of which only x
    // and y deform: 30 floats give a count of 20.
    const size_t count = unweighted ? attachment->getVertices().size() : attachment->getVertices().size() / 3 * 2;
    if (time < times[0]) {
        // An empty deform stands for the setup shape, so clearing is enough here; the code further
        // down refills it when a key applies.
        if (blend == MixBlend_Setup)
            deform.clear();
        else if (blend == MixBlend_First && !deform.empty()) {
            const Vector<float>& setup = attachment->getVertices();
            for (size_t i = 0; i < deform.size(); i++)
                deform[i] += ((unweighted && i < setup.size() ? setup[i] : 0) - deform[i]) * alpha;
        }
        return;
    }
    // Can't be -1, because times before the first key have returned above.
    const size_t f = (size_t)search(time);
    auto frameValue = [&](size_t frame, size_t i) {
        // Keys hold only the floats they change, so a file's keys take no more than its bytes.
        const Vector<float>& v = frameVertices[frame];
        // With start 4 and two stored floats, only i = 4 and 5 get an offset. The test on start
        // comes first because i - start is unsigned and would wrap.
        const size_t start = frameStarts[frame];
        const float offset = i >= start && i - start < v.size() ? v[i - start] : 0;
        // Unweighted keys are offsets from the setup vertices.
        if (unweighted)
            return attachment->getVertices()[i] + offset;
        return offset;
    };
    float percent = 0;
    size_t next = f;
    // At the last key or on a stepped one, next stays f and percent stays 0, so the blend below
    // yields key f itself.
    if (f + 1 < times.size() && curves[f] != Stepped) {
        next = f + 1;
        // search() picked the last frame at or before the time, so the next frame is strictly
        // later and the divisor is above zero.
        if (curves[f] == Linear)
            percent = (time - times[f]) / (times[f + 1] - times[f]);
        else {
            // The key's curve on channel 0 runs from value 0 to 1.
            percent = skelBezierValue(times[f], 0, &bezier[f * 4], times[f + 1], 1, time);
        }
    }
    // A deform of another size can't match these vertices. It is rebuilt from the setup shape, so
    // the blends that start from the current values have a sound starting point.
    const bool wasEmpty = deform.size() != count;
    if (wasEmpty) {
        deform.setSize(count, 0);
        deform.resize(count);
        for (size_t i = 0; i < count; i++)
            deform[i] = unweighted ? attachment->getVertices()[i] : 0;
    }
    // Interpolates between the two keys first, then mixes the result by alpha. At full alpha the
    // previous deform has no influence, whatever the blend.
    for (size_t i = 0; i < count; i++) {
        const float a = frameValue(f, i);
        const float target = a + (frameValue(next, i) - a) * percent;
        const float setup = unweighted ? attachment->getVertices()[i] : 0;
        if (alpha >= 1)
            deform[i] = target;
        else if (blend == MixBlend_Setup)
            deform[i] = setup + (target - setup) * alpha;
        else
            deform[i] += (target - deform[i]) * alpha;
    }
}

// ---- Draw order ----

DrawOrderTimeline::DrawOrderTimeline(size_t frameCount)
{
    times.setSize(frameCount, 0);
    orders.resize(frameCount);
}

// Entry i is the index of the slot drawn at position i. An order whose length differs from the
// slot count, such as an empty one, selects the setup order when applied.
void DrawOrderTimeline::setFrame(size_t frame, float time, Vector<int> drawOrder)
{
    times[frame] = time;
    orders[frame] = std::move(drawOrder);
}

void DrawOrderTimeline::apply(Skeleton& skeleton, float, float time, Vector<Event*>*, float, MixBlend blend,
                              MixDirection direction)
{
    Vector<Slot*>& drawOrder = skeleton.getDrawOrder();
    Vector<Slot*>& slots = skeleton.getSlots();
    auto setup = [&] { drawOrder.assign(slots.begin(), slots.end()); };
    // Draw order can't be mixed by weight, so on the way out the keys are ignored and only a Setup
    // blend restores the slots' own order.
    if (direction == MixDirection_Out || times.empty()) {
        if (blend == MixBlend_Setup && !times.empty())
            setup();
        return;
    }
    if (time < times[0]) {
        if (blend == MixBlend_Setup || blend == MixBlend_First)
            setup();
        return;
    }
    const size_t f = (size_t)(std::upper_bound(times.begin(), times.end(), time) - times.begin()) - 1;
    const Vector<int>& order = orders[f];
    if (order.size() != slots.size()) {
        setup();
        return;
    }
    // Reads from slots, not from the draw order being written, so the result doesn't depend on the
    // previous order. Entries must be valid slot indices, and the draw order must already be as
    // long as the slot list.
    for (size_t i = 0; i < order.size(); i++)
        drawOrder[i] = slots[(size_t)order[i]];
}

// ---- Events ----

EventTimeline::EventTimeline(size_t frameCount)
{
    events.setSize(frameCount, nullptr);
}

EventTimeline::~EventTimeline()
{
    for (Event* e : events)
        delete e;
}

// The timeline owns its events: an earlier event of this frame is deleted here and the rest in the
// destructor.
void EventTimeline::setFrame(size_t frame, Event* event)
{
    delete events[frame];
    events[frame] = event;
}

// Fires events later than lastTime and up to and including time. An event exactly at the end of
// one step is therefore left out of the next, and fires once. The pointers added to `fired` still
// belong to this timeline.
void EventTimeline::apply(Skeleton& skeleton, float lastTime, float time, Vector<Event*>* fired, float alpha,
                          MixBlend blend, MixDirection direction)
{
    if (!fired || events.empty())
        return;
    // With a duration of 1, going from 0.9 to 0.1 first fires what comes after 0.9, then what lies
    // from the start up to 0.1. The huge end time can't trigger this branch again, so the
    // recursion is one deep.
    if (lastTime > time) {
        // Wrapped around a loop: the rest of the previous pass, then from the start.
        apply(skeleton, lastTime, 1e30f, fired, alpha, blend, direction);
        // Below zero, so that an event keyed at time 0 passes the "later than lastTime" test.
        lastTime = -1;
    } else if (lastTime >= events.back()->getTime()) {
        return;
    }
    // Relies on events being in time order and on each frame having been set.
    if (time < events[0]->getTime())
        return;
    for (Event* e : events)
        if (e->getTime() > lastTime && e->getTime() <= time)
            fired->add(e);
}

// ---- Animation ----

Animation::Animation(const String& animationName, Vector<Timeline*> animationTimelines, float animationDuration)
    : name(animationName), timelines(std::move(animationTimelines)), duration(animationDuration)
{
}

// The timelines belong to the animation, so they must not be shared with another one.
Animation::~Animation()
{
    for (Timeline* t : timelines)
        delete t;
}

void Animation::apply(Skeleton& skeleton, float lastTime, float time, bool loop, Vector<Event*>* events, float alpha,
                      MixBlend blend, MixDirection direction)
{
    // With a duration of 2, a step from 1.9 to 2.1 becomes 1.9 to 0.1, which EventTimeline
    // recognises as a wrap. A negative lastTime is kept, so events at time 0 fire on the first
    // pass. A zero duration is left out because fmod by 0 gives NaN.
    if (loop && duration != 0) {
        time = std::fmod(time, duration);
        if (lastTime > 0)
            lastTime = std::fmod(lastTime, duration);
    }
    // Timelines run in list order, so where two set the same property, the later one works on the
    // earlier one's result.
    for (Timeline* t : timelines)
        t->apply(skeleton, lastTime, time, events, alpha, blend, direction);
}

}  // namespace spine
