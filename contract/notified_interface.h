#pragma once
// The listener pair that connects a changing object (a parameter) to whoever must
// react to the change (a DSP stage's flag, an LFO object).

namespace fxbase {

// Anything that can be the subject of a notification.
class NotifierInterface {
public:
    virtual ~NotifierInterface() = default;
};

// Told after a change of the object it listens to. Called on the thread that made the
// change, which may be any thread: implementations must not block or allocate.
class NotifiedInterface {
public:
    virtual ~NotifiedInterface() = default;
    virtual void notify(NotifierInterface& changed) = 0;
};

}  // namespace fxbase
