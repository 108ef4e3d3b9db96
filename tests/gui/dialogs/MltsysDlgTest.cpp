/*
 * Tests the dialog that edits one integrated-system record. It shows the record's type, its
 * Shift-JIS store name and its eight slot makers in widgets found by object name, and writes them
 * back into the record only on accept. Values outside the lists show no selection and come back as
 * -1. Name text that Shift-JIS or a single line cannot hold is refused, while name bytes the user
 * never touches are returned unchanged.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <string>

#include "ScreenText.h"
#include "dialogs/MltsysDlg.h"
#include "text/StringTable.h"

namespace {

// 店 and half-width カ in Shift-JIS.
const std::string kStoreName = "\x93\x58\xB6";

// Widgets are named slot1 to slot8, while m_nSlot is indexed from 0.
QComboBox* Slot(const CMltsysDlg& dlg, int slot)
{
    return dlg.findChild<QComboBox*>(QStringLiteral("slot%1").arg(slot));
}

// All values are inside the lists: type 1 of three and slots 0–7 of eight.
CMltsysInfo SampleRecord()
{
    CMltsysInfo record;
    record.m_nType = 1;
    record.m_strName = kStoreName;
    record.m_nSlot = { 3, 0, 6, 7, 7, 2, 7, 6 };
    return record;
}

// The dialog index is zero-based but the caption shows it one-based, so 2 appears as (3).
TEST(MltsysDlgTest, OpeningShowsTheRecordUnderTheSystemsCaption)
{
    CMltsysInfo record = SampleRecord();
    CMltsysDlg dlg(2, record);
    dlg.open();

    EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8("統合システム(3)の設定"));
    EXPECT_EQ(dlg.findChild<QComboBox*>("type")->currentIndex(), 1);
    EXPECT_EQ(dlg.findChild<QLineEdit*>("name")->text(), QString::fromUtf8("店ｶ"));
    for (int slot = 1; slot <= 8; ++slot)
        EXPECT_EQ(Slot(dlg, slot)->currentIndex(), record.m_nSlot[std::size_t(slot - 1)]) << slot;
    // OK has the focus, so Enter accepts straight away.
    EXPECT_EQ(dlg.focusWidget(), dlg.findChild<QPushButton*>("ok"));
}

// Every slot list has the same eight entries, the last being the unassigned one.
TEST(MltsysDlgTest, ListsHoldTheTypesAndTheSlotMakers)
{
    CMltsysInfo record;
    CMltsysDlg dlg(0, record);
    const QComboBox* type = dlg.findChild<QComboBox*>("type");
    ASSERT_EQ(type->count(), 3);
    EXPECT_EQ(type->itemText(0), QString::fromUtf8("ALISA3 (A) ... 曲番号→機種"));
    EXPECT_EQ(type->itemText(1), QString::fromUtf8("ALISA3 (Z) ... 機種→曲番号"));
    EXPECT_EQ(type->itemText(2), QString::fromUtf8("東映システム"));

    const char* const makers[] = { "X2000", "U-Kara", "GIGA", "JOYSOUND", "BeMax'S(東映)",
        "Prologue21", "DAM", "(無割当)" };
    for (int slot = 1; slot <= 8; ++slot) {
        const QComboBox* combo = Slot(dlg, slot);
        ASSERT_EQ(combo->count(), 8);
        for (int item = 0; item < 8; ++item)
            EXPECT_EQ(combo->itemText(item), QString::fromUtf8(makers[item])) << slot << item;
    }
}

// The typed character lands after the existing name, and the changed slots come back at their
// places in the array.
TEST(MltsysDlgTest, OkCopiesNameTypeAndSlotsBack)
{
    CMltsysInfo record = SampleRecord();
    CMltsysDlg dlg(0, record);
    dlg.open();
    dlg.findChild<QComboBox*>("type")->setCurrentIndex(0);
    QLineEdit* name = dlg.findChild<QLineEdit*>("name");
    name->setFocus();
    QTest::keyClicks(name, "2");
    Slot(dlg, 8)->setCurrentIndex(6);
    Slot(dlg, 1)->setCurrentIndex(7);

    // Enter accepts the dialog, which copies the widgets back into the record.
    QTest::keyClick(&dlg, Qt::Key_Return);
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(record.m_nType, 0);
    EXPECT_EQ(record.m_strName, kStoreName + "2");
    EXPECT_EQ(record.m_nSlot, (std::array<int, 8> { 7, 0, 6, 7, 7, 2, 7, 6 }));
}

// Nothing reaches the record before accept, so cancelling after edits leaves it equal to the
// sample.
TEST(MltsysDlgTest, CancelAfterChangesLeavesTheRecord)
{
    CMltsysInfo record = SampleRecord();
    CMltsysDlg dlg(3, record);
    dlg.open();
    dlg.findChild<QComboBox*>("type")->setCurrentIndex(2);
    QTest::keyClicks(dlg.findChild<QLineEdit*>("name"), "x");
    Slot(dlg, 2)->setCurrentIndex(5);

    dlg.findChild<QPushButton*>("cancel")->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(record, SampleRecord());
}

struct OutOfListCase {
    const char* name;
    int type;
    int slot;
};

void PrintTo(const OutOfListCase& row, std::ostream* out)
{
    *out << row.name;
}

class MltsysDlgOutOfList : public ::testing::TestWithParam<OutOfListCase> { };

// Type 3 and slot 8 sit just past their lists of three and eight. The in-range first slot shows
// that valid values are kept next to the -1s.
TEST_P(MltsysDlgOutOfList, ShowsNoSelectionAndComesBackAsMinusOne)
{
    const OutOfListCase& c = GetParam();
    CMltsysInfo record;
    record.m_nType = c.type;
    record.m_nSlot.fill(c.slot);
    record.m_nSlot[0] = 4;
    CMltsysDlg dlg(0, record);
    EXPECT_EQ(dlg.findChild<QComboBox*>("type")->currentIndex(), -1);
    EXPECT_EQ(Slot(dlg, 8)->currentIndex(), -1);

    dlg.accept();
    EXPECT_EQ(record.m_nType, -1);
    EXPECT_EQ(record.m_nSlot, (std::array<int, 8> { 4, -1, -1, -1, -1, -1, -1, -1 }));
}

INSTANTIATE_TEST_SUITE_P(Cases, MltsysDlgOutOfList,
    ::testing::Values(OutOfListCase { "MinusOne", -1, -1 },
        OutOfListCase { "JustPastTheList", 3, 8 }, OutOfListCase { "FarOutside", 99, -5 }),
    [](const auto& row) { return std::string(row.param.name); });

// The name goes into one line of the settings file: text that Shift-JIS
// cannot hold, and line breaks, are refused when typed or pasted.
struct StoreNameCase {
    const char* name;
    const char* inserted; // UTF-8
    std::string expected; // Shift-JIS
};

void PrintTo(const StoreNameCase& row, std::ostream* out)
{
    *out << row.name;
}

class MltsysDlgStoreName : public ::testing::TestWithParam<StoreNameCase> { };

// insert acts like a paste, going through the same check as typing.
TEST_P(MltsysDlgStoreName, KeepsOnlyWhatTheSettingsFileCanHold)
{
    const StoreNameCase& c = GetParam();
    CMltsysInfo record = SampleRecord();
    CMltsysDlg dlg(0, record);
    dlg.open();
    dlg.findChild<QLineEdit*>("name")->insert(QString::fromUtf8(c.inserted));
    dlg.accept();
    EXPECT_EQ(record.m_strName, c.expected);
}

// A character Shift-JIS can hold is encoded on accept. Hangul, a character outside the basic plane
// and either line break make the whole insert be refused, so the name stays as it was.
INSTANTIATE_TEST_SUITE_P(Cases, MltsysDlgStoreName,
    ::testing::Values(StoreNameCase { "ShiftJisTextTaken", "表 b", kStoreName + "\x95\x5C b" },
        StoreNameCase { "HangulRefused", "한", kStoreName },
        StoreNameCase { "CharacterOutsideTheBasicPlaneRefused", "😀", kStoreName },
        StoreNameCase { "LineFeedRefused", "a\nb", kStoreName },
        StoreNameCase { "CarriageReturnRefused", "a\rb", kStoreName }),
    [](const auto& row) { return std::string(row.param.name); });

// A name that is never edited is handed back byte for byte, even bytes that decode to no
// character.
TEST(MltsysDlgTest, NameBytesThatAreNoCharacterSurviveAnUntouchedOk)
{
    CMltsysInfo record = SampleRecord();
    record.m_strName = "A\x80"
                       "B";
    CMltsysDlg dlg(0, record);
    dlg.accept();
    EXPECT_EQ(record.m_strName,
        "A\x80"
        "B");
}

} // namespace
