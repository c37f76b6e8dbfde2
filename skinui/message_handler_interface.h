#pragma once
// Anything that takes toolkit messages: tree nodes, controls, windows.

#include <cstdint>

namespace skinui {

class MessageInterface;

class MessageHandlerInterface {
public:
    virtual ~MessageHandlerInterface() = default;
    // Handles `msg` synchronously on the editor's window thread. Answers 0 when handled,
    // -1 when nobody handles it (other values are the handler's own results).
    virtual std::int32_t handle_message(MessageInterface& msg) = 0;
};

}  // namespace skinui
