#include "app/commands/CommandSupport.h"
#include "app/commands/Commands.h"

namespace commands {

// Placeholder until the engine behind this verb lands.
int redact(const QStringList& args) {
    if (cli::wantsHelp(args)) return cli::help("orvindel redact IMAGE [-o OUT] [--json]");
    return cli::fail("'redact' is not available in this build yet.");
}

}  // namespace commands
