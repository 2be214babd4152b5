#include "app/commands/CommandSupport.h"
#include "app/commands/Commands.h"

namespace commands {

// Placeholder until the engine behind this verb lands.
int backdrop(const QStringList& args) {
    if (cli::wantsHelp(args)) return cli::help("orvindel backdrop IMAGE -o OUT");
    return cli::fail("'backdrop' is not available in this build yet.");
}

}  // namespace commands
