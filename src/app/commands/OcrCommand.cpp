#include "app/commands/CommandSupport.h"
#include "app/commands/Commands.h"

namespace commands {

// Placeholder until the engine behind this verb lands.
int ocr(const QStringList& args) {
    if (cli::wantsHelp(args)) return cli::help("orvindel ocr IMAGE");
    return cli::fail("'ocr' is not available in this build yet.");
}

}  // namespace commands
