#pragma once

#include <memory>

// A coroutine of an object can wait while the object is destroyed (its thread pool finishes the
// work, the answer arrives for nobody). It watches the object's lifetime and checks it after each
// wait: check() throws ObjectGone when the object is gone, so that nothing after the wait touches it.
// ObjectGone is no std::exception: the object's own handlers (which would touch the object) let it
// pass; only a caller's catch-all, which checks its own lifetime, sees it.
struct ObjectGone { };

class Lifetime {
public:
    class Watch {
    public:
        explicit Watch(std::weak_ptr<const int> token)
            : _token(std::move(token))
        {
        }
        bool alive() const { return !_token.expired(); }
        void check() const
        {
            if (!alive())
                throw ObjectGone {};
        }

    private:
        std::weak_ptr<const int> _token;
    };

    Lifetime() = default;
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;
    Watch watch() const { return Watch(_token); }

private:
    std::shared_ptr<const int> _token = std::make_shared<const int>(0);
};
