#pragma once

// The file time lives with the platform layer, which reads it from the disk; the windows know it as a model.
#include "Platform/FileTime.h"
