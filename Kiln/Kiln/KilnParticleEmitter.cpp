/*
 * Reads and writes an emitter's settings as lines of text and runs its pool of particles. A start
 * or restart draws the random values of one cycle; each update or timed draw then turns seconds
 * into whole milliseconds, ages and moves the living particles, and last advances the delay and
 * duration and bears new ones. Slot flags, the count of active slots and the update flags chosen
 * at the restart are shared by these steps and must stay in agreement. The pool has to exist
 * before the image is set, and without a drawable image no particle is born.
 */
#include "Kiln/KilnParticleEmitter.h"

#include "Kiln/KilnRenderer.h"
#include "Kiln/KilnTexture.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>

namespace Kiln {

namespace {

using ParticleFile::atEnd;
using ParticleFile::kLineBuffer;
// A written line, its line feed included.
constexpr size_t kMaxWrittenLine = 126;

// rand() * 2^-31.
double random01()
{
    // An int from rand is at most 2147483647, so this double stays below 1; a caller that casts it
    // to float may see it rounded up to 1.
    return double(rand()) * (1.0 / 2147483648.0);
}

// The ends may come in either order, and equal ends give exactly that value. The span is taken in
// double, so two large floats of opposite sign do not overflow it.
float drawBetween(float a, float b)
{
    return float(a + random01() * (double(b) - a));
}

// Truncation toward zero that stays defined for values no 32-bit integer holds.
int32_t truncInt(double v)
{
    // Only NaN differs from itself. It has to be caught first, because both range tests below are
    // false for it and the cast would be undefined.
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return INT32_MAX;
    if (v <= -2147483648.0)
        return INT32_MIN;
    return int32_t(v);
}

// Callers add or subtract in 64 bits and bring the result back through here, so an extreme setting
// saturates instead of overflowing.
int32_t clampInt(int64_t v)
{
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v);
}

// Counting carriage return and line feed as blanks lets strtrim remove whatever line end is left
// in the buffer, so files with either kind of line ending parse alike.
bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == 0x07;
}

// One line into buf; false at the end of the file.
bool readLine(s3eFile* file, char* buf)
{
    buf[0] = '\0';
    return file && s3eFileReadString(buf, kLineBuffer, file) != nullptr;
}

// The value text of one line (after its last ':', trimmed); null at the end of the file,
// so that a truncated block leaves what it did not reach at its defaults.
const char* readValue(s3eFile* file, char* buf)
{
    if (!readLine(file, buf))
        return nullptr;
    // Keys are not checked, only passed over: "lowMin: 3.5" and "x: 3.5" both give "3.5", and a
    // line without a colon is its own value. The result points into buf and lasts only until the
    // next read into it.
    const char* colon = strrchr(buf, ':');
    return ParticleEmitter::strtrim(colon ? const_cast<char*>(colon) + 1 : buf);
}

// Text without leading digits gives 0 and trailing text is ignored. Both strtoll and clampInt
// saturate, so 99999999999 reads as 2147483647.
int32_t parseInt(const char* text)
{
    return clampInt(strtoll(text, nullptr, 10));
}

// Anything that is not a finite decimal number reads as 0.
float parseFloat(const char* text)
{
    const double v = strtod(text, nullptr);
    // The bound is the largest finite float; a double beyond it has no float counterpart, so it is
    // turned away before the cast.
    if (!std::isfinite(v) || std::fabs(v) > 3.4028234663852886e38)
        return 0.0f;
    return float(v);
}

// Only the exact lower-case word counts; "True" and "1" read as false.
bool parseBool(const char* text)
{
    return strcmp(text, "true") == 0;
}

// Leaves out untouched at the end of the file, which is how a setting keeps the value it had
// before loading.
void readFloatInto(s3eFile* file, float& out)
{
    char buf[kLineBuffer];
    if (const char* v = readValue(file, buf))
        out = parseFloat(v);
}

void readIntInto(s3eFile* file, int32_t& out)
{
    char buf[kLineBuffer];
    if (const char* v = readValue(file, buf))
        out = parseInt(v);
}

void readBoolInto(s3eFile* file, bool& out)
{
    char buf[kLineBuffer];
    if (const char* v = readValue(file, buf))
        out = parseBool(v);
}

// A count line and that many values; stops at the end of the file.
void readFloatList(s3eFile* file, std::vector<float>& out)
{
    char buf[kLineBuffer];
    const char* countText = readValue(file, buf);
    if (!countText)
        return;
    const int32_t count = parseInt(countText);
    // The old list is dropped only after a count line was found. Nothing is reserved from the
    // count, so a huge one merely reads on to the end of the file, and a negative one leaves the
    // list empty.
    out.clear();
    for (int32_t i = 0; i < count; ++i) {
        const char* v = readValue(file, buf);
        if (!v)
            break;
        out.push_back(parseFloat(v));
    }
}

// Used for the section headings, whose text is never compared: the position of a line alone
// decides what it means.
void skipLine(s3eFile* file)
{
    char buf[kLineBuffer];
    readLine(file, buf);
}

// Formats one line; a long line is cut but keeps its line feed.
__attribute__((format(printf, 2, 3))) void writeLine(s3eFile* file, const char* format, ...)
{
    char buf[kMaxWrittenLine + 1];
    va_list args;
    va_start(args, format);
    const int n = vsnprintf(buf, kMaxWrittenLine, format, args);
    va_end(args);
    if (n < 0 || !file)
        return;
    // vsnprintf reports the full length even when it cut the text. A text of 300 characters gives
    // 125 here, so 126 bytes are written; one of 3 gives 4 bytes. The line feed replaces the
    // terminating zero.
    const size_t len = std::min(size_t(n), kMaxWrittenLine - 1);
    buf[len] = '\n';
    s3eFileWrite(buf, 1, uint32_t(len + 1), file);
}

const char* boolText(bool v)
{
    return v ? "true" : "false";
}

