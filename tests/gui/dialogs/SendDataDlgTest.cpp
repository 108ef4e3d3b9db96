/*
 * Tests the dialog that confirms or takes a code before sending. It covers how m_nMaker picks the
 * maker entry and enables the list, the caption and focus for a handed-in number versus direct
 * entry, and the number field's editing rules. Those rules are upper-casing, a 15-character limit
 * on typing and refusal of text with no Shift-JIS form, with the first accepted keystroke blanking
 * the song fields. A fixture builds a catalogue with one song, so the tests can check that
 * changing the maker reloads that song's number until the user types. EditedSjis is tested last on
 * its own.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "ScreenText.h"
#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueFile.h"
#include "dialogs/SendDataDlg.h"
#include "dialogs/ShiftJisValidator.h"
#include "text/Feedback.h"
#include "text/StringTable.h"

namespace {

// Indexes into the dialog's maker list.
constexpr int kX2000 = 0;
constexpr int kGiga = 2;
constexpr int kJoysound = 3;
constexpr int kDam = 6;

// Shift-JIS song texts: 表 (second byte 0x5C), ソ, 曲, 歌.
const std::string kWork = "\x95\x5C";
const std::string kCategory = "OP";
const std::string kTitle = "\x83\x5C";
const std::string kSinger = "\x89\xCC";

// The widgets a test works with, found by object name.
struct Controls {
    QPushButton* ok;
    QComboBox* maker;
    QLineEdit* number;
    std::vector<QLineEdit*> songFields;
};

Controls ControlsOf(const CSendDataDlg& dlg)
{
    Controls controls { dlg.findChild<QPushButton*>("ok"), dlg.findChild<QComboBox*>("maker"),
        dlg.findChild<QLineEdit*>("number"), {} };
    for (const char* name : { "work", "category", "title", "singer" })
        controls.songFields.push_back(dlg.findChild<QLineEdit*>(name));
    return controls;
}

// True only if all four song fields are empty.
bool SongFieldsBlank(const Controls& controls)
{
    for (const QLineEdit* field : controls.songFields) {
        if (!field->text().isEmpty())
            return false;
    }
    return true;
}

// Turns a Shift-JIS string into the text the dialog is expected to show.
QString Screen(const char* sjis)
{
    return ScreenText::FromSjis(sjis);
}

// ASCII arrives as key presses; other characters as the input method's
// committed text.
void Type(QLineEdit* edit, const QString& text)
{
    // Non-ASCII text is sent as committed input-method text, which the field receives as one
    // insert.
    const bool ascii
        = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) {
        QTest::keyClicks(edit, text);
        return;
    }
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(edit, &event);
}

// The user moves through the drop-down list with the keyboard to item index.
void ChooseMaker(QComboBox* combo, int index)
{
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
    ASSERT_EQ(combo->currentIndex(), index);
}

// --- Opening and OK without a song ---------------------------------------

struct OpeningCase {
    const char* name;
    const char* number;
    int maker;
    const char* caption;
    bool makerEnabled;
    int makerIndex;
    int makerAfterOk;
};

void PrintTo(const OpeningCase& row, std::ostream* out)
{
    *out << row.name;
}

class SendDataDlgOpening : public ::testing::TestWithParam<OpeningCase> { };

// Whatever maker the dialog shows is what accept writes back, and the number handed in returns
// unchanged.
TEST_P(SendDataDlgOpening, ShowsCaptionAndMakerAndReturnsMakerOnOk)
{
    const OpeningCase& c = GetParam();
    SendDialogData data;
    data.m_strNumber = c.number;
    data.m_nMaker = c.maker;
    CSendDataDlg dlg(data);
    const Controls controls = ControlsOf(dlg);

    EXPECT_EQ(dlg.windowTitle(), Screen(c.caption));
    EXPECT_EQ(controls.maker->isEnabled(), c.makerEnabled);
    EXPECT_EQ(controls.maker->currentIndex(), c.makerIndex);
    EXPECT_EQ(controls.number->text(), QString::fromLatin1(c.number));

    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(data.m_nMaker, c.makerAfterOk);
    EXPECT_EQ(data.m_strNumber, c.number);
}

// Plain makers 0–6 are selected with the list disabled. Values the test names give as system
// codes, such as 33 and 22, select their last digit's maker with the list enabled. 18 has no maker
// 8 and selects nothing but keeps the list enabled, while a plain 8 selects nothing and keeps it
// disabled.
INSTANTIATE_TEST_SUITE_P(Cases, SendDataDlgOpening,
    ::testing::Values(OpeningCase { "ConfirmWithMakerDam", "1234", kDam, Text::kSendCaptionConfirm,
                          false, kDam, kDam },
        OpeningCase { "DirectWithMaker", "", kJoysound, Text::kSendCaptionDirect, false, kJoysound,
            kJoysound },
        OpeningCase {
            "DirectWithNothingSelected", "", -1, Text::kSendCaptionDirect, false, -1, -1 },
        OpeningCase { "DirectWithSystemThreeJoysound", "", 33, Text::kSendCaptionDirect, true,
            kJoysound, kJoysound },
        OpeningCase {
            "ConfirmWithSystemTwoGiga", "1234", 22, Text::kSendCaptionConfirm, true, kGiga, kGiga },
        OpeningCase { "SystemMakerBeyondTheListSelectsNothing", "", 18, Text::kSendCaptionDirect,
            true, -1, -1 },
        OpeningCase { "SelectionOutsideTheMakersSelectsNothing", "", 8, Text::kSendCaptionDirect,
            false, -1, -1 }),
    [](const auto& row) { return std::string(row.param.name); });

// The list holds seven makers, without the unassigned entry the system dialog has.
TEST(SendDataDlgTest, MakerListHoldsTheSevenMakers)
{
    SendDialogData data;
    CSendDataDlg dlg(data);
    const QComboBox* maker = ControlsOf(dlg).maker;
    const char* const expected[] = { Text::kMakerX2000, Text::kMakerUKara, Text::kMakerGiga,
        Text::kMakerJoysound, Text::kMakerBemax, Text::kMakerPrologue21, Text::kMakerDam };
    ASSERT_EQ(maker->count(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(maker->itemText(i), Screen(expected[i])) << i;
}

struct FocusCase {
    const char* name;
    const char* number;
    int maker;
    const char* focused; // object name
};

void PrintTo(const FocusCase& row, std::ostream* out)
{
    *out << row.name;
}

class SendDataDlgFocus : public ::testing::TestWithParam<FocusCase> { };

// With a number to send, Enter sends it; with none, what the user types at
// once goes into the number field.
TEST_P(SendDataDlgFocus, OpensWithTheFocusWhereTheUserGoesOn)
{
    SendDialogData data;
    data.m_strNumber = GetParam().number;
    data.m_nMaker = GetParam().maker;
    CSendDataDlg dlg(data);
    dlg.open();
    // Opening must give some widget the focus.
    ASSERT_NE(dlg.focusWidget(), nullptr);
    EXPECT_EQ(dlg.focusWidget()->objectName(), GetParam().focused);
}

INSTANTIATE_TEST_SUITE_P(Cases, SendDataDlgFocus,
    ::testing::Values(FocusCase { "NumberFromTheList", "1234", kDam, "ok" },
        FocusCase { "DirectEntry", "", kX2000, "number" },
        FocusCase { "DirectEntryForAnIntegratedSystem", "", 33, "number" },
        FocusCase { "SystemSongWithoutANumberForItsSlots", "", 22, "number" }),
    [](const auto& row) { return std::string(row.param.name); });

// With no number handed in the focus is on the number field, so typing needs no click first. The
// typed letters are upper-cased before Enter accepts.
TEST(SendDataDlgTest, DirectEntryTakesWhatIsTypedAtOnceAndEnterSendsIt)
{
    SendDialogData data;
    data.m_nMaker = kX2000;
    CSendDataDlg dlg(data);
    dlg.open();
    QTest::keyClicks(dlg.focusWidget(), "kd");
    QTest::keyClick(dlg.focusWidget(), Qt::Key_Return);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(data.m_strNumber, "KD");
}

TEST(SendDataDlgTest, OkHasTheFocusSoEnterSendsAtOnce)
{
    SendDialogData data;
    data.m_strNumber = "1234";
    data.m_nMaker = kDam;
    CSendDataDlg dlg(data);
    dlg.open();
    const Controls controls = ControlsOf(dlg);
    ASSERT_EQ(dlg.focusWidget(), controls.ok);

    // Tab order: OK, Cancel, maker (skipped while disabled), number; the
    // song fields are no tab stops.
    for (QLineEdit* field : controls.songFields)
        EXPECT_FALSE(field->focusPolicy() & Qt::TabFocus);
    // Tab from OK goes to Cancel.
    EXPECT_EQ(controls.ok->nextInFocusChain(), dlg.findChild<QPushButton*>("cancel"));

    QTest::keyClick(dlg.focusWidget(), Qt::Key_Return);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(data.m_strNumber, "1234");
    EXPECT_EQ(data.m_nMaker, kDam);
}

// --- Typing in the number field ---------------------------------------------

struct TypingCase {
    const char* name;
    const char* typed; // UTF-8
    const char* shown; // UTF-8
    bool songFieldsBlank;
};

void PrintTo(const TypingCase& row, std::ostream* out)
{
    *out << row.name;
}

class SendDataDlgTyping : public ::testing::TestWithParam<TypingCase> { };

// Every case starts from a number and filled song fields. Typing anything the field accepts blanks
// those fields, both on screen and in the data after accept, while refused input leaves them
// filled.
TEST_P(SendDataDlgTyping, EditsTheNumber)
{
    const TypingCase& c = GetParam();
    SendDialogData data;
    data.m_strNumber = "12";
    data.m_nMaker = kX2000;
    data.m_strWork = kWork;
    data.m_strCategory = kCategory;
    data.m_strTitle = kTitle;
    data.m_strSinger = kSinger;
    CSendDataDlg dlg(data);
    dlg.open();
    const Controls controls = ControlsOf(dlg);
    ASSERT_FALSE(SongFieldsBlank(controls));

    Type(controls.number, QString::fromUtf8(c.typed));
    EXPECT_EQ(controls.number->text(), QString::fromUtf8(c.shown));
    EXPECT_EQ(SongFieldsBlank(controls), c.songFieldsBlank);

    dlg.accept();
    EXPECT_EQ(data.m_strNumber, ScreenText::ToSjis(QString::fromUtf8(c.shown)));
    EXPECT_EQ(data.m_strWork.empty(), c.songFieldsBlank);
    EXPECT_EQ(data.m_strSinger.empty(), c.songFieldsBlank);
}

// 14 typed after "12" would make 16 characters, so the last one is refused. Full-width letters are
// not upper-cased.
INSTANTIATE_TEST_SUITE_P(Cases, SendDataDlgTyping,
    ::testing::Values(TypingCase { "DigitBlanksTheSongFields", "3", "123", true },
        TypingCase { "LettersBecomeUpperCase", "-ab", "12-AB", true },
        TypingCase { "SixteenthCharacterRefused", "34567890123456", "123456789012345", true },
        TypingCase { "CharacterWithoutShiftJisFormRefused", "한", "12", false },
        TypingCase { "FullWidthLettersStayAsTyped", "ａ", "12ａ", true }),
    [](const auto& row) { return std::string(row.param.name); });

TEST(SendDataDlgTest, DirectEntryOfKdGivesTheFunctionCode)
{
    SendDialogData data;
    data.m_nMaker = kX2000;
    CSendDataDlg dlg(data);
    dlg.open();
    QLineEdit* number = ControlsOf(dlg).number;
    number->setFocus();
    QTest::keyClicks(number, "kd");
    EXPECT_EQ(number->text(), "KD");
    QTest::keyClick(number, Qt::Key_Return);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(data.m_strNumber, "KD");
    EXPECT_EQ(data.m_nMaker, kX2000);
}

// Escape rejects the dialog, and the changes made to the number and the maker never reach the
// data.
TEST(SendDataDlgTest, CancelLeavesTheDataAsItWas)
{
    SendDialogData data;
    data.m_strNumber = "1234";
    data.m_nMaker = 33;
    data.m_strWork = kWork;
    const SendDialogData before = data;
    CSendDataDlg dlg(data);
    dlg.open();
    const Controls controls = ControlsOf(dlg);
    QTest::keyClicks(controls.number, "9");
    ChooseMaker(controls.maker, kDam);

    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(data.m_strNumber, before.m_strNumber);
    EXPECT_EQ(data.m_nMaker, before.m_nMaker);
    EXPECT_EQ(data.m_strWork, before.m_strWork);
}

// The 15-character limit applies only to typing; a longer number handed in is shown and returned
// whole.
TEST(SendDataDlgTest, LongerNumberFromTheCatalogueIsSentWhole)
{
    SendDialogData data;
    data.m_strNumber = "12345678901234567890";
    data.m_nMaker = kDam;
    CSendDataDlg dlg(data);
    EXPECT_EQ(ControlsOf(dlg).number->text(), "12345678901234567890");
    dlg.accept();
    EXPECT_EQ(data.m_strNumber, "12345678901234567890");
}

// Shown whole, a longer number never grows by typing, and once it is typed
// over, the field takes fifteen characters again.
TEST(SendDataDlgTest, TypingNeverTakesTheNumberPastFifteenCharacters)
{
    // Typing at the end of the 20-character number is refused. After one backspace it is 19, still
    // over 15, so both typed digits are refused. Typing over a full selection replaces the text
    // and then stops at 15 characters.
    SendDialogData data;
    data.m_strNumber = "12345678901234567890";
    data.m_nMaker = kDam;
    CSendDataDlg dlg(data);
    dlg.open();
    QLineEdit* number = ControlsOf(dlg).number;
    number->setFocus();
    number->end(false);

    QTest::keyClicks(number, "5");
    EXPECT_EQ(number->text(), "12345678901234567890");
    QTest::keyClick(number, Qt::Key_Backspace);
    QTest::keyClicks(number, "56");
    EXPECT_EQ(number->text(), "1234567890123456789");

    number->selectAll();
    QTest::keyClicks(number, "ABCDEFGHIJKLMNOPQRS");
    EXPECT_EQ(number->text(), "ABCDEFGHIJKLMNO");
}

// A number that is never edited is returned byte for byte, even bytes that decode to no character.
TEST(SendDataDlgTest, NumberBytesThatAreNoCharacterSurviveAnUntouchedOk)
{
    SendDialogData data;
    data.m_strNumber = "12\x80";
    data.m_nMaker = kDam;
    CSendDataDlg dlg(data);
    dlg.accept();
    EXPECT_EQ(data.m_strNumber, "12\x80");
}

// Without a linked song there is nothing to reload, so the handed-in number survives a maker
// change.
TEST(SendDataDlgTest, NumberHandedInWithoutItsSongStaysOnMakerChange)
{
    SendDialogData data;
    data.m_strNumber = "1234";
    data.m_nMaker = 20 + kGiga;
    CSendDataDlg dlg(data);
    dlg.open();
    const Controls controls = ControlsOf(dlg);
    ChooseMaker(controls.maker, kDam);
    EXPECT_EQ(controls.number->text(), "1234");
    dlg.accept();
    EXPECT_EQ(data.m_nMaker, kDam);
    EXPECT_EQ(data.m_strNumber, "1234");
}

// --- A song from a catalogue: the maker list reloads the number -------------

class NoFeedback final : public Feedback {
public:
    // Any message fails the test, so the catalogue must load without complaint.
    void SetStatusText(std::string_view) override { }
    void ShowMessage(std::string_view text) override { ADD_FAILURE() << text; }
};

// One song offered by GIGA (1111) and DAM (2222-33), by no other maker.
class SendDataDlgSong : public ::testing::Test {
protected:
    // One catalogue file is written per maker, and only makers 2 and 6 get a line. Each line holds
    // tab-separated key, work, category, title, singer and number, ending in CRLF.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        for (int maker = 0; maker < CSongData::kMakerCount; ++maker) {
            std::ofstream file(
                CatalogueFilePath(m_dir.path().toStdString(), maker), std::ios::binary);
            if (maker == 2) // GIGA
                file << "key\t" << kWork << "\tOP\t" << kTitle << "\t" << kSinger << "\t1111\r\n";
            if (maker == 6) // DAM
                file << "key\t" << kWork << "\tOP\t" << kTitle << "\t" << kSinger
                     << "\t2222-33\r\n";
        }
        NoFeedback feedback;
        LoadCatalogue(m_dir.path().toStdString(), feedback, m_catalogue);
        // Takes the first occupied slot, which is the only song.
        for (int i = 0; i < m_catalogue.SlotCount() && m_pSong == nullptr; ++i)
            m_pSong = m_catalogue.At(i);
        ASSERT_NE(m_pSong, nullptr);
        // Checks the song carries both makers' numbers before any test relies on them.
        ASSERT_EQ(m_pSong->Number(kGiga), "1111");
        ASSERT_EQ(m_pSong->Number(kDam), "2222-33");
    }

    // As the list fills the dialog for integrated system 2, first slot GIGA.
    SendDialogData FromList() const
    {
        // m_pSong points into m_catalogue, so the data must not outlive the fixture.
        SendDialogData data;
        data.m_pSong = m_pSong;
        data.m_strNumber = "1111";
        data.m_nMaker = 20 + kGiga;
        data.m_strWork = kWork;
        data.m_strCategory = kCategory;
        data.m_strTitle = kTitle;
        data.m_strSinger = kSinger;
        return data;
    }

    // m_pSong points into m_catalogue and is valid only while the fixture lives.
    QTemporaryDir m_dir;
    Catalogue m_catalogue;
    const CSongData* m_pSong = nullptr;
};

// Each maker change loads the song's number for that maker. Maker 0 has none, so the field goes
// empty without breaking the link, and the song fields stay filled.
TEST_F(SendDataDlgSong, ChangingTheMakerReloadsTheSongsNumberEvenWhenEmpty)
{
    SendDialogData data = FromList();
    CSendDataDlg dlg(data);
    dlg.open();
    const Controls controls = ControlsOf(dlg);
    EXPECT_EQ(dlg.windowTitle(), Screen(Text::kSendCaptionConfirm));
    ASSERT_TRUE(controls.maker->isEnabled());
    EXPECT_EQ(controls.maker->currentText(), "GIGA");

    ChooseMaker(controls.maker, kDam);
    EXPECT_EQ(controls.number->text(), "2222-33");
    ChooseMaker(controls.maker, kX2000);
    EXPECT_EQ(controls.number->text(), "");
    // Still linked: the empty number came from the song, not from the user.
    ChooseMaker(controls.maker, kDam);
    EXPECT_EQ(controls.number->text(), "2222-33");
    EXPECT_FALSE(SongFieldsBlank(controls));

    dlg.accept();
    EXPECT_EQ(data.m_nMaker, kDam);
    EXPECT_EQ(data.m_strNumber, "2222-33");
    EXPECT_EQ(data.m_strWork, kWork);
}

// Choosing a maker the song has no number for writes an empty number back on accept.
TEST_F(SendDataDlgSong, MakerWithoutANumberLeavesTheNumberEmptyAtOk)
{
    SendDialogData data = FromList();
    CSendDataDlg dlg(data);
    dlg.open();
    ChooseMaker(ControlsOf(dlg).maker, kJoysound);
    dlg.accept();
    EXPECT_EQ(data.m_nMaker, kJoysound);
    EXPECT_EQ(data.m_strNumber, "");
}

// The keystroke appends to the number and blanks the song fields. From then on the number is the
// user's, so a maker change keeps it and the title comes back empty.
TEST_F(SendDataDlgSong, AfterAKeystrokeTheMakerNoLongerReloadsTheNumber)
{
    SendDialogData data = FromList();
    CSendDataDlg dlg(data);
    dlg.open();
    const Controls controls = ControlsOf(dlg);
    QTest::keyClicks(controls.number, "5");
    EXPECT_TRUE(SongFieldsBlank(controls));

    ChooseMaker(controls.maker, kDam);
    EXPECT_EQ(controls.number->text(), "11115");

    dlg.accept();
    EXPECT_EQ(data.m_nMaker, kDam);
    EXPECT_EQ(data.m_strNumber, "11115");
    EXPECT_EQ(data.m_strTitle, "");
}

// --- Shift-JIS of an edited text --------------------------------------------

struct EditedCase {
    const char* name;
    const char* text; // UTF-8
    std::string original;
    std::string expected;
};

void PrintTo(const EditedCase& row, std::ostream* out)
{
    *out << row.name;
}

class EditedSjisTest : public ::testing::TestWithParam<EditedCase> { };

// When the text is exactly what the original decodes to, the original bytes are returned.
// Otherwise the text is encoded, dropping U+FFFD replacement characters and line breaks.
TEST_P(EditedSjisTest, KeepsUntouchedBytesAndDropsWhatCannotBeStored)
{
    const EditedCase& c = GetParam();
    EXPECT_EQ(EditedSjis(QString::fromUtf8(c.text), c.original), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, EditedSjisTest,
    ::testing::Values(
        EditedCase { "UntouchedTextKeepsBytesThatAreNoCharacter", "a\uFFFD", "a\x80", "a\x80" },
        EditedCase { "EditedTextIsEncoded", "表ソ1", "",
            "\x95\x5C\x83\x5C"
            "1" },
        EditedCase { "EditedTextDropsReplacementAndLineBreaks", "a\uFFFDb\r\nc", "a\x80", "abc" }),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
