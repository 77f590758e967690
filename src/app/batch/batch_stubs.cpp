// Command groups whose subsystems have not landed yet register nothing.
#include "batch/batch.h"

namespace ktv::batch {
} // namespace ktv::batch