// Mirrors readFloatList: two values under the key "scaling" become "scalingCount: 2", "scaling0:
// ..." and "scaling1: ...".
void writeFloatList(s3eFile* file, const char* key, const std::vector<float>& values)
{
    writeLine(file, "%sCount: %d", key, int(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        writeLine(file, "%s%d: %f", key, int(i), double(values[i]));
}

// The caller owns the new array and must release it with delete[]; null stays null.
char* copyText(const char* text)
{
    if (!text)
        return nullptr;
    const size_t n = strlen(text);
    char* copy = new char[n + 1];
    memcpy(copy, text, n + 1);
    return copy;
}

// The file keeps a component as byte / 255 with six decimals, a hair above or below the
// byte: the nearest byte reads it back exactly, where truncating lost one on every save of
// nearly half the values. An exact half keeps the lower byte, as it always read.
uint8_t colourByte(float fraction)
{
    const float v = std::ceil(fraction * 255.0f - 0.5f);
    // The negated test also sends NaN to 0. For example, 0.392157 is 100.00004 after scaling,
    // becomes 99.50004 and rounds up to 100, while exactly 0.5 gives 127.
    return !(v > 0.0f) ? 0 : v >= 255.0f ? 255 : uint8_t(v);
}

// Drops the fraction, so halfway from 0 to 255 is 127. The limits matter when f lies outside 0..1,
// as it does for a position before the first timeline entry.
uint8_t lerpByte(uint8_t a, uint8_t b, float f)
{
    const float v = std::trunc(float(a) + (float(b) - float(a)) * f);
    return !(v > 0.0f) ? 0 : v >= 255.0f ? 255 : uint8_t(v);
}

}  // namespace

// ---- Values ----

void ParticleEmitter::ParticleValue::load(s3eFile* file)
{
    // An always-active value has no "active" line in the file. The flag must therefore be set
    // before loading, or this would swallow the line that follows and shift every later setting.
    if (alwaysActive)
        active = true;
    else
        readBoolInto(file, active);
}

void ParticleEmitter::ParticleValue::save(s3eFile* file)
{
    if (alwaysActive)
        active = true;
    else
        writeLine(file, "active: %s", boolText(active));
}

void ParticleEmitter::NumericValue::load(s3eFile* file)
{
    ParticleValue::load(file);
    // An inactive value is followed by no further lines, and the savers below keep to the same
    // rule; reading on regardless would eat the next heading.
    if (active)
        readFloatInto(file, value);
}

void ParticleEmitter::NumericValue::save(s3eFile* file)
{
    ParticleValue::save(file);
    if (active)
        writeLine(file, "value: %f", double(value));
}

// Each call draws again, so callers keep the result for as long as it should hold: a cycle or one
// particle's life.
float ParticleEmitter::RangedNumericValue::newLowValue() const
{
    return drawBetween(lowMin, lowMax);
}

void ParticleEmitter::RangedNumericValue::load(s3eFile* file)
{
    ParticleValue::load(file);
    if (!active)
        return;
    readFloatInto(file, lowMin);
    readFloatInto(file, lowMax);
}

void ParticleEmitter::RangedNumericValue::save(s3eFile* file)
{
    ParticleValue::save(file);
    if (!active)
        return;
    writeLine(file, "lowMin: %f", double(lowMin));
    writeLine(file, "lowMax: %f", double(lowMax));
}

float ParticleEmitter::ScaledNumericValue::newHighValue() const
{
    return drawBetween(highMin, highMax);
}

// Interpolates the curve at a fraction of a life or cycle. With timeline 0, 0.5, 1 and scaling 0,
// 1, 0, a percent of 0.25 lies in the first segment and gives 0 + 1 * 0.25 / 0.5 = 0.5. An empty
// curve means a constant 1.
float ParticleEmitter::ScaledNumericValue::getScale(float percent) const
{
    // Timeline positions without a scaling entry count as absent.
    if (scaling.empty())
        return 1.0f;
    const size_t n = std::min(timeline.size(), scaling.size());
    if (timeline.size() >= 2) {
        for (size_t i = 1; i < n; ++i) {
            // The first later position ends the segment. From the second segment on, t0 is known
            // to be at most percent, because the pass before did not match, so the divisor is
            // above zero there.
            const float t1 = timeline[i];
            if (t1 > percent) {
                const float t0 = timeline[i - 1];
                const float s0 = scaling[i - 1];
                return s0 + (scaling[i] - s0) * (percent - t0) / (t1 - t0);
            }
        }
    }
    // Reached at or past the last position, and for a timeline of fewer than two entries, where
    // the curve is constant.
    return scaling.back();
}

void ParticleEmitter::ScaledNumericValue::load(s3eFile* file)
{
    RangedNumericValue::load(file);
    if (!active)
        return;
    readFloatInto(file, highMin);
    readFloatInto(file, highMax);
    readBoolInto(file, relative);
    // The scaling list comes before its timeline in the file, each with its own count, so the two
    // may differ in length; getScale uses the shorter one for its segments.
    readFloatList(file, scaling);
    readFloatList(file, timeline);
}

void ParticleEmitter::ScaledNumericValue::save(s3eFile* file)
{
    RangedNumericValue::save(file);
    if (!active)
        return;
    writeLine(file, "highMin: %f", double(highMin));
    writeLine(file, "highMax: %f", double(highMax));
    writeLine(file, "relative: %s", boolText(relative));
    writeFloatList(file, "scaling", scaling);
    writeFloatList(file, "timeline", timeline);
}

void ParticleEmitter::SpawnShapeValue::load(s3eFile* file)
{
    ParticleValue::load(file);
    if (!active)
        return;
    char buf[kLineBuffer];
    const char* word = readValue(file, buf);
    if (!word)
        return;
    // An unknown word falls back to point. Only an ellipse carries the two further lines for edges
    // and side, hence the return for the other shapes.
    shape = strcmp(word, "line") == 0      ? line
            : strcmp(word, "square") == 0  ? square
            : strcmp(word, "ellipse") == 0 ? ellipse
                                           : point;
    if (shape != ellipse)
        return;
    readBoolInto(file, edges);
    if (const char* s = readValue(file, buf))
        side = strcmp(s, "top") == 0 ? top : strcmp(s, "bottom") == 0 ? bottom : both;
}

void ParticleEmitter::SpawnShapeValue::save(s3eFile* file)
{
    static const char* const kShapes[] = {"point", "line", "square", "ellipse"};
    static const char* const kSides[] = {"both", "top", "bottom"};
    ParticleValue::save(file);
    if (!active)
        return;
    // The enum value is the index into the name table, so the tables have to follow the order of
    // the enums; a value beyond them is written as "unknown".
    const uint32_t s = uint32_t(shape);
    writeLine(file, "shape: %s", s < 4 ? kShapes[s] : "unknown");
    if (shape != ellipse)
        return;
    writeLine(file, "edges: %s", boolText(edges));
    const uint32_t d = uint32_t(side);
    writeLine(file, "side: %s", d < 3 ? kSides[d] : "unknown");
}

// The colour counterpart of getScale, with white for an empty list. Alpha is a filler of 255,
// which updateParticle replaces. With red at 0 and blue at 1, a percent of 0.5 gives (127, 0,
// 127).
CIwColour ParticleEmitter::GradientColorValue::getColor(float percent) const
{
    if (colors.empty())
        return CIwColour{255, 255, 255, 255};
    // At least 1 once the timeline has two entries, as colors is not empty here, so the last line
    // always has an element to return.
    const size_t n = std::min(timeline.size(), colors.size());
    if (timeline.size() < 2)
        return colors.front();
    for (size_t i = 1; i < n; ++i) {
        const float t1 = timeline[i];
        if (t1 > percent) {
            const float t0 = timeline[i - 1];
            const float f = (percent - t0) / (t1 - t0);
            const CIwColour& c0 = colors[i - 1];
            const CIwColour& c1 = colors[i];
            return CIwColour{lerpByte(c0.r, c1.r, f), lerpByte(c0.g, c1.g, f), lerpByte(c0.b, c1.b, f), 255};
        }
    }
    return colors[n - 1];
}

void ParticleEmitter::GradientColorValue::load(s3eFile* file)
{
    ParticleValue::load(file);
    if (!active)
        return;
    char buf[kLineBuffer];
    const char* countText = readValue(file, buf);
    if (!countText)
        return;
    const int32_t count = parseInt(countText);
    colors.clear();
    // The count is in components, three to a colour: "colorsCount: 6" announces two colours.
    for (int32_t i = 0; i < count; i += 3) {
        float rgb[3] = {0, 0, 0};
        bool ended = false;
        for (float& c : rgb) {
            const char* v = readValue(file, buf);
            if (!v) {
                ended = true;
                break;
            }
            c = parseFloat(v);
        }
        // A colour cut off by the end of the file is dropped whole rather than stored with zeros
        // for its missing components.
        if (ended)
            break;
        colors.push_back(CIwColour{colourByte(rgb[0]), colourByte(rgb[1]), colourByte(rgb[2]), 255});
    }
    readFloatList(file, timeline);
}

void ParticleEmitter::GradientColorValue::save(s3eFile* file)
{
    ParticleValue::save(file);
    if (!active)
        return;
    writeLine(file, "colorsCount: %d", int(colors.size() * 3));
    int index = 0;
    for (const CIwColour& c : colors) {
        writeLine(file, "colors%d: %f", index++, double(c.r / 255.0f));
        writeLine(file, "colors%d: %f", index++, double(c.g / 255.0f));
        writeLine(file, "colors%d: %f", index++, double(c.b / 255.0f));
    }
    writeFloatList(file, "timeline", timeline);
}

// ---- Particle records ----

void ParticleEmitter::Particle::updateFromSprite(const Texture* texture)
{
    if (texture) {
        const TextureData& data = texture->resolve();
        // The origin is half the size that drawBegin uses for the quad's corners. The two must
        // come from the same numbers, or particles would turn and scale about a point off their
        // centre.
        originX = float(data.info.width) * 0.5f;
        originY = float(data.info.height) * 0.5f;
        width = float(texture->getVirtualWidth());
        height = float(texture->getVirtualHeight());
    } else {
        originX = originY = width = height = 0.0f;
    }
    // The transform holds the old origin until it is rebuilt.
    dirty = true;
}

void ParticleEmitter::Particle::rebuildTransform()
{
    const float c = std::cos(rotationRadians);
    const float s = std::sin(rotationRadians);
    const float sx = scaleX;
    const float sy = scaleY;
    transform[0] = c * sx;
    transform[1] = -s * sx;
    transform[2] = 0.0f;
    transform[3] = s * sy;
    transform[4] = c * sy;
    transform[5] = 0.0f;
    transform[6] = 0.0f;
    transform[7] = 0.0f;
    transform[8] = 1.0f;
    // The translation is chosen so that the origin lands on (x, y). Unrotated at scale 2, with
    // origin (16, 16) and position (100, 50), it is (68, 18), and the point (16, 16) maps back to
    // (100, 50).
    transform[9] = x - c * sx * originX - s * sy * originY;
    transform[10] = y + s * sx * originX - c * sy * originY;
    transform[11] = 0.0f;
    dirty = false;
}

void ParticleEmitter::Particle::draw(Renderer* renderer, const CIwFVec3 corners[4], const CIwFVec2 uvs[4])
{
    // Rebuilding waits until a particle is really drawn, so several steps without drawing cost no
    // sine or cosine. Code that changes position, scale, rotation or origin must therefore set
    // dirty.
    if (dirty)
        rebuildTransform();
    RenderState& state = renderer->currentState;
    state.SetColor(colour, false);
    state.SetModelTransform(transform);
    renderer->DrawQuad(corners, uvs, nullptr, false);
}

// ---- Emitter ----

ParticleEmitter::ParticleEmitter()
{
    setAlwaysActive();
}

// Delegates first, because load depends on the always-active flags being in place.
ParticleEmitter::ParticleEmitter(s3eFile* file) : ParticleEmitter()
{
    load(file);
}

ParticleEmitter::ParticleEmitter(const ParticleEmitter& other) : ParticleEmitter()
{
    // The pool comes before the sprite: setSprite passes the size and origin to the records that
    // exist, and creating the pool discards all earlier ones. Timers and living particles are not
    // copied.
    setMaxParticleCount(other.maxParticleCount);
    setSprite(other.sprite.Get());
    setName(other.name.get());
    minParticleCount = other.minParticleCount;
    delayValue.load(other.delayValue);
    durationValue.load(other.durationValue);
    lifeOffsetValue.load(other.lifeOffsetValue);
    lifeValue.load(other.lifeValue);
    emissionValue.load(other.emissionValue);
    scaleValue.load(other.scaleValue);
    rotationValue.load(other.rotationValue);
    velocityValue.load(other.velocityValue);
    angleValue.load(other.angleValue);
    windValue.load(other.windValue);
    gravityValue.load(other.gravityValue);
    transparencyValue.load(other.transparencyValue);
    xOffsetValue.load(other.xOffsetValue);
    yOffsetValue.load(other.yOffsetValue);
    spawnWidthValue.load(other.spawnWidthValue);
    spawnHeightValue.load(other.spawnHeightValue);
    tintValue.load(other.tintValue);
    spawnShapeValue.load(other.spawnShapeValue);
    attached = other.attached;
    continuous = other.continuous;
    aligned = other.aligned;
    behind = other.behind;
    additive = other.additive;
}

ParticleEmitter::~ParticleEmitter() = default;

// Names the values whose "active" line the file leaves out. Adding or removing one here changes
// the layout that load expects and save writes.
void ParticleEmitter::setAlwaysActive()
{
    durationValue.alwaysActive = true;
    emissionValue.alwaysActive = true;
    lifeValue.alwaysActive = true;
    scaleValue.alwaysActive = true;
    transparencyValue.alwaysActive = true;
    spawnShapeValue.alwaysActive = true;
    spawnWidthValue.alwaysActive = true;
    spawnHeightValue.alwaysActive = true;
}

void ParticleEmitter::initialize()
{
    setAlwaysActive();
}

void ParticleEmitter::freeParticles()
{
    particles.clear();
}

void ParticleEmitter::setName(const char* text)
{
    // The text is copied before the old buffer is released, so passing the present name back in
    // works.
    name.reset(copyText(text));
}

void ParticleEmitter::setTexturePath(const char* text)
{
    texturePath.reset(copyText(text));
}

char* ParticleEmitter::strtrim(char* text)
{
    while (isSpace(*text))
        ++text;
    size_t n = strlen(text);
    // Trims in place: the end is cut by writing zeros into the buffer, while the start is only
    // skipped. The returned pointer can thus lie inside the array and must not be freed.
    while (n > 0 && isSpace(text[n - 1]))
        text[--n] = '\0';
    return text;
}

char* ParticleEmitter::readString(s3eFile* file, const char* /*name*/)
{
    char buf[kLineBuffer];
    const char* v = readValue(file, buf);
    // Gives an owned empty string at the end of the file, never null.
    return copyText(v ? v : "");
}

int32_t ParticleEmitter::readInt(s3eFile* file, const char* /*name*/)
{
    char buf[kLineBuffer];
    const char* v = readValue(file, buf);
    return v ? parseInt(v) : 0;
}

float ParticleEmitter::readFloat(s3eFile* file, const char* /*name*/)
{
    char buf[kLineBuffer];
    const char* v = readValue(file, buf);
    return v ? parseFloat(v) : 0.0f;
}

bool ParticleEmitter::readBoolean(s3eFile* file, const char* /*name*/)
{
    char buf[kLineBuffer];
    const char* v = readValue(file, buf);
    return v && parseBool(v);
}

// Reads strictly by position, one skipped heading before each section. The order here must match
// save line for line; a new setting in only one of them would shift all that follow.
void ParticleEmitter::load(s3eFile* file)
{
    if (file && !atEnd(file)) {
        char buf[kLineBuffer];
        if (const char* v = readValue(file, buf))
            setName(v);
    }
    skipLine(file);
    delayValue.load(file);
    skipLine(file);
    durationValue.load(file);
    skipLine(file);
    readIntInto(file, minParticleCount);
    // Starts from the present size, so a block that ends early keeps it. The pool is rebuilt in
    // either case, which ends all living particles.
    int32_t max = maxParticleCount;
    readIntInto(file, max);
    setMaxParticleCount(max);
    ScaledNumericValue* const scaled[] = {&emissionValue, &lifeValue, &lifeOffsetValue, &xOffsetValue, &yOffsetValue};
    for (ScaledNumericValue* v : scaled) {
        skipLine(file);
        v->load(file);
    }
    skipLine(file);
    spawnShapeValue.load(file);
    ScaledNumericValue* const more[] = {&spawnWidthValue, &spawnHeightValue, &scaleValue, &velocityValue,
                                        &angleValue,      &rotationValue,    &windValue,  &gravityValue};
    for (ScaledNumericValue* v : more) {
        skipLine(file);
        v->load(file);
    }
    skipLine(file);
    tintValue.load(file);
    skipLine(file);
    transparencyValue.load(file);
    skipLine(file);
    readBoolInto(file, attached);
    readBoolInto(file, continuous);
    readBoolInto(file, aligned);
    readBoolInto(file, additive);
    readBoolInto(file, behind);
}

void ParticleEmitter::save(s3eFile* file)
{
    // An emitter without a name still writes an empty line, as load takes the first line of a
    // block for the name.
    writeLine(file, "%s", name ? name.get() : "");
    writeLine(file, "- Delay -");
    delayValue.save(file);
    writeLine(file, "- Duration -");
    durationValue.save(file);
    writeLine(file, "- Count -");
    writeLine(file, "min: %d", int(minParticleCount));
    writeLine(file, "max: %d", int(maxParticleCount));
    writeLine(file, "- Emission -");
    emissionValue.save(file);
    writeLine(file, "- Life -");
    lifeValue.save(file);
    writeLine(file, "- Life offset -");
    lifeOffsetValue.save(file);
    writeLine(file, "- X Offset -");
    xOffsetValue.save(file);
    writeLine(file, "- Y Offset -");
    yOffsetValue.save(file);
    writeLine(file, "- Spawn Shape -");
    spawnShapeValue.save(file);
    writeLine(file, "- Spawn Width -");
    spawnWidthValue.save(file);
    writeLine(file, "- Spawn Height -");
    spawnHeightValue.save(file);
    writeLine(file, "- Scale -");
    scaleValue.save(file);
    writeLine(file, "- Velocity -");
    velocityValue.save(file);
    writeLine(file, "- Angle -");
    angleValue.save(file);
    writeLine(file, "- Rotation -");
    rotationValue.save(file);
    writeLine(file, "- Wind -");
    windValue.save(file);
    writeLine(file, "- Gravity -");
    gravityValue.save(file);
    writeLine(file, "- Tint -");
    tintValue.save(file);
    writeLine(file, "- Transparency -");
    transparencyValue.save(file);
    writeLine(file, "- Options -");
    writeLine(file, "attached: %s", boolText(attached));
    writeLine(file, "continuous: %s", boolText(continuous));
    writeLine(file, "aligned: %s", boolText(aligned));
    writeLine(file, "additive: %s", boolText(additive));
    writeLine(file, "behind: %s", boolText(behind));
}

// ---- Pool ----

void ParticleEmitter::setMaxParticleCount(int32_t count)
{
    // Negative counts become 0 and large ones stop at the pool limit, so a file cannot ask for
    // more records than that.
    count = std::clamp(count, 0, kMaxPoolSize);
    maxParticleCount = count;
    // Flags, count and records are reset together: a slot index is valid in both vectors, and
    // activeCount equals the number of set flags. The new records know no image until setSprite
    // runs.
    activeSlots.assign(size_t(count), false);
    activeCount = 0;
    freeParticles();
    particles.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i)
        particles.push_back(std::make_unique<Particle>());
}

