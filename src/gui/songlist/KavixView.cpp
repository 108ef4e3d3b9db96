#include "songlist/KavixView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>
#include <array>
#include <string>

#include "CatalogueLoader.h"
#include "ScreenText.h"
#include "catalogue/ShownSongs.h"
#include "document/CommandIds.h"
#include "settings/SettingsKeys.h"
#include "songlist/FilterBar.h"
#include "songlist/FindDlg.h"
#include "songlist/SongFilter.h"
#include "text/Feedback.h"
#include "text/StringTable.h"

namespace {

constexpr std::array<const char*, Settings::kColumnCount> kColumnTitles { Text::kColumnWork,
    Text::kColumnCategory, Text::kColumnTitle, Text::kColumnSinger, Text::kColumnNumber };
constexpr int kNumberColumn = 4;

// The first of rows (ascending catalogue indexes) whose index is not below
// index, or -1.
int FirstRowFrom(const std::vector<std::int32_t>& rows, int index)
{
    const auto found = std::lower_bound(rows.begin(), rows.end(), index);
    return found == rows.end() ? -1 : int(found - rows.begin());
}

} // namespace

CKavixView::CKavixView(CKavixDoc& doc, QWidget* parent)
    : CListViewEx(parent)
    , m_doc(doc)
    , m_model(doc.m_songs)
    , m_pFilter(new SongFilter(this))
    , m_pFilterBar(new FilterBar(this))
{
    setModel(&m_model);
    connect(this, &CListViewEx::rowsChosen, this, &CKavixView::OnChooseSong);
    // The number sent for a row is the one the send dialog would be filled
    // with.
    m_model.SetNumberOf([this](const CSongData& song) {
        return song.Number(SendingMaker(song, m_doc.m_nMaker, m_doc.m_mltsys));
    });

    m_pFilterBar->hide(); // until the main window puts it into its tool bar
    connect(m_pFilter, &SongFilter::indexReady, m_pFilterBar, &FilterBar::SetReady);
    connect(m_pFilter, &SongFilter::filtered, this, &CKavixView::ShowFilteredRows);
    connect(m_pFilterBar, &QLineEdit::textChanged, this, [this](const QString& text) {
        const bool wasActive = m_pFilter->IsActive();
        m_pFilter->SetQuery(text);
        // Off at once; on, the rows follow from the worker.
        if (wasActive && !m_pFilter->IsActive())
            ShowFilteredRows(m_pFilter->AllRows());
    });
    connect(m_pFilterBar, &FilterBar::leaveToList, this, [this] {
        setFocus(Qt::OtherFocusReason);
        if (FocusedRow() < 0 && RowCount() > 0) {
            SetRowSelected(0, true);
            SetFocusedRow(0);
        }
    });
}

CKavixView::~CKavixView()
{
    // The bar belongs to the main window as a window but searches this view;
    // the filter field sits in the main window's tool bar.
    delete m_findDlg.data();
    delete m_pFilterBar.data();
    if (m_doc.m_pSongView == this)
        m_doc.m_pSongView = nullptr;
    m_pLoader.reset();
}

void CKavixView::MakeColumns()
{
    QStringList titles;
    for (const char* title : kColumnTitles)
        titles << ScreenText::FromSjis(title);
    m_model.SetColumns(titles);
    ProfileFile& settings = m_doc.Settings();
    for (int c = 0; c < int(kColumnTitles.size()); ++c) {
        Header()->resizeSection(c,
            settings.GetInt(Settings::kGlobal, Settings::Numbered(Settings::kColumnWidth, c + 1),
                Settings::kDefaultColumnWidths[c]));
    }
    SetNumberColumnShown(settings.GetInt(Settings::kGlobal, Settings::kShowNumberColumn,
                             Settings::kDefaultShowNumberColumn)
        != 0);
}

void CKavixView::StartLoading()
{
    if (m_bLoading || m_bColumnsMade)
        return;
    m_bLoading = true;
    m_pLoader = std::make_unique<CatalogueLoader>(m_doc.GetFeedback());
    m_pLoader->Start(m_doc.m_strDataDir, [this](Catalogue&& songs) {
        m_bLoading = false;
        m_doc.TakeCatalogue(std::move(songs));
        FillList();
        emit catalogueLoaded();
    });
}

void CKavixView::StopLoading()
{
    if (m_pLoader)
        m_pLoader->Stop();
}

void CKavixView::FillList()
{
    // The end of the load fills the list.
    if (m_bLoading)
        return;
    SetWholeRowSelect(true);
    const MakerSet makers = MakersOfSelection(m_doc.m_nMaker, m_doc.m_mltsys);

    if (!m_bColumnsMade) {
        m_doc.LoadCatalogue();
        MakeColumns();
        m_bColumnsMade = true;
        // From now on the document's save asks this view for its widths.
        m_doc.m_pSongView = this;
        // The filter's index is made beside the window, which goes on.
        m_pFilter->BuildIndex(m_doc.m_songs);
    }

    const int firstSelected = FirstSelectedRow();
    const int remembered = firstSelected < 0 ? 0 : m_model.CatalogueIndex(firstSelected);

    // The walk shows its progress and clears the status line at its end.
    ShownRowsResult shown = ShownRows(m_doc.m_songs, makers, remembered, m_doc.GetFeedback());
    // While a filter is on, the new machine's rows are filtered by it, and
    // the selection moves as among all rows.
    m_pFilter->SetRows(shown.rows, makers);
    if (m_pFilter->IsActive()) {
        shown.rows = m_pFilter->FilterNow();
        shown.targetRow = FirstRowFrom(shown.rows, remembered);
    }
    m_model.SetRows(std::move(shown.rows));
    verticalScrollBar()->setValue(0);
    updateGeometries();

    EnsureRowVisible(ScrollRow(RowsPerPage(), shown.targetRow, RowCount()));
    SetRowSelected(shown.targetRow, true);
    SetFocusedRow(shown.targetRow);
    ShowFilterStatus();
}

