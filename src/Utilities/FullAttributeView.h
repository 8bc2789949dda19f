#pragma once

#include "Utilities/AppleAttributeView.h"
#include "Utilities/BasicAttributeView.h"
#include "Utilities/PosixFileAttributeView.h"

namespace tarrowin {

// All three views of one item at once.
class FullAttributeView : public AppleAttributeView, public BasicAttributeView, public PosixFileAttributeView {};

} // namespace tarrowin