void ParticleEmitter::setSprite(Texture* texture)
{
    sprite = texture;
    for (const std::unique_ptr<Particle>& p : particles) {
        if (!p)
            break;
        p->updateFromSprite(texture);
    }
}

// The caller takes ownership of the new record; activateParticle uses this to fill a slot that has
// none.
ParticleEmitter::Particle* ParticleEmitter::newParticle(const Texture* texture) const
{
    Particle* p = new Particle();
    if (texture)
        p->updateFromSprite(texture);
    return p;
}

bool ParticleEmitter::hasDrawableSprite() const
{
    // Without an image there is nothing to size or draw a particle by: no births.
    return sprite && sprite->getVirtualWidth() > 0 && sprite->getVirtualHeight() > 0;
}

bool ParticleEmitter::addParticle()
{
    // The image test keeps activateParticle from dividing the scale by a width of zero.
    if (activeCount >= int32_t(activeSlots.size()) || !hasDrawableSprite())
        return false;
    // Takes the lowest free slot. Drawing goes by slot, so a particle born later can lie beneath
    // an older one in a higher slot.
    for (int32_t slot = 0; slot < int32_t(activeSlots.size()); ++slot) {
        if (!activeSlots[size_t(slot)]) {
            activateParticle(slot);
            activeSlots[size_t(slot)] = true;
            ++activeCount;
            return true;
        }
    }
    return false;
}