void CKavixView::ShowFilteredRows(const std::vector<std::int32_t>& rows)
{
    const int focused = FocusedRow();
    const int focusedIndex = m_model.CatalogueIndex(focused);
    const int focusedOnPage = focused - verticalScrollBar()->value();
    std::vector<int> selected;
    for (const int row : SelectedRows())
        selected.push_back(m_model.CatalogueIndex(row));

    m_model.SetRows(rows);
    verticalScrollBar()->setValue(0);
    updateGeometries();

    // The focused song keeps its place on the page if it is still shown.
    int target = focusedIndex >= 0 ? FirstRowFrom(rows, focusedIndex) : -1;
    if (target >= 0 && rows[std::size_t(target)] == focusedIndex) {
        verticalScrollBar()->setValue(target - focusedOnPage);
        EnsureRowVisible(target);
    } else {
        target = rows.empty() ? -1 : 0;
    }
    bool anySelected = false;
    for (const int index : selected) {
        const int row = FirstRowFrom(rows, index);
        if (row >= 0 && rows[std::size_t(row)] == index) {
            SetRowSelected(row, true);
            anySelected = true;
        }
    }
    if (!anySelected)
        SetRowSelected(target, true);
    SetFocusedRow(target);
    ShowFilterStatus();
}

void CKavixView::ShowFilterStatus()
{
    if (m_pFilter->IsActive() && RowCount() == 0) {
        m_doc.GetFeedback().SetStatusText(Text::kStatusNoMatch);
        m_bNoMatchShown = true;
    } else if (m_bNoMatchShown) {
        m_doc.GetFeedback().SetStatusText(Text::kStatusIdle);
        m_bNoMatchShown = false;
    }
}

int CKavixView::ColumnWidth(int column) const
{
    if (column == kNumberColumn && !NumberColumnShown())
        return m_nHiddenNumberWidth;
    return column >= 0 && column < Header()->count() ? Header()->sectionSize(column) : 0;
}

bool CKavixView::NumberColumnShown() const
{
    return m_nHiddenNumberWidth < 0;
}

void CKavixView::SetNumberColumnShown(bool shown)
{
    if (shown == NumberColumnShown() || Header()->count() <= kNumberColumn)
        return;
    if (shown) {
        Header()->setSectionHidden(kNumberColumn, false);
        Header()->resizeSection(kNumberColumn, m_nHiddenNumberWidth);
        m_nHiddenNumberWidth = -1;
    } else {
        m_nHiddenNumberWidth = Header()->sectionSize(kNumberColumn);
        Header()->setSectionHidden(kNumberColumn, true);
    }
    viewport()->update();
}

bool CKavixView::OnCommand(int id)
{
    // Both need the catalogue; the main window shows them disabled.
    if (m_bLoading && (id == Cmd::ChangeMaker || id == Cmd::Find))
        return true;
    switch (id) {
    case Cmd::ChangeMaker:
        OnChangeMaker();
        return true;
    case Cmd::Find:
        OnFind();
        return true;
    case Cmd::Filter:
        m_pFilterBar->Activate();
        return true;
    case Cmd::NumberColumn:
        SetNumberColumnShown(!NumberColumnShown());
        return true;
    default:
        return false;
    }
}

std::optional<bool> CKavixView::IsChecked(int id) const
{
    if (id == Cmd::NumberColumn)
        return NumberColumnShown();
    return std::nullopt;
}

void CKavixView::keyPressEvent(QKeyEvent* event)
{
    // Escape in the list, too, turns the filter off.
    if (event->key() == Qt::Key_Escape && !m_pFilterBar->text().isEmpty()) {
        m_pFilterBar->clear();
        return;
    }
    CListViewEx::keyPressEvent(event);
}

void CKavixView::OnChangeMaker()
{
    FillList();
}

void CKavixView::OnChooseSong()
{
    const std::vector<int> rows = SelectedRows();
    if (rows.empty())
        return;
    std::vector<int> indexes;
    indexes.reserve(rows.size());
    for (const int row : rows)
        indexes.push_back(m_model.CatalogueIndex(row));
    m_doc.ChooseSongs(indexes);
}

void CKavixView::OnFind()
{
    if (!m_findDlg)
        m_findDlg = new CFindDlg(*this, window());
    m_findDlg->Open();
}

CFindDlg* CKavixView::FindBar() const
{
    return m_findDlg.data();
}

FilterBar* CKavixView::FilterField() const
{
    return m_pFilterBar.data();
}

std::string_view CKavixView::CellText(int row, int column) const
{
    return m_model.CellText(row, column);
}
