#pragma once

#include "base/Result.h"

// Launch at login as an XDG autostart entry ($XDG_CONFIG_HOME/autostart/orvindel.desktop).
namespace LoginItem {

bool isEnabled();
Status setEnabled(bool enabled);

}  // namespace LoginItem