void ParticleEmitter::addParticles(int32_t count)
{
    // Holding the count to the free slots lets a single pass over the flags place them all; a
    // negative request ends at the next test.
    count = std::min(count, int32_t(activeSlots.size()) - activeCount);
    if (count <= 0 || !hasDrawableSprite())
        return;
    for (int32_t slot = 0; slot < int32_t(activeSlots.size()) && count > 0; ++slot) {
        if (activeSlots[size_t(slot)])
            continue;
        activateParticle(slot);
        activeSlots[size_t(slot)] = true;
        ++activeCount;
        --count;
    }
}

// ---- Cycles ----

void ParticleEmitter::start()
{
    // Gives the new cycle its one immediate particle, which finishStep adds once the delay is
    // over. Particles still alive from before are left in place.
    firstUpdate = true;
    allowCompletion = false;
    restart();
}

void ParticleEmitter::reset()
{
    emissionCarry = 0;
    durationTimer = 0.0f;
    start();
}

namespace {

// Start and span of an integer property for this cycle.
void drawIntRange(const ParticleEmitter::ScaledNumericValue& v, bool drawLow, int32_t& base, int32_t& range)
{
    base = drawLow ? truncInt(v.newLowValue()) : 0;
    range = truncInt(v.newHighValue());
    // An absolute high value becomes a span, so that base + range * scale ends on it: low 2 and
    // high 10 give base 2 and range 8. A relative high of 10 keeps range 10 and ends at 12.
    if (!v.relative)
        range = clampInt(int64_t(range) - base);
}

void drawFloatRange(const ParticleEmitter::ScaledNumericValue& v, float& base, float& range)
{
    base = v.newLowValue();
    range = v.newHighValue();
    if (!v.relative)
        range -= base;
}

}  // namespace

