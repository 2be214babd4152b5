#pragma once

#include "base/Result.h"

// Launch at login as an XDG autostart entry ($XDG_CONFIG_HOME/autostart/orvindel.desktop).
namespace LoginItem {

// Where the entry is while launch at login is on.
QString entryPath();
bool isEnabled();
Status setEnabled(bool enabled);

}  // namespace LoginItem
