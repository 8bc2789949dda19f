#pragma once

#include "Platform/FileUrl.h"

#include <vector>

namespace tarrowin {

// Receives the files dropped on a drop area, on a background thread.
class FileDropDelegate {
public:
    virtual ~FileDropDelegate() = default;
    virtual void dropped(const std::vector<FileUrl>& files) = 0;
};

} // namespace tarrowin