void ParticleEmitter::restart()
{
    delay = delayValue.active ? delayValue.newLowValue() : 0.0f;
    delayTimer = 0.0f;
    // Taken off before the new duration is drawn, so the overshoot of the finished cycle carries
    // over: a timer of 1016 over a duration of 1000 starts the next cycle at 16.
    durationTimer -= duration;
    duration = durationValue.newLowValue();
    drawIntRange(emissionValue, true, emissionBase, emissionRange);
    drawIntRange(lifeValue, true, lifeBase, lifeRange);
    drawIntRange(lifeOffsetValue, lifeOffsetValue.active, lifeOffsetBase, lifeOffsetRange);
    drawIntRange(xOffsetValue, xOffsetValue.active, xOffsetBase, xOffsetRange);
    drawIntRange(yOffsetValue, yOffsetValue.active, yOffsetBase, yOffsetRange);
    drawFloatRange(spawnWidthValue, spawnWidthBase, spawnWidthRange);
    drawFloatRange(spawnHeightValue, spawnHeightBase, spawnHeightRange);

    // The flags tell updateParticle what changes during a life. A curve with a single point is
    // constant and is settled at birth, while velocity, wind and gravity act at each step and need
    // only be active.
    updateFlags = 0;
    if (scaleValue.timeline.size() > 1)
        updateFlags |= UPDATE_SCALE;
    if (angleValue.active && angleValue.timeline.size() > 1)
        updateFlags |= UPDATE_ANGLE;
    if (rotationValue.active && rotationValue.timeline.size() > 1)
        updateFlags |= UPDATE_ROTATION;
    if (velocityValue.active)
        updateFlags |= UPDATE_VELOCITY;
    if (windValue.active)
        updateFlags |= UPDATE_WIND;
    if (gravityValue.active)
        updateFlags |= UPDATE_GRAVITY;
    if (tintValue.timeline.size() > 1)
        updateFlags |= UPDATE_TINT;
}

