// The Win32 window layer in this program: painting by tiles, the module's window
// class, timers and the text editor, observed through recording tree nodes.
#include "skinui/messages.h"
#include "skinui/sp_tree_node.h"
#include "skinui/window_win32.h"
#include "tests/win32_window/win32_test_host.h"

#include <gtest/gtest.h>

namespace kestrel_test {
namespace {

}  // namespace
}  // namespace kestrel_test
