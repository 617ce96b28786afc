// Waiting on the network thread: counting permits handed out first come, first served, each
// wait bounded by a delay of its own, a value that another thread delivers later, and a
// notice from the same thread. All are used from coroutines of the network thread only; a cancelled coroutine's wait
// ends at once with operation_aborted.
#ifndef WIREHTTP_AWAIT_H
#define WIREHTTP_AWAIT_H

#include <boost/asio/any_completion_handler.hpp>
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/system/system_error.hpp>

#include <chrono>
#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <utility>

namespace wirehttp {

class Permits {
public:
    explicit Permits(size_t count) : available(count) {}

    // True when a permit was taken (the caller gives it back with Release); false when the
    // limit passed first. No limit waits until a permit comes.
    boost::asio::awaitable<bool> Acquire(std::optional<std::chrono::milliseconds> limit)
    {
        if (available > 0 && waiters.empty()) {
            --available;
            co_return true;
        }
        if (limit && limit->count() <= 0)
            co_return false;
        auto waiter = std::make_shared<Waiter>(co_await boost::asio::this_coro::executor);
        if (limit)
            waiter->timer.expires_after(*limit);
        else
            waiter->timer.expires_at(boost::asio::steady_timer::time_point::max());
        waiters.push_back(waiter);
        boost::system::error_code ec;
        co_await waiter->timer.async_wait(boost::asio::redirect_error(boost::asio::use_awaitable, ec));
        // A permit that comes to a cancelled waiter goes on to the next one.
        auto const state = co_await boost::asio::this_coro::cancellation_state;
        bool const cancelled = state.cancelled() != boost::asio::cancellation_type::none;
        if (waiter->granted && !cancelled)
            co_return true;
        if (waiter->granted)
            Release();
        std::erase(waiters, waiter);
        if (cancelled || ec == boost::asio::error::operation_aborted)
            throw boost::system::system_error(boost::asio::error::operation_aborted);
        co_return false;
    }

    void Release()
    {
        if (waiters.empty()) {
            ++available;
            return;
        }
        std::shared_ptr<Waiter> const first = waiters.front();
        waiters.pop_front();
        first->granted = true;
        first->timer.cancel();
    }

    size_t Available() const { return available; }

private:
    struct Waiter {
        explicit Waiter(const boost::asio::any_io_executor& executor) : timer(executor) {}
        boost::asio::steady_timer timer;
        bool granted = false;
    };
    size_t available;
    std::deque<std::shared_ptr<Waiter>> waiters;
};

// A permit held for as long as this lives.
class PermitHold {
public:
    PermitHold(std::shared_ptr<Permits> permits, bool held) : permits(std::move(permits)), held(held) {}
    PermitHold(const PermitHold&) = delete;
    PermitHold& operator=(const PermitHold&) = delete;
    ~PermitHold()
    {
        if (held)
            permits->Release();
    }

private:
    std::shared_ptr<Permits> permits;
    bool held;
};

// One value delivered later, on the network thread, to at most one waiting coroutine. The
// deliverer may outlive the waiter: what it delivers then goes nowhere.
template <class T>
class Arrival {
public:
    explicit Arrival(const boost::asio::any_io_executor& executor) : timer(executor)
    {
        timer.expires_at(boost::asio::steady_timer::time_point::max());
    }

    void Deliver(T delivered)
    {
        if (value)
            return;
        value.emplace(std::move(delivered));
        timer.cancel();
    }

    bool Arrived() const { return value.has_value(); }

    boost::asio::awaitable<T> Wait()
    {
        if (!value) {
            boost::system::error_code ec;
            co_await timer.async_wait(boost::asio::redirect_error(boost::asio::use_awaitable, ec));
            // A value that came in the same turn as the waiter's cancellation is not taken.
            auto const state = co_await boost::asio::this_coro::cancellation_state;
            if (!value || state.cancelled() != boost::asio::cancellation_type::none)
                throw boost::system::system_error(boost::asio::error::operation_aborted);
        }
        co_return std::move(*value);
    }

private:
    boost::asio::steady_timer timer;
    std::optional<T> value;
};

// A coroutine's wait for a notice from its own thread, with no timer: a timer that waits for
// ever still sets the loop's system timer each time it starts, once a round trip on a busy
// connection. A notice that comes while nobody waits goes nowhere, as a timer's cancel does.
class Notice {
public:
    explicit Notice(const boost::asio::any_io_executor& executor) : executor(executor) {}
    Notice(const Notice&) = delete;
    Notice& operator=(const Notice&) = delete;

    // Completes at the next Notify, as a handler posted then.
    template <class Token>
    auto AsyncWait(Token&& token)
    {
        return boost::asio::async_initiate<Token, void()>([this](auto handler) { waiter.emplace(std::move(handler)); },
                                                          token);
    }

    void Notify()
    {
        if (!waiter)
            return;
        boost::asio::post(executor, [handler = std::move(*waiter)]() mutable { std::move(handler)(); });
        waiter.reset();
    }

    // The waiter runs at once, inside this call, until its next wait: for a notifier that
    // expects it, which saves the loop a turn (and a look at its sockets) per notice.
    void NotifyNow()
    {
        if (!waiter)
            return;
        boost::asio::any_completion_handler<void()> handler = std::move(*waiter);
        waiter.reset();
        std::move(handler)();
    }

private:
    boost::asio::any_io_executor executor;
    std::optional<boost::asio::any_completion_handler<void()>> waiter;
};

}  // namespace wirehttp

#endif