void ParticleEmitter::setAllowCompletion()
{
    // With the timer at its end and this flag set, finishStep returns before any emission, even
    // for a repeating emitter. The living particles play out, after which isComplete can become
    // true.
    allowCompletion = true;
    durationTimer = duration;
}

bool ParticleEmitter::isComplete() const
{
    // All three are needed: during the delay or a pause between births there may be no particles
    // although the cycle still has some to come.
    return delayTimer >= delay && durationTimer >= duration && activeCount == 0;
}

float ParticleEmitter::getPercentComplete() const
{
    if (delayTimer < delay)
        return 0.0f;
    return std::min(durationTimer / duration, 1.0f);
}

void ParticleEmitter::setPosition(float px, float py)
{
    // An attached emitter carries its living particles along by the same offset; otherwise they
    // stay where they are and only later births use the new position.
    if (attached) {
        const float dx = px - x;
        const float dy = py - y;
        for (int32_t slot = 0; slot < int32_t(activeSlots.size()); ++slot) {
            if (!activeSlots[size_t(slot)])
                continue;
            Particle* p = particles[size_t(slot)].get();
            p->x += dx;
            p->y += dy;
            p->dirty = true;
        }
    }
    x = px;
    y = py;
}

// ---- Birth ----

void ParticleEmitter::activateParticle(int32_t slot)
{
    std::unique_ptr<Particle>& record = particles[size_t(slot)];
    if (!record)
        record.reset(newParticle(sprite.Get()));
    Particle* p = record.get();
    // The fraction of the emitter's cycle. It drives the curves for life, offsets and spawn size,
    // whereas the particle's own curves start at 0.
    const float c = durationTimer / duration;

    // A life of 1000 to 3000 ms whose curve stands at 0.5 gives 1000 + 2000 * 0.5 = 2000 ms. The
    // sum is made in 64 bits and held to the 32-bit range.
    const int32_t life = clampInt(int64_t(lifeBase) + truncInt(double(lifeRange) * lifeValue.getScale(c)));
    p->lifeTotal = p->lifeLeft = life;

    if (velocityValue.active)
        drawFloatRange(velocityValue, p->velocityBase, p->velocityRange);

    float direction = 0.0f;
    drawFloatRange(angleValue, p->angleBase, p->angleRange);
    // Without an angle curve the direction is fixed, so its cosine and sine are computed once here
    // and reused at every step. With a curve, updateParticle works them out anew.
    if (!(updateFlags & UPDATE_ANGLE)) {
        p->angleBase += p->angleRange * angleValue.getScale(0.0f);
        const float radians = p->angleBase * std::numbers::pi_v<float> / 180.0f;
        p->angleCos = std::cos(radians);
        p->angleSin = std::sin(radians);
        direction = p->angleBase;
    }

    const float w = float(sprite ? sprite->getVirtualWidth() : 0);
    // The scale setting is a width, turned into a factor by the image's width: 32 on an image 64
    // wide gives 0.5. Both axes share the factor, so proportions are kept.
    p->scaleBase = scaleValue.newLowValue() / w;
    p->scaleRange = scaleValue.newHighValue() / w;
    if (!scaleValue.relative)
        p->scaleRange -= p->scaleBase;
    p->scaleX = p->scaleY = p->scaleBase + p->scaleRange * scaleValue.getScale(0.0f);

    if (rotationValue.active) {
        drawFloatRange(rotationValue, p->rotationBase, p->rotationRange);
        float rotation = p->rotationBase + p->rotationRange * rotationValue.getScale(0.0f);
        if (aligned)
            rotation += direction;
        p->rotationRadians = rotation * std::numbers::pi_v<float> / 180.0f;
    }
    if (windValue.active)
        drawFloatRange(windValue, p->windBase, p->windRange);
    if (gravityValue.active)
        drawFloatRange(gravityValue, p->gravityBase, p->gravityRange);

    // Kept for the whole life when the tint has no curve; otherwise updateParticle looks the
    // colour up by age.
    p->tint = tintValue.getColor(0.0f);

    p->transparencyBase = transparencyValue.newLowValue();
    p->transparencyRange = transparencyValue.newHighValue() - p->transparencyBase;

    float px = x;
    if (xOffsetValue.active)
        px += float(xOffsetBase) + float(xOffsetRange) * xOffsetValue.getScale(c);
    float py = y;
    if (yOffsetValue.active)
        py += float(yOffsetBase) + float(yOffsetRange) * yOffsetValue.getScale(c);

    const SpawnShape shape = spawnShapeValue.shape;
    if (shape == line || shape == square || shape == ellipse) {
        const float W = spawnWidthBase + spawnWidthRange * spawnWidthValue.getScale(c);
        const float H = spawnHeightBase + spawnHeightRange * spawnHeightValue.getScale(c);
        if (shape == line) {
            // One random number serves both axes, so the point lies on the line from the emitter
            // to (W, H): with W 100, H 50 and 0.5 it is (50, 25). A width of 0 has its own branch
            // because the general one divides by W.
            const float r = float(random01());
            if (W == 0.0f) {
                py += r * H;
            } else {
                px += W * r;
                py += W * r * H / W;
            }
        } else if (shape == square) {
            const float r1 = float(random01());
            const float r2 = float(random01());
            // Centred on the emitter: a width of 100 spreads from -50 to 50.
            px += r1 * W - W / 2.0f;
            py += r2 * H - H / 2.0f;
        } else {
            const float a = W / 2.0f;
            const float b = H / 2.0f;
            // A non-finite radius would never let the rejection loop end.
            if (a != 0.0f && b != 0.0f && std::isfinite(a) && std::isfinite(b)) {
                if (spawnShapeValue.edges) {
                    const float r = float(random01());
                    const SpawnEllipseSide side = spawnShapeValue.side;
                    // Angles run from 0 to -180 for the top, 0 to 180 for the bottom and all the
                    // way round for both, so the top half lies towards smaller y.
                    const float e = side == top ? -r * 180.0f : side == bottom ? r * 180.0f : r * 360.0f;
                    const float radians = e / 180.0f * std::numbers::pi_v<float>;
                    const float ec = std::cos(radians);
                    const float es = std::sin(radians);
                    px += ec * a;
                    py += es * b;
                    // A particle on the edge flies along the angle it was placed at, replacing the
                    // one drawn earlier. An angle curve takes precedence and is left alone.
                    if (!(updateFlags & UPDATE_ANGLE)) {
                        p->angleBase = e;
                        p->angleCos = ec;
                        p->angleSin = es;
                    }
                } else {
                    const float a2 = a * a;
                    float qx, qy;
                    // Points are drawn in a square until one falls inside the circle of radius a,
                    // which spreads them evenly; y is then squeezed to the ellipse. With W 100 and
                    // H 50, (30, 40) is accepted and becomes (30, 20).
                    do {
                        qx = float(random01()) * W - a;
                        qy = float(random01()) * W - a;
                    } while (qx * qx + qy * qy > a2);
                    px += qx;
                    py += qy * b / a;
                }
            }
        }
    }
    p->x = px;
    p->y = py;
    p->dirty = true;

    int32_t offset = truncInt(double(lifeOffsetBase) + double(lifeOffsetRange) * lifeOffsetValue.getScale(c));
    // Ages the newborn at once so that it appears part-way through its life. An offset of 700 on a
    // life of 500 is cut to 499, leaving one millisecond, because updateParticle would refuse to
    // step a particle past its end.
    if (offset >= 1) {
        if (!(p->lifeLeft > offset))
            offset = p->lifeLeft - 1;
        // Must come last, since the step reads and moves everything set above.
        updateParticle(p, float(offset) / 1000.0f, offset);
    }
}

