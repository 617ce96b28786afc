/*
 * Treats a list of emitters as one effect: starting, stepping, drawing and moving are passed on in
 * list order, and the effect keeps no timers of its own. Loading runs in two passes, first the
 * settings blocks with their image paths, then the textures those paths lead to in a given folder.
 * Saving writes the blocks back with the separators that loading skips. A loaded effect must be
 * started before it is updated, since start draws the values of the first cycle.
 */
#include "Kiln/KilnParticleEffect.h"

#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnSingleton.h"
#include "Kiln/KilnTexture.h"

#include <cstdio>
#include <cstring>

namespace Kiln {

namespace {

using ParticleFile::atEnd;
using ParticleFile::kLineBuffer;

// The texture an emitter's image resolves to: through the resource manager, so that effects
// share their images and a name can be an atlas region; straight from the file where no
// manager runs.
Ptr<Texture> findTexture(const char* name)
{
    if (ResourceManager* manager = Singleton<ResourceManager>::GetIfAny())
        return Ptr<Texture>(manager->GetTexture(name, true));
    return Texture::CreateImmutableTextureFromFile(name, true);
}

}  // namespace

// The base is built afresh, so the copy gets its own reference count. The emitters' copy
// constructor takes settings and image but no living particles, so the copy still has to be
// started.
ParticleEffect::ParticleEffect(const ParticleEffect& other) : RefCount()
{
    emitters.reserve(other.emitters.size());
    for (const Ptr<ParticleEmitter>& e : other.emitters)
        emitters.push_back(Ptr<ParticleEmitter>(new ParticleEmitter(*e)));
}

ParticleEffect::~ParticleEffect() = default;

void ParticleEffect::start()
{
    for (const Ptr<ParticleEmitter>& e : emitters)
        e->start();
}

void ParticleEffect::update(float seconds)
{
    for (const Ptr<ParticleEmitter>& e : emitters)
        e->update(seconds);
}

void ParticleEffect::draw(Renderer* renderer)
{
    for (const Ptr<ParticleEmitter>& e : emitters)
        e->draw(renderer);
}

void ParticleEffect::draw(Renderer* renderer, float seconds)
{
    for (const Ptr<ParticleEmitter>& e : emitters)
        e->draw(renderer, seconds);
}

void ParticleEffect::allowCompletion()
{
    for (const Ptr<ParticleEmitter>& e : emitters)
        e->setAllowCompletion();
}

bool ParticleEffect::isComplete() const
{
    for (const Ptr<ParticleEmitter>& e : emitters) {
        // One repeating emitter keeps the whole effect incomplete, while an effect without
        // emitters is complete at once.
        if (e->isContinuous() || !e->isComplete())
            return false;
    }
    return true;
}

void ParticleEffect::setDuration(int32_t milliseconds)
{
    // Overrides the duration of the running cycle only; a later start draws one from the settings
    // again, though the repetition stays off.
    for (const Ptr<ParticleEmitter>& e : emitters) {
        e->continuous = false;
        e->duration = float(milliseconds);
        e->durationTimer = 0.0f;
    }
}

void ParticleEffect::setDelay(float milliseconds)
{
    for (const Ptr<ParticleEmitter>& e : emitters) {
        // With 200 ms drawn and 300 added, the wait is 500 ms from this call, because the timer
        // returns to zero.
        e->delay += milliseconds;
        e->delayTimer = 0.0f;
    }
}

void ParticleEffect::setPosition(float x, float y)
{
    for (const Ptr<ParticleEmitter>& e : emitters)
        e->setPosition(x, y);
}

void ParticleEffect::setFlip(bool flipX, bool flipY)
{
    for (const Ptr<ParticleEmitter>& e : emitters)
        e->setFlip(flipX, flipY);
}

Ptr<ParticleEmitter> ParticleEffect::findEmitter(const char* name) const
{
    if (!name)
        return nullptr;
    for (const Ptr<ParticleEmitter>& e : emitters) {
        if (e->getName() && strcmp(e->getName(), name) == 0)
            return e;
    }
    return nullptr;
}

void ParticleEffect::load(const char* path, const char* imageFolder)
{
    loadEmitters(path);
    loadEmitterTextures(imageFolder);
}

void ParticleEffect::loadEmitters(const char* path)
{
    s3eFile* file = path ? s3eFileOpen(path, "r") : nullptr;
    if (!file)
        return;
    // Cleared only once the file is open, so a path that cannot be opened leaves the present list
    // as it was.
    emitters.clear();
    char line[kLineBuffer];
    // An empty file holds no emitter; after that, two more lines always start a block.
    bool more = !atEnd(file);
    while (more) {
        Ptr<ParticleEmitter> emitter(new ParticleEmitter(file));
        s3eFileReadString(line, kLineBuffer, file);  // "- Image Path -"
        line[0] = '\0';
        if (s3eFileReadString(line, kLineBuffer, file)) {
            const char* imagePath = strtrim(line);
            if (*imagePath)
                emitter->setTexturePath(imagePath);
        }
        emitters.push_back(emitter);
        // Skips the two line feeds that save puts between blocks; when either line is missing, the
        // last block has been read.
        more = s3eFileReadString(line, kLineBuffer, file) && s3eFileReadString(line, kLineBuffer, file);
    }
    s3eFileClose(file);
}

void ParticleEffect::loadEmitterTextures(const char* imageFolder)
{
    for (const Ptr<ParticleEmitter>& e : emitters) {
        const char* path = e->getTexturePath();
        if (!path)
            continue;
        // Only the file name of the stored path counts: "art/fx/smoke.png" with the folder
        // "images" looks for "images/smoke.png".
        const char* slash = strrchr(path, '/');
        const char* file = slash ? slash + 1 : path;
        char name[254];
        snprintf(name, sizeof name, "%s/%s", imageFolder ? imageFolder : "", file);
        Ptr<Texture> texture = findTexture(name);
        e->setSprite(texture.Get());
    }
}

bool ParticleEffect::save(const char* path)
{
    s3eFile* file = path ? s3eFileOpen(path, "w") : nullptr;
    if (!file)
        return false;
    save(file);
    s3eFileClose(file);
    return true;
}

void ParticleEffect::save(s3eFile* file)
{
    static const char kImageHeader[] = "- Image Path -\n";
    bool first = true;
    for (const Ptr<ParticleEmitter>& e : emitters) {
        if (!first)
            s3eFileWrite("\n\n", 1, 2, file);
        first = false;
        e->save(file);
        s3eFileWrite(kImageHeader, 1, sizeof kImageHeader - 1, file);
        const char* path = e->getTexturePath();
        char line[127];
        const int n = snprintf(line, sizeof line - 1, "%s", path ? path : "");
        // At most 125 characters of the path are kept, which leaves room for the line feed: a path
        // of 200 characters is written as 126 bytes.
        size_t len = n < 0 ? 0 : size_t(n) < sizeof line - 2 ? size_t(n) : sizeof line - 2;
        line[len++] = '\n';
        s3eFileWrite(line, 1, uint32_t(len), file);
    }
}

}  // namespace Kiln
