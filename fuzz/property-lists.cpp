#include "Platform/ItemTagNames.h"
#include "Platform/PropertyListText.h"
#include "QuietLogging.h"
#include "Utilities/FinderLabelsPreferences.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tarrowin::fuzzing::silenceLogging();
    return 0;
}

// Every reader of property lists from outside: an item's comment and tag list, and the synced tag preferences.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    (void)tarrowin::PropertyListText::decode(bytes);
    (void)tarrowin::ItemTagNames::fromFinderTags(bytes);
    (void)tarrowin::ItemTagNames::fromXdgTags(bytes);
    (void)tarrowin::parseFinderLabelsPreferences(bytes);
    return 0;
}
