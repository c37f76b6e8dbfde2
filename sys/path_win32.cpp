#include "sys/path.h"

namespace sys {

char path_separator() { return '\\'; }

}  // namespace sys
