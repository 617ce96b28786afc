// The gesture engine: turns touches and the mouse into gesture events for accepters.
#ifndef KILN_GESTURE_ENGINE_H
#define KILN_GESTURE_ENGINE_H

#include <vector>

namespace Kiln {

class BaseScene;

// Asked for the accepter of a gesture and handed the gestures; the framework's game object.
class GestureDispatcher {
public:
    virtual ~GestureDispatcher() = default;
};

class GestureEngine {
public:
    GestureEngine() = default;
    ~GestureEngine() = default;

    void init();
    void update(float ms);
    // Distance thresholds are millimetres; the screen's dots per inch turn them into points.
    void SetDpi(int dpi) { this->dpi = dpi; }
    int GetDpi() const { return dpi; }

    // Forgets the gestures that involve the scene; null forgets every gesture.
    void reset(BaseScene* scene = nullptr);

    void addDispatcher(GestureDispatcher* d);
    void removeDispatcher(GestureDispatcher* d);
    const std::vector<GestureDispatcher*>& GetDispatchers() const { return dispatchers; }

private:
    int dpi = 0;
    std::vector<GestureDispatcher*> dispatchers;
};

}  // namespace Kiln

#endif
