/*
 * Exercises CListViewEx over a six-row, three-column QStandardItemModel whose cells carry raw
 * bytes in SjisTextRole. SetUp fixes the column widths at 90, 40 and 50 pixels in a 320-pixel
 * window, so the columns end at x = 180. The area to their right is where the full-width selection
 * band is checked. Render paints only the viewport into an image, so pixels are tested in viewport
 * coordinates. The other tests drive keys and mouse clicks and read SelectedRows and FocusedRow.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

#include <memory>
#include <string>

#include "songlist/ListViewEx.h"

namespace {

// Shift-JIS: a long work title of double-byte characters (アニメソングの大全集).
const char kLongWork[] = "\x83\x41\x83\x6A\x83\x81\x83\x5C\x83\x93\x83\x4F\x82\xCC\x91\xE5\x91"
                         "\x53\x8F\x57";

class ListViewExTest : public testing::Test {
protected:
    void SetUp() override
    {
        model.setColumnCount(3);
        model.setHorizontalHeaderLabels({ "Work", "Kind", "No." });
        // Only column 2's header asks for right alignment; AlignmentOnlyForWholeTexts checks how
        // its cells follow it.
        model.setHeaderData(
            2, Qt::Horizontal, int(Qt::AlignRight | Qt::AlignVCenter), Qt::TextAlignmentRole);
        for (int row = 0; row < 6; ++row) {
            QList<QStandardItem*> items;
            // Row 1 gets the long work title and a twelve-digit number too wide for 50 pixels, and
            // row 2 gets an empty kind cell; the other rows hold short texts.
            const QByteArray cells[3] = { row == 1 ? QByteArray(kLongWork) : "Work",
                row == 2 ? QByteArray() : "OP", row == 1 ? "123456789012" : "7" };
            for (const QByteArray& cell : cells) {
                auto* item = new QStandardItem;
                // Text goes in as bytes under SjisTextRole, the role the view reads.
                item->setData(cell, CListViewEx::SjisTextRole);
                items << item;
            }
            model.appendRow(items);
        }
        view = std::make_unique<CListViewEx>();
        // The model is declared before the view, so the view is destroyed first and never outlives
        // its model.
        view->setModel(&model);
        view->Header()->resizeSection(0, 90);
        view->Header()->resizeSection(1, 40);
        view->Header()->resizeSection(2, 50);
        view->resize(320, 200);
        view->show();
        view->activateWindow();
        view->setFocus();
        QApplication::processEvents();
    }

    QImage Render() const
    {
        QImage image(view->viewport()->size(), QImage::Format_RGB32);
        // With a black background, any pixel the viewport leaves unpainted stays black and fails
        // both the Highlight and the Base comparisons.
        image.fill(Qt::black);
        view->viewport()->render(&image);
        return image;
    }

    // The middle of a row in viewport coordinates, valid while unscrolled; for example, 20-pixel
    // rows put row 2 at 40 + 10 = 50.
    int RowMiddle(int row) const { return row * view->RowHeight() + view->RowHeight() / 2; }

    void SelectAndFocus(int row)
    {
        view->SetRowSelected(row, true);
        view->SetFocusedRow(row);
    }

    QColor Highlight() const { return view->palette().color(QPalette::Highlight); }
    QColor Base() const { return view->palette().color(QPalette::Base); }

    QStandardItemModel model;
    std::unique_ptr<CListViewEx> view;
};

TEST_F(ListViewExTest, SelectedRowBandReachesRightEdgeOfWindow)
{
    ASSERT_TRUE(view->hasFocus());
    SelectAndFocus(2);
    const QImage image = Render();
    const int right = image.width() - 2; // inside the focus rectangle
    // Past the last column (180 pixels) out to the edge, and in the blank
    // second cell of row 2.
    EXPECT_EQ(image.pixelColor(right, RowMiddle(2)), Highlight());
    EXPECT_EQ(image.pixelColor(110, RowMiddle(2)), Highlight());
    // The rows above and below keep the base colour out to the edge.
    EXPECT_EQ(image.pixelColor(right, RowMiddle(1)), Base());
    EXPECT_EQ(image.pixelColor(right, RowMiddle(3)), Base());

    image.save(QDir::temp().filePath("kavix-list-band.png"));
}

TEST_F(ListViewExTest, FocusRectangleSurroundsBand)
{
    SelectAndFocus(2);
    const QImage image = Render();
    // The top edge of row 2, where the focus rectangle's upper side runs; its dotted line leaves
    // more than a quarter of that scanline off the highlight colour.
    const int top = 2 * view->RowHeight();
    int dotted = 0;
    for (int x = 0; x < image.width(); ++x)
        dotted += image.pixelColor(x, top) != Highlight();
    EXPECT_GT(dotted, image.width() / 4);
    EXPECT_NE(image.pixelColor(image.width() - 1, RowMiddle(2)), Highlight())
        << "the right side of the frame is at the window's edge";
}

TEST_F(ListViewExTest, SelectedRowsLookUnselectedWithoutFocus)
{
    SelectAndFocus(2);
    // Losing focus changes only the painting; the selection model still holds row 2.
    view->clearFocus();
    QApplication::processEvents();
    ASSERT_FALSE(view->hasFocus());
    const QImage image = Render();
    EXPECT_EQ(image.pixelColor(image.width() - 1, RowMiddle(2)), Base());
    EXPECT_EQ(image.pixelColor(image.width() - 3, 2 * view->RowHeight()), Base());
    EXPECT_EQ(view->SelectedRows(), std::vector<int> { 2 });
}

TEST_F(ListViewExTest, BandEndsAtLastColumnWhenColumnsAreWiderThanWindow)
{
    // The columns now total 90 + 40 + 400 = 530 pixels, more than the 320-pixel window, so the
    // band fills to the edge and there is a horizontal scroll range.
    view->Header()->resizeSection(2, 400);
    SelectAndFocus(0);
    const QImage image = Render();
    EXPECT_EQ(image.pixelColor(image.width() - 1, RowMiddle(0)), Highlight());
    EXPECT_GT(view->horizontalScrollBar()->maximum(), 0);
}

// The first x of a pixel of text colour in a cell of a row.
int FirstInk(const QImage& image, int left, int right, int y, const QColor& background)
{
    // Scans left to right and checks seven pixels around y at each x, so a glyph whose strokes
    // miss the middle scanline is still found; -1 means no ink.
    for (int x = left; x < right; ++x) {
        for (int dy = -3; dy <= 3; ++dy) {
            if (image.pixelColor(x, y + dy) != background)
                return x;
        }
    }
    return -1;
}

TEST_F(ListViewExTest, AlignmentOnlyForWholeTexts)
{
    const QImage image = Render();
    // Column 2 (130 to 180) is right-aligned: "7" fits and keeps it,
    // "123456789012" is shortened and starts at the left inset.
    const int whole = FirstInk(image, 130, 180, RowMiddle(0), Base());
    const int shortened = FirstInk(image, 130, 180, RowMiddle(1), Base());
    EXPECT_GT(whole, 160);
    EXPECT_GE(shortened, 136);
    EXPECT_LT(shortened, 140);
}

TEST_F(ListViewExTest, EnterAndDoubleClickChoose)
{
    QSignalSpy chosen(view.get(), &CListViewEx::rowsChosen);
    QTest::keyClick(view.get(), Qt::Key_Return);
    QTest::keyClick(view.get(), Qt::Key_Enter, Qt::KeypadModifier);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, QPoint(20, RowMiddle(3)));
    // Return, keypad Enter and the double-click each emit rowsChosen once; the double-click also
    // selects row 3.
    EXPECT_EQ(chosen.count(), 3);
    EXPECT_EQ(view->SelectedRows(), std::vector<int> { 3 });
}

TEST_F(ListViewExTest, ShiftDownExtendsSelectionInRowOrder)
{
    SelectAndFocus(4);
    // From row 4, two Shift+Up presses extend the selection to rows 3 and 2; SelectedRows comes
    // back in ascending order and the focus ends on row 2.
    QTest::keyClick(view.get(), Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(view.get(), Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(view->SelectedRows(), (std::vector<int> { 2, 3, 4 }));
    EXPECT_EQ(view->FocusedRow(), 2);
}

TEST_F(ListViewExTest, ClickRightOfColumnsSelectsRow)
{
    // x = 300 is past the last column, which ends at 180, yet the click still selects row 4; with
    // Ctrl, a click adds row 1 without dropping row 4.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(300, RowMiddle(4)));
    EXPECT_EQ(view->SelectedRows(), std::vector<int> { 4 });
    QTest::mouseClick(
        view->viewport(), Qt::LeftButton, Qt::ControlModifier, QPoint(10, RowMiddle(1)));
    EXPECT_EQ(view->SelectedRows(), (std::vector<int> { 1, 4 }));
}

TEST_F(ListViewExTest, EnsureRowVisibleScrollsAsLittleAsNeeded)
{
    // The height is the header plus exactly three rows plus the frame, so a page is three rows.
    view->resize(320, view->Header()->sizeHint().height() + 3 * view->RowHeight() + 4);
    QApplication::processEvents();
    ASSERT_EQ(view->RowsPerPage(), 3);
    // Row 4 is below the page, so the view scrolls just until it is the bottom row, leaving row 2
    // at the top. Row 3 is then visible, so nothing moves. Row 0 is above, so the view scrolls
    // back to the top. The point (5, 1) reads the top visible row.
    view->EnsureRowVisible(4);
    EXPECT_EQ(view->indexAt(QPoint(5, 1)).row(), 2);
    view->EnsureRowVisible(3);
    EXPECT_EQ(view->indexAt(QPoint(5, 1)).row(), 2);
    view->EnsureRowVisible(0);
    EXPECT_EQ(view->indexAt(QPoint(5, 1)).row(), 0);
}

TEST_F(ListViewExTest, TypingMovesToRowStartingWithTypedText)
{
    // Only row 4's first column starts with "Zebra", and the other first cells start with W;
    // typing lower-case "ze" moves the focus and a single selection there.
    model.item(4, 0)->setData(QByteArray("Zebra"), CListViewEx::SjisTextRole);
    SelectAndFocus(0);
    QTest::keyClicks(view.get(), "ze");
    EXPECT_EQ(view->FocusedRow(), 4);
    EXPECT_EQ(view->SelectedRows(), std::vector<int> { 4 });
}

TEST_F(ListViewExTest, ShiftClickAfterScrollingSelectsFromRowAbovePage)
{
    view->resize(320, view->Header()->sizeHint().height() + 3 * view->RowHeight() + 4);
    QApplication::processEvents();
    // The plain click makes row 1 the anchor. Scrolling to row 5 shows rows 3 to 5, so the
    // shift-click on the second visible row hits row 4 and selects from the off-page anchor down
    // to it.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(10, RowMiddle(1)));
    view->EnsureRowVisible(5);
    ASSERT_EQ(view->indexAt(QPoint(5, 1)).row(), 3);
    QTest::mouseClick(
        view->viewport(), Qt::LeftButton, Qt::ShiftModifier, QPoint(10, RowMiddle(1)));
    EXPECT_EQ(view->SelectedRows(), (std::vector<int> { 1, 2, 3, 4 }));
    EXPECT_EQ(view->FocusedRow(), 4);
}

} // namespace
