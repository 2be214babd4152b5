#pragma once

#include "platform/Result.h"

namespace platform {

// Whether a display can be opened at all, checked before Qt is started on it (Qt would abort).
Status displayReachable();

}  // namespace platform