// ---- Steps ----

bool ParticleEmitter::updateParticle(Particle* p, float seconds, int32_t ms)
{
    const int64_t left = int64_t(p->lifeLeft) - ms;
    // A false result means the life is over and nothing was changed; stepParticles then frees the
    // slot.
    if (left <= 0)
        return false;
    p->lifeLeft = int32_t(left);
    // The share of life already spent: 750 left of 1000 gives 0.25. As left is above 0 and never
    // exceeds the total, the divisor is above 0 too.
    const float percent = 1.0f - float(left) / float(p->lifeTotal);
    const uint32_t flags = updateFlags;

    if (flags & UPDATE_SCALE) {
        p->scaleX = p->scaleY = p->scaleBase + p->scaleRange * scaleValue.getScale(percent);
        p->dirty = true;
    }

    if (flags & UPDATE_VELOCITY) {
        const float v = (p->velocityBase + p->velocityRange * velocityValue.getScale(percent)) * seconds;
        float angle, ac, as;
        bool rotate;
        if (flags & UPDATE_ANGLE) {
            angle = p->angleBase + p->angleRange * angleValue.getScale(percent);
            const float radians = angle * std::numbers::pi_v<float> / 180.0f;
            ac = std::cos(radians);
            as = std::sin(radians);
            rotate = (flags & UPDATE_ROTATION) != 0;
        } else {
            angle = p->angleBase;
            ac = p->angleCos;
            as = p->angleSin;
            rotate = (flags & UPDATE_ROTATION) || aligned;
        }
        if (rotate) {
            float rotation = p->rotationBase + p->rotationRange * rotationValue.getScale(percent);
            // An aligned particle turns with its direction of flight, its own rotation added on
            // top.
            if (aligned)
                rotation += angle;
            p->rotationRadians = rotation / 180.0f * std::numbers::pi_v<float>;
        }
        float dx = v * ac;
        float dy = v * as;
        // Wind pushes along x and gravity along y, as speeds per second with their own curves.
        // Neither adds up from step to step, and both act only on particles with an active
        // velocity.
        if (flags & UPDATE_WIND)
            dx += (p->windBase + p->windRange * windValue.getScale(percent)) * seconds;
        if (flags & UPDATE_GRAVITY)
            dy += (p->gravityBase + p->gravityRange * gravityValue.getScale(percent)) * seconds;
        p->x += dx;
        p->y += dy;
        p->dirty = true;
    } else if (flags & UPDATE_ROTATION) {
        const float rotation = p->rotationBase + p->rotationRange * rotationValue.getScale(percent);
        p->rotationRadians = rotation / 180.0f * std::numbers::pi_v<float>;
        p->dirty = true;
    }

    CIwColour colour = (flags & UPDATE_TINT) ? tintValue.getColor(percent) : p->tint;
    const double alpha =
        double(p->transparencyBase + p->transparencyRange * transparencyValue.getScale(percent)) * 255.0;
    // Transparency replaces the filler alpha from the gradient: 0.5 becomes 127, its fraction
    // dropped.
    colour.a = uint8_t(uint32_t(truncInt(alpha)) & 0xFF);
    p->colour = colour;
    return true;
}

