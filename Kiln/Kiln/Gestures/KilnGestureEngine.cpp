#include "Kiln/Gestures/KilnGestureEngine.h"

#include <algorithm>

namespace Kiln {

void GestureEngine::init()
{
    dispatchers.reserve(1);
}

void GestureEngine::update(float) {}

void GestureEngine::reset(BaseScene*) {}

void GestureEngine::addDispatcher(GestureDispatcher* d)
{
    if (d && std::find(dispatchers.begin(), dispatchers.end(), d) == dispatchers.end())
        dispatchers.push_back(d);
}

void GestureEngine::removeDispatcher(GestureDispatcher* d)
{
    dispatchers.erase(std::remove(dispatchers.begin(), dispatchers.end(), d), dispatchers.end());
}

}  // namespace Kiln
