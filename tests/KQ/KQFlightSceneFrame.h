// The flight scene of a computer flight as a window shows it, for the bench that times its
// frames and the test that proves those frames draw: the game has the autoplay driver's
// portrait surface, the scene is run until its first card is revealed, and a frame is the
// scene's update, then the game's draw and kgfx's frame.
#ifndef KQ_TEST_FLIGHT_SCENE_FRAME_H
#define KQ_TEST_FLIGHT_SCENE_FRAME_H

#include "KQComputerFlight.h"

#include "KQFlightScene.h"
#include "KQGame.h"
#include "KQGameSession.h"

#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/KilnRender2d.h"

#include "kgfx/kgfx.h"
#include "kgfx/kgfx_test.h"

#include <algorithm>
#include <cmath>
#include <functional>

// The scene once it has loaded, placed the aliens and revealed the first card; null when
// the flight did not start. prepare, when given, runs on the session before the flight
// starts (the ships are there).
inline KQ::FlightScene* StartComputerFlightScene(KQ::Game& game, KQ::GameSession& session, int players,
                                                 const std::function<void(KQ::GameSession&)>& prepare = {})
{
    if (!PrepareComputerFlight(game, session, players))
        return nullptr;
    if (prepare)
        prepare(session);
    game.StartFlightPhase();
    for (int i = 0; i < 120; ++i)
        RunFlightFrame(game);
    return dynamic_cast<KQ::FlightScene*>(game.getCurrentScene().Get());
}

// The update half of a frame.
inline void UpdateFlightScene(KQ::FlightScene& scene)
{
    Kiln::AnimTimeline::updateRunCount();
    scene.update(kFlightFrameMs);
}

// The draw half of a frame as the program's loop runs it (the game's camera, its canvas's
// scissor, every scene of the stack on the game's renderer), presented.
inline void DrawFlightScene(KQ::Game& game)
{
    game.draw(false);
    kgfx::frame();
}

// The draws of the last recorded frame, over every view.
inline size_t RecordedDrawCount()
{
    const auto& frames = kgfx::test::frames();
    size_t count = 0;
    if (!frames.empty())
        for (const kgfx::test::RecordedView& view : frames.back().views)
            count += view.draws.size();
    return count;
}

// The pixels the last recorded frame's triangles cover, overlaps counted as often as they
// are drawn, in screens: the fill work a software rasteriser does for the frame. Each
// triangle is brought to the surface through its draw's transform and held to the view and
// the scissor box by its bounding box's overlap, in proportion.
inline double RecordedScreensDrawn()
{
    const auto& frames = kgfx::test::frames();
    if (frames.empty() || !frames.back().width || !frames.back().height)
        return 0.0;
    const kgfx::test::RecordedFrame& frame = frames.back();
    double pixels = 0.0;
    for (const kgfx::test::RecordedView& view : frame.views) {
        const double viewWidth = view.width ? view.width : frame.width;
        const double viewHeight = view.height ? view.height : frame.height;
        for (const kgfx::test::RecordedDraw& draw : view.draws) {
            // Clip space to the view's pixels.
            const auto toPixels = [&](uint32_t v, double& x, double& y) {
                const float px = draw.attribute(v, kgfx::Attrib::Position, 0);
                const float py = draw.attribute(v, kgfx::Attrib::Position, 1);
                const float pz = draw.attribute(v, kgfx::Attrib::Position, 2);
                double cx = px, cy = py, cw = 1.0;
                if (draw.hasTransform) {
                    const float* m = draw.transform;
                    cx = m[0] * px + m[4] * py + m[8] * pz + m[12];
                    cy = m[1] * px + m[5] * py + m[9] * pz + m[13];
                    cw = m[3] * px + m[7] * py + m[11] * pz + m[15];
                }
                if (cw == 0.0)
                    cw = 1.0;
                x = (cx / cw * 0.5 + 0.5) * viewWidth;
                y = (0.5 - cy / cw * 0.5) * viewHeight;
            };
            double left = 0.0, top = 0.0, right = viewWidth, bottom = viewHeight;
            if (draw.scissored) {
                left = std::max(left, double(draw.scissorX) - view.x);
                top = std::max(top, double(draw.scissorY) - view.y);
                right = std::min(right, double(draw.scissorX) + draw.scissorWidth - view.x);
                bottom = std::min(bottom, double(draw.scissorY) + draw.scissorHeight - view.y);
            }
            const auto triangle = [&](uint32_t a, uint32_t b, uint32_t c) {
                if (a >= draw.numVertices || b >= draw.numVertices || c >= draw.numVertices)
                    return;
                double x[3], y[3];
                toPixels(a, x[0], y[0]);
                toPixels(b, x[1], y[1]);
                toPixels(c, x[2], y[2]);
                const double area = std::fabs((x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0])) * 0.5;
                const double boxWidth = std::max({x[0], x[1], x[2]}) - std::min({x[0], x[1], x[2]});
                const double boxHeight = std::max({y[0], y[1], y[2]}) - std::min({y[0], y[1], y[2]});
                if (area <= 0.0 || boxWidth <= 0.0 || boxHeight <= 0.0)
                    return;
                const double keptWidth =
                    std::min(right, std::max({x[0], x[1], x[2]})) - std::max(left, std::min({x[0], x[1], x[2]}));
                const double keptHeight =
                    std::min(bottom, std::max({y[0], y[1], y[2]})) - std::max(top, std::min({y[0], y[1], y[2]}));
                if (keptWidth <= 0.0 || keptHeight <= 0.0)
                    return;
                pixels += area * (keptWidth / boxWidth) * (keptHeight / boxHeight);
            };
            if (!draw.indices.empty()) {
                for (size_t i = 0; i + 2 < draw.indices.size(); i += 3)
                    triangle(draw.indices[i], draw.indices[i + 1], draw.indices[i + 2]);
            } else {
                for (uint32_t v = 0; v + 2 < draw.numVertices; v += 3)
                    triangle(v, v + 1, v + 2);
            }
        }
    }
    return pixels / (double(frame.width) * double(frame.height));
}

#endif
