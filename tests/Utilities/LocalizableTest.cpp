/*
 * Installs an in-memory translator and checks how a text is looked up: first in the table named by
 * the caller, then in Localizable, then in Default, until a result differs from the key. If none
 * does, the key itself is the text. The last test covers the step before that, in which a source
 * path is reduced to the name of its table.
 */
#include "Utilities/Localizable.h"

#include <QCoreApplication>
#include <QHash>
#include <QTranslator>
#include <gtest/gtest.h>

namespace tarrowin {
namespace {

// A translation held in memory, by table and key.
class TableTranslator : public QTranslator {
public:
    explicit TableTranslator(QHash<QString, QHash<QString, QString>> tables) : m_tables(std::move(tables)) {}

    // An unknown table yields an empty inner hash, and an unknown key a null string, which Qt
    // takes as having no translation.
    QString translate(const char* context, const char* sourceText, const char*, int) const override {
        return m_tables.value(QString::fromUtf8(context)).value(QString::fromUtf8(sourceText));
    }
    // Nothing is loaded from a file, so the base class would report itself empty, and
    // installTranslator returns false for an empty translator. SetUp depends on this override.
    bool isEmpty() const override { return false; }

private:
    QHash<QString, QHash<QString, QString>> m_tables;
};

class LocalizableTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(QCoreApplication::installTranslator(&m_translator)); }
    // The application keeps only a pointer to the translator, so it has to be taken out before the
    // fixture is destroyed.
    void TearDown() override { QCoreApplication::removeTranslator(&m_translator); }

private:
    // The tables overlap on purpose. Both differs between two tables to show which one wins, while
    // Kind and Fallback each have an entry equal to the key, which must not end the search.
    TableTranslator m_translator{{
        {"NameRow", {{"Name", "Nom"}, {"Kind", "Kind"}, {"Both", "Les deux (ligne)"}}},
        {"LocalizableTest", {{"Here", "Ici"}}},
        {"Localizable",
         {{"Kind", "Sorte"}, {"Both", "Les deux (commun)"}, {"Shared", "Partagé"}, {"Fallback", "Fallback"}}},
        {"Default", {{"Fallback", "Repli"}, {"Last", "Dernier"}}},
    }};
};

// For Fallback, NameRow has no entry, Localizable gives back the key, and Default finally answers
// Repli. For Both, the first table already differs from the key, so the common text is never used.
TEST_F(LocalizableTest, EachTableIsAskedWhileTheResultStillEqualsTheKey) {
    struct Case {
        const char* table;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"FindWindow/RowControllers/NameRow.cpp", "Name", "Nom"},
        {"FindWindow/RowControllers/NameRow.cpp", "Both", "Les deux (ligne)"},
        {"FindWindow/RowControllers/NameRow.cpp", "Kind", "Sorte"}, // spelled like its key in the row table
        {"FindWindow/RowControllers/NameRow.cpp", "Shared", "Partagé"},
        {"FindWindow/RowControllers/NameRow.cpp", "Fallback", "Repli"}, // spelled like its key in Localizable
        {"FindWindow/RowControllers/NameRow.cpp", "Last", "Dernier"},
        {"FindWindow/RowControllers/NameRow.cpp", "Nowhere", "Nowhere"},
        {"Default", "Last", "Dernier"},
        {"Default", "Shared", "Partagé"},
        {"Default", "Name", "Name"},
        {"NameRow", "Name", "Nom"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.key);
        EXPECT_EQ(localized(QString::fromUtf8(c.key), QString::fromUtf8(c.table)), QString::fromUtf8(c.expected));
    }
}

// No table is passed, so the name comes from this source file. Here exists only in the
// LocalizableTest table, which ties the test to the file's name; Name exists only in NameRow and
// therefore comes back untranslated.
TEST_F(LocalizableTest, TheCallersSourceUnitNamesItsTable) {
    EXPECT_EQ(localized(QStringLiteral("Here")), QStringLiteral("Ici"));
    EXPECT_EQ(localized(QStringLiteral("Shared")), QStringLiteral("Partagé"));
    EXPECT_EQ(localized(QStringLiteral("Name")), QStringLiteral("Name"));
}

// Folders and the source extension are dropped, and a doubled slash does no harm. A dot alone
// doesn't make a name a source path: Main Menu.strings stays whole.
TEST(LocalizationTableNameTest, SourcePathsNameTheirUnitAndOtherNamesStandAsTheyAre) {
    const std::pair<const char*, const char*> cases[] = {
        {"/work/src/FindWindow/RowControllers/NameRow.cpp", "NameRow"},
        {"FindWindow//RowControllers/NameRow.cpp", "NameRow"},
        {"NameRow.cpp", "NameRow"},
        {"src/Controls/LocalizedLabel.h", "LocalizedLabel"},
        {"Default", "Default"},
        {"ReactorCommon", "ReactorCommon"},
        {"Main Menu.strings", "Main Menu.strings"},
    };
    for (const auto& [name, table] : cases) {
        EXPECT_EQ(localizationTableName(QString::fromUtf8(name)), QString::fromUtf8(table)) << name;
    }
}

} // namespace
} // namespace tarrowin
