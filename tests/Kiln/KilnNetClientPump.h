// Runs frames of a test against the fake servers until a condition holds; false after about
// five seconds of real time. The platform clock stands still, but for a login attempt that
// waits to be retried (one the transport lost): that wait is stepped over, it is not what
// these tests measure. For the test programs of the engine core and the layers above it.
#ifndef SKELDON_TESTS_KILN_NET_CLIENT_PUMP_H
#define SKELDON_TESTS_KILN_NET_CLIENT_PUMP_H

#include "Kiln/Network/KilnLoginRequest.h"
#include "Kiln/Network/KilnNetClient.h"

#include "FakeClock.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

// frame: one frame of the client (its own Update, or the whole game's).
inline bool PumpNetClient(Kiln::NetClient& client, const std::function<void()>& frame,
                          const std::function<bool()>& done)
{
    namespace LS = Kiln::LoginServer;
    for (int i = 0; i < 2500; ++i) {
        frame();
        if (done())
            return true;
        const uint8_t progress = client.GetLoginRequest().GetProgress();
        if (client.GetState() == Kiln::NetClient::STATE_LOGGING_IN && progress >= LS::PROGRESS_DELAYED_START &&
            progress <= LS::PROGRESS_RETRY_NETWORK)
            FakeClock::advanceMs(uint64_t(client.GetLoginRequest().GetSecondsUntilNextRetry() * 1000.0f) + 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

#endif
