#include "app/commands/CommandSupport.h"
#include "app/commands/Commands.h"

namespace commands {

// Placeholder until the engine behind this verb lands.
int stitch(const QStringList& args) {
    if (cli::wantsHelp(args)) return cli::help("orvindel stitch FRAME… -o OUT");
    return cli::fail("'stitch' is not available in this build yet.");
}

}  // namespace commands
