#include "songlist/KavixView.h"

#include <QHeaderView>
#include <QScrollBar>

#include <array>
#include <string>

#include "CatalogueLoader.h"
#include "ScreenText.h"
#include "catalogue/ShownSongs.h"
#include "document/CommandIds.h"
#include "document/Feedback.h"
#include "settings/SettingsKeys.h"
#include "songlist/FindDlg.h"
#include "text/StringTable.h"

namespace {

constexpr std::array<const char*, 4> kColumnTitles { Text::kColumnWork, Text::kColumnCategory,
    Text::kColumnTitle, Text::kColumnSinger };

} // namespace

CKavixView::CKavixView(CKavixDoc& doc, QWidget* parent)
    : CListViewEx(parent)
    , m_doc(doc)
    , m_model(doc.m_songs)
{
    setModel(&m_model);
    connect(this, &CListViewEx::rowsChosen, this, &CKavixView::OnChooseSong);
}

CKavixView::~CKavixView()
{
    // The bar belongs to the main window as a window but searches this view.
    delete m_findDlg.data();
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
    for (int c = 0; c < int(kColumnTitles.size()); ++c) {
        Header()->resizeSection(c,
            m_doc.Settings().GetInt(Settings::kGlobal,
                Settings::Numbered(Settings::kColumnWidth, c + 1),
                Settings::kDefaultColumnWidths[c]));
    }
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
    }

    const int firstSelected = FirstSelectedRow();
    const int remembered = firstSelected < 0 ? 0 : m_model.CatalogueIndex(firstSelected);

    // The walk shows its progress and clears the status line at its end.
    ShownRowsResult shown = ShownRows(m_doc.m_songs, makers, remembered, m_doc.GetFeedback());
    m_model.SetRows(std::move(shown.rows));
    verticalScrollBar()->setValue(0);
    updateGeometries();

    EnsureRowVisible(ScrollRow(RowsPerPage(), shown.targetRow, RowCount()));
    SetRowSelected(shown.targetRow, true);
    SetFocusedRow(shown.targetRow);
}

int CKavixView::ColumnWidth(int column) const
{
    return column >= 0 && column < Header()->count() ? Header()->sectionSize(column) : 0;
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
    default:
        return false;
    }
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

std::string_view CKavixView::CellText(int row, int column) const
{
    return m_model.CellText(row, column);
}
