#pragma once

#include <memory>

namespace tarrowin {

// The root of every event sent to a store. States and middlewares act on the event types they know, found with
// `eventAs`, and ignore the others.
struct Event {
    virtual ~Event() = default;
};

using EventPtr = std::shared_ptr<const Event>;

template <class Known> const Known* eventAs(const Event& event) { return dynamic_cast<const Known*>(&event); }

} // namespace tarrowin
