#pragma once

namespace tarrowin {

// The common root of the read-only views of an item's metadata.
class FileAttributeView {
public:
    virtual ~FileAttributeView() = default;

protected:
    FileAttributeView() = default;
    FileAttributeView(const FileAttributeView&) = default;
    FileAttributeView& operator=(const FileAttributeView&) = default;
};

} // namespace tarrowin
