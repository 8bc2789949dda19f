#include "InfoWindow/AcceptChanges.h"
#include "InfoWindow/CloneCodes.h"
#include "InfoWindow/InfoWindowEvents.h"
#include "InfoWindowFixture.h"
#include "Utilities/AppleAttributeView.h"

namespace tarrowin::testing {
namespace {

class CloneCodesTest : public InfoWindowFixture {
protected:
    std::shared_ptr<InfoWindowStore> windowOn(const Path& path)
    {
        InfoWindowState state;
        state.react(Initialized({path}));
        return InfoWindowStore::create(state);
    }

    static std::pair<std::optional<QString>, std::optional<QString>> codesOf(const Path& path)
    {
        const auto finder = path.fileSystem().finderAttributes(path);
        return {finder->typeCode(), finder->creatorCode()};
    }
};

TEST_F(CloneCodesTest, TakesTheChosenItemsCodesAsPendingChanges)
{
    const QString shownLocation = file("shown");
    setCodes(shownLocation, "TEXT", "ttxt");
    const QString sourceLocation = file("source");
    setCodes(sourceLocation, "APPL", "ttxt");
    const Path shown = pathOf(shownLocation);
    const Path source = pathOf(sourceLocation);

    struct Case {
        const char* description;
        CloneCodes::Codes codes;
        std::map<EditableField, FieldValue> expected;
    };
    const std::vector<Case> cases = {
        {"the type", CloneCodes::Codes::type, {{EditableField::typeCode, QStringLiteral("APPL")}}},
        {"the creator equals the shown item's", CloneCodes::Codes::creator, {}},
        {"both", CloneCodes::Codes::typeAndCreator, {{EditableField::typeCode, QStringLiteral("APPL")}}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.description);
        auto core = windowOn(shown);
        CloneCodes::cloneFrom(testCase.codes, source, core);
        EXPECT_EQ(core->currentState().changes, testCase.expected);
    }
}

TEST_F(CloneCodesTest, AFolderGivesNoCodesAndApplyingThemClearsTheShownItems)
{
    const QString shownLocation = file("shown");
    setCodes(shownLocation, "TEXT", "ttxt");
    const Path shown = pathOf(shownLocation);
    const Path folderPath = pathOf(directory("a folder"));

    auto core = windowOn(shown);
    CloneCodes::cloneFrom(CloneCodes::Codes::typeAndCreator, folderPath, core);
    const FieldChanges expected = {{EditableField::typeCode, FieldValue()}, {EditableField::creatorCode, FieldValue()}};
    EXPECT_EQ(core->currentState().changes, expected);

    core->run(AcceptChanges());
    EXPECT_FALSE(core->currentState().applyFailure);
    EXPECT_EQ(codesOf(shown), (std::pair<std::optional<QString>, std::optional<QString>>{}));
}

} // namespace
} // namespace tarrowin::testing