int32_t ParticleEmitter::takeStep(float seconds)
{
    float ms = seconds * 1000.0f;
    // A frame time is never negative; an impossible one spends nothing.
    if (!(ms > 0.0f))
        ms = 0.0f;
    // A long stall counts as at most 250 ms of ageing and cycle time.
    ms = std::min(ms, 250.0f);
    deltaCarry += ms;
    if (deltaCarry < 1.0f)
        return 0;
    // Ages are whole milliseconds, so the fraction waits for the next call: two frames of 16.7 ms
    // give steps of 16 and 17, with 0.4 left over. Without the carry the clock would run slow.
    const int32_t step = int32_t(deltaCarry);
    deltaCarry -= float(step);
    return step;
}

// Steps and, given a renderer, draws in one pass. The corners and uvs must then come from
// drawBegin; they are not read when drawTo is null.
void ParticleEmitter::stepParticles(float seconds, int32_t ms, Renderer* drawTo, const CIwFVec3* corners,
                                    const CIwFVec2* uvs)
{
    for (int32_t slot = 0; slot < int32_t(activeSlots.size()); ++slot) {
        if (!activeSlots[size_t(slot)])
            continue;
        Particle* p = particles[size_t(slot)].get();
        if (!updateParticle(p, seconds, ms)) {
            // Only the flag is cleared; the record stays in its slot for the next birth.
            activeSlots[size_t(slot)] = false;
            --activeCount;
        } else if (drawTo) {
            p->draw(drawTo, corners, uvs);
        }
    }
}

// Runs after the particles were stepped, so those born here are not aged by the same step.
void ParticleEmitter::finishStep(int32_t ms)
{
    if (delayTimer < delay) {
        delayTimer += float(ms);
        return;
    }
    // Shows one particle as soon as the delay is over instead of waiting a full emission interval.
    if (firstUpdate) {
        firstUpdate = false;
        addParticle();
    }
    if (durationTimer < duration) {
        durationTimer += float(ms);
    } else {
        // Returning here stops the minimum count below as well, which lets the pool run empty and
        // the emitter complete. A repeating one goes on to emit in this same step.
        if (!continuous || allowCompletion)
            return;
        restart();
    }

    emissionCarry = clampInt(int64_t(emissionCarry) + ms);
    const float rate = float(emissionBase) + float(emissionRange) * emissionValue.getScale(durationTimer / duration);
    if (rate > 0.0f) {
        // Milliseconds per birth: a rate of 40 a second gives 25. A rate of 0 or less skips the
        // division.
        const float interval = 1000.0f / rate;
        if (float(emissionCarry) >= interval) {
            const int32_t room = maxParticleCount - activeCount;
            // With 60 ms gathered at an interval of 25, two are born and 10 ms stay. If there is
            // room for just one, 35 remain and fmod cuts them to 10, so a full pool does not store
            // up a burst for later.
            const int32_t n = std::max(0, std::min(room, truncInt(double(emissionCarry) / interval)));
            const double rest = double(emissionCarry) - double(truncInt(double(interval) * n));
            emissionCarry = truncInt(std::fmod(rest, double(interval)));
            addParticles(n);
        }
    }

    // Tops the pool up to the minimum regardless of the rate, as far as there is room.
    if (activeCount < minParticleCount)
        addParticles(std::min(maxParticleCount - activeCount, minParticleCount - activeCount));
}

void ParticleEmitter::update(float seconds)
{
    const int32_t ms = takeStep(seconds);
    if (ms == 0)
        return;
    // Existing particles go first: slots freed by the dead are then open to the births in
    // finishStep.
    stepParticles(seconds, ms, nullptr, nullptr, nullptr);
    finishStep(ms);
}

// ---- Drawing ----

void ParticleEmitter::drawBegin(Renderer* renderer, CIwFVec3 corners[4], CIwFVec2 uvs[4])
{
    RenderState& state = renderer->currentState;
    // Changes the renderer's current state and does not put it back; both draw methods save a copy
    // beforehand and restore it.
    state.SetBlendMode(additive ? Video::Add : Video::Alpha);
    state.SetTexture(sprite.Get(), nullptr);
    float w = 0.0f, h = 0.0f;
    if (sprite) {
        const TextureData& data = sprite->resolve();
        w = float(data.info.width);
        h = float(data.info.height);
    }
    // The quad is in image pixels with its corner at zero; each particle's transform moves its
    // centre into place, so one set of corners serves them all.
    corners[0] = CIwFVec3(0, 0, 0);
    corners[1] = CIwFVec3(w, 0, 0);
    corners[2] = CIwFVec3(w, h, 0);
    corners[3] = CIwFVec3(0, h, 0);
    uvs[0] = CIwFVec2(0, 0);
    uvs[1] = CIwFVec2(1, 0);
    uvs[2] = CIwFVec2(1, 1);
    uvs[3] = CIwFVec2(0, 1);
}

void ParticleEmitter::draw(Renderer* renderer)
{
    if (!renderer || activeCount == 0 || !hasDrawableSprite())
        return;
    // A full copy, since each particle sets its own colour and transform on the state.
    const RenderState saved = renderer->currentState;
    CIwFVec3 corners[4];
    CIwFVec2 uvs[4];
    drawBegin(renderer, corners, uvs);
    for (int32_t slot = 0; slot < int32_t(activeSlots.size()); ++slot) {
        if (activeSlots[size_t(slot)])
            particles[size_t(slot)]->draw(renderer, corners, uvs);
    }
    renderer->currentState = saved;
}

void ParticleEmitter::draw(Renderer* renderer, float seconds)
{
    const int32_t ms = takeStep(seconds);
    if (ms == 0) {
        // No whole millisecond is due, but the frame still has to show the particles where they
        // stand.
        draw(renderer);
        return;
    }
    if (renderer && activeCount > 0 && hasDrawableSprite()) {
        const RenderState saved = renderer->currentState;
        CIwFVec3 corners[4];
        CIwFVec2 uvs[4];
        drawBegin(renderer, corners, uvs);
        stepParticles(seconds, ms, renderer, corners, uvs);
        renderer->currentState = saved;
    } else {
        // Time passes even when nothing can be drawn, so the emitter keeps pace without a renderer
        // or image.
        stepParticles(seconds, ms, nullptr, nullptr, nullptr);
    }
    finishStep(ms);
}

}  // namespace Kiln
