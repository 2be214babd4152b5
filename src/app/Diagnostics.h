#pragma once

namespace Diagnostics {

// Puts the program's own diagnostics (the orvindel.* logging categories) on standard error as
// "orvindel: …" lines, the form of the verbs' failure messages; debug and info lines also name
// their category ("orvindel: capture: …"), so that the rule that turns them on is easy to find.
// Qt's own messages keep Qt's form, so that scripts and tests can still tell our lines from
// theirs, and a QT_MESSAGE_PATTERN the person sets is used for everything. Call first in main().
void install();

}  // namespace Diagnostics
