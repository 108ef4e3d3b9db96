#pragma once

#include <QPointer>

#include <memory>
#include <optional>

#include "document/KavixDoc.h"
#include "songlist/ListViewEx.h"
#include "songlist/SongListModel.h"

class CFindDlg;
class CatalogueLoader;
class FilterBar;
class SongFilter;

// The song list: one row for each song that the selected machine can play,
// with its work title, category, song title, singer and the number that
// would be sent. Enter or a double click sends the selected songs; Ctrl+F
// opens the search bar; the filter field (Ctrl+L) narrows the rows to those
// that match what is typed.
class CKavixView final : public CListViewEx, public SongListView {
    Q_OBJECT

public:
    explicit CKavixView(CKavixDoc& doc, QWidget* parent = nullptr);
    ~CKavixView() override;

    // Rebuilds the rows for the document's machine selection. The first
    // filling loads the catalogue (unless StartLoading has) and makes the
    // columns. The selection stays on the same song if it is still shown,
    // else moves to the next shown song in catalogue order, about in the
    // middle of the page. Does nothing while the catalogue is loading.
    void FillList() override;
    // Reads the catalogue on a worker thread while the window goes on
    // painting and the status line shows the progress; once it is there the
    // list is filled, with the machine selection as it then stands, and
    // catalogueLoaded() follows. Until then the search and the change of
    // maker do nothing.
    void StartLoading();
    bool IsLoading() const { return m_bLoading; }
    // Nothing more of the load reaches the window (the program is ending),
    // and the load is cut short; its worker, which then ends within
    // moments, is waited for when the view goes.
    void StopLoading();
    int ColumnWidth(int column) const override;
    bool NumberColumnShown() const override;
    // Handles the change of maker, the search, the filter field and the
    // number column; false for other commands.
    bool OnCommand(int id);
    // The check mark of a menu item of the view's, or nullopt for another.
    std::optional<bool> IsChecked(int id) const;

    void OnChangeMaker();
    void OnChooseSong();
    void OnFind();

    std::string_view CellText(int row, int column) const override;
    CKavixDoc& Document() const { return m_doc; }
    const SongListModel& Model() const { return m_model; }
    // The search bar, null until the first Ctrl+F.
    CFindDlg* FindBar() const;
    // The filter field, for the main window's tool bar.
    FilterBar* FilterField() const;
    SongFilter& Filter() const { return *m_pFilter; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

signals:
    void catalogueLoaded();

private:
    Q_DISABLE_COPY_MOVE(CKavixView)

    void MakeColumns();
    void SetNumberColumnShown(bool shown);
    // The rows the filter keeps, on the song that had the focus if it is
    // still shown, else on the first row.
    void ShowFilteredRows(const std::vector<std::int32_t>& rows);
    // The status text when a filter keeps nothing, cleared when it keeps
    // something again.
    void ShowFilterStatus();

    CKavixDoc& m_doc;
    SongListModel m_model;
    QPointer<CFindDlg> m_findDlg;
    SongFilter* m_pFilter;
    QPointer<FilterBar> m_pFilterBar;
    std::unique_ptr<CatalogueLoader> m_pLoader;
    bool m_bLoading = false;
    bool m_bColumnsMade = false;
    bool m_bNoMatchShown = false;
    // The number column's width while it is hidden.
    int m_nHiddenNumberWidth = -1;
};
