// What the skeleton targets share: the attachment loader that makes every attachment a file
// names (so no attachment is left out for want of a picture), and a skeleton posed from the
// data read as a skeleton component plays it: each skin, each animation mixed in on a track
// for a few steps, every attachment's world vertices worked out, meshes clipped.
#ifndef SKELDON_TESTS_FUZZ_FUZZ_SKELETON_H
#define SKELDON_TESTS_FUZZ_FUZZ_SKELETON_H

#include "../libs/kskel/KskelTestLoader.h"

#include "spine/spine.h"

#include <algorithm>
#include <cstddef>

namespace skeldon::fuzz {

// The world vertices of every shown attachment, in draw order, meshes clipped while a
// clipping attachment is open.
inline void DrawSkeleton(spine::Skeleton& skeleton, spine::SkeletonClipping& clipper, spine::Vector<float>& world)
{
    for (spine::Slot* slot : skeleton.getDrawOrder()) {
        spine::Attachment* a = slot->getAttachment();
        if (!a || !slot->getBone().isActive()) {
            clipper.clipEnd(*slot);
            continue;
        }
        const spine::RTTI& kind = a->getRTTI();
        if (kind.isExactly(spine::RegionAttachment::rtti)) {
            auto* region = static_cast<spine::RegionAttachment*>(a);
            world.setSize(8, 0);
            region->computeWorldVertices(slot->getBone(), world.buffer(), 0, 2);
            if (clipper.isClipping()) {
                spine::Vector<unsigned short> quad{0, 1, 2, 2, 3, 0};
                clipper.clipTriangles(world, quad, region->getUVs(), 2);
            }
        } else if (kind.isExactly(spine::MeshAttachment::rtti)) {
            auto* mesh = static_cast<spine::MeshAttachment*>(a);
            world.setSize(mesh->getWorldVerticesLength(), 0);
            mesh->computeWorldVertices(*slot, world.buffer());
            if (clipper.isClipping())
                clipper.clipTriangles(world, mesh->getTriangles(), mesh->getUVs(), 2);
        } else if (kind.isExactly(spine::ClippingAttachment::rtti)) {
            clipper.clipStart(*slot, static_cast<spine::ClippingAttachment*>(a));
            continue;
        } else if (kind.instanceOf(spine::VertexAttachment::rtti)) {
            auto* vertices = static_cast<spine::VertexAttachment*>(a);
            world.setSize(vertices->getWorldVerticesLength(), 0);
            vertices->computeWorldVertices(*slot, world.buffer());
        }
        clipper.clipEnd(*slot);
    }
    clipper.clipEnd();
}

// Poses the skeleton through (at most eight of) its skins and animations.
inline void PlaySkeleton(spine::SkeletonData& data)
{
    constexpr size_t kMost = 8;
    spine::Skeleton skeleton(&data);
    spine::AnimationStateData stateData(&data);
    stateData.setDefaultMix(0.1f);
    spine::AnimationState state(&stateData);
    spine::SkeletonClipping clipper;
    spine::Vector<float> world;
    skeleton.setToSetupPose();
    skeleton.updateWorldTransform();
    DrawSkeleton(skeleton, clipper, world);
    for (size_t s = 0; s < std::min(kMost, data.getSkins().size()); s++) {
        skeleton.setSkin(data.getSkins()[s]);
        skeleton.setSlotsToSetupPose();
        skeleton.updateWorldTransform();
        DrawSkeleton(skeleton, clipper, world);
    }
    for (size_t i = 0; i < std::min(kMost, data.getAnimations().size()); i++) {
        spine::Animation* animation = data.getAnimations()[i];
        state.setAnimation(0, animation, i % 2 == 0);
        state.addAnimation(1, animation, false, 0);
        for (int step = 0; step < 4; step++) {
            state.update(0.25f);
            state.apply(skeleton);
            skeleton.updateWorldTransform();
            DrawSkeleton(skeleton, clipper, world);
        }
    }
    state.clearTracks();
    float x, y, w, h;
    skeleton.getBounds(x, y, w, h, world);
}

}  // namespace skeldon::fuzz

#endif
