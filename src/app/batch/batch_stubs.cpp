// Command groups whose subsystems have not landed yet register nothing.
#include "batch/batch.h"

namespace ktv::batch {
void addDemoCommands(QList<Command> &) {}
void addUserCommands(QList<Command> &) {}
void addPrintCommands(QList<Command> &) {}
} // namespace ktv::batch
