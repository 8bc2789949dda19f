#pragma once

#include "Models/FinderTag.h"

#include <QList>

namespace tarrowin {

// The tags the Finder knows, with their label colours, read afresh from the synced Finder preferences under
// the home folder on every call. When that file cannot be used, the system labels stand in (or nothing, when
// only custom tags are asked for). With customOnly, tags named like a system label are left out.
// Never fails; safe on any thread.
QList<FinderTag> finderLabels(bool customOnly);

} // namespace tarrowin
