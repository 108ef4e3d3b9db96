#include "dialogs/SendDataDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

#include "ScreenText.h"
#include "catalogue/SongData.h"
#include "dialogs/ShiftJisValidator.h"
#include "machine/MachineSelection.h"
#include "text/StringTable.h"

namespace {

// Items 0 to 6 of the maker list are makers 0 to 6.
const char* const kMakerItems[] = {
    Text::kMakerX2000,
    Text::kMakerUKara,
    Text::kMakerGiga,
    Text::kMakerJoysound,
    Text::kMakerBemax,
    Text::kMakerPrologue21,
    Text::kMakerDam,
};

// The number field takes at most this many typed characters.
constexpr int kNumberLimit = 15;

QLineEdit* CreateSongField(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::ClickFocus);
    return edit;
}

} // namespace

CSendDataDlg::CSendDataDlg(SendDialogData& sendData, QWidget* parent)
    : QDialog(parent,
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_data(sendData)
    , m_pSong(sendData.m_pSong)
    , m_strNumber(sendData.m_strNumber)
    , m_nMaker(sendData.m_nMaker)
    , m_strWork(sendData.m_strWork)
    , m_strCategory(sendData.m_strCategory)
    , m_strSinger(sendData.m_strSinger)
    , m_strTitle(sendData.m_strTitle)
{
    CreateControls();
    OnInitDialog();
}

void CSendDataDlg::CreateControls()
{
    setWindowTitle(ScreenText::FromSjis(Text::kSendCaptionConfirm));

    // Created in tab order: the two buttons, the maker, the number.
    m_btnOk = new QPushButton(ScreenText::FromSjis(Text::kSendOk), this);
    m_btnOk->setDefault(true);
    m_btnCancel = new QPushButton(ScreenText::FromSjis(Text::kCancel), this);
    auto* makerLabel = new QLabel(ScreenText::FromSjis(Text::kSendMakerLabel), this);
    m_cbMaker = new QComboBox(this);
    for (const char* item : kMakerItems)
        m_cbMaker->addItem(ScreenText::FromSjis(item));
    auto* numberLabel = new QLabel(ScreenText::FromSjis(Text::kSendNumberLabel), this);
    m_edNumber = new QLineEdit(this);
    m_edNumber->setMaxLength(kNumberLimit);
    m_edNumber->setValidator(
        new ShiftJisValidator(ShiftJisValidator::Letters::UpperCase, m_edNumber));
    m_edWork = CreateSongField(this);
    m_edCategory = CreateSongField(this);
    m_edTitle = CreateSongField(this);
    m_edSinger = CreateSongField(this);
    m_btnOk->setObjectName("ok");
    m_btnCancel->setObjectName("cancel");
    m_cbMaker->setObjectName("maker");
    m_edNumber->setObjectName("number");
    m_edWork->setObjectName("work");
    m_edCategory->setObjectName("category");
    m_edTitle->setObjectName("title");
    m_edSinger->setObjectName("singer");
    setTabOrder(m_btnOk, m_btnCancel);
    setTabOrder(m_btnCancel, m_cbMaker);
    setTabOrder(m_cbMaker, m_edNumber);

    auto* grid = new QGridLayout(this);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    grid->addWidget(makerLabel, 0, 0);
    grid->addWidget(m_cbMaker, 0, 1);
    grid->addWidget(numberLabel, 0, 2, Qt::AlignRight);
    grid->addWidget(m_edNumber, 0, 3);
    grid->addWidget(m_edWork, 1, 0, 1, 3);
    grid->addWidget(m_edCategory, 1, 3);
    grid->addWidget(m_edTitle, 2, 0, 1, 4);
    grid->addWidget(m_edSinger, 3, 0, 1, 4);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnOk);
    buttons->addWidget(m_btnCancel);
    buttons->addStretch();
    grid->addLayout(buttons, 4, 0, 1, 4);
    grid->setRowMinimumHeight(4, m_btnOk->sizeHint().height() + grid->verticalSpacing());
    m_edNumber->setMinimumWidth(m_edNumber->fontMetrics().horizontalAdvance(QString(12, u'0')));

    connect(m_btnOk, &QPushButton::clicked, this, &CSendDataDlg::accept);
    connect(m_btnCancel, &QPushButton::clicked, this, &CSendDataDlg::reject);
    // Both signals come from the user only: selections and texts that the
    // dialog sets itself never count as a change of maker or an edit.
    connect(m_cbMaker, &QComboBox::activated, this, &CSendDataDlg::OnSelChangeMaker);
    connect(m_edNumber, &QLineEdit::textEdited, this, &CSendDataDlg::OnChangeNumber);
}

void CSendDataDlg::UpdateData(bool save)
{
    if (save) {
        m_nMaker = m_cbMaker->currentIndex();
        m_strNumber = EditedSjis(m_edNumber->text(), m_strNumber);
        return;
    }
    // A machine selection of an integrated system (10 or more) or nothing
    // selected (-1) is no item of the list.
    m_cbMaker->setCurrentIndex(m_nMaker >= 0 && m_nMaker < m_cbMaker->count() ? m_nMaker : -1);
    ShowNumber();
    m_edWork->setText(ScreenText::FromSjis(m_strWork));
    m_edCategory->setText(ScreenText::FromSjis(m_strCategory));
    m_edTitle->setText(ScreenText::FromSjis(m_strTitle));
    m_edSinger->setText(ScreenText::FromSjis(m_strSinger));
}

void CSendDataDlg::ShowNumber()
{
    const QString number = ScreenText::FromSjis(m_strNumber);
    FitNumberLimit(int(number.size()));
    m_edNumber->setText(number);
}

void CSendDataDlg::FitNumberLimit(int length)
{
    // The limit holds for typing; a longer number from the catalogue is shown
    // and sent whole rather than cut. Typing never makes such a number
    // longer, and what is typed once it is shorter never goes past the limit.
    m_edNumber->setMaxLength(std::max(kNumberLimit, length));
}

void CSendDataDlg::OnInitDialog()
{
    UpdateData(false);
    if (!m_strNumber.empty())
        m_bLinked = true;
    else
        setWindowTitle(ScreenText::FromSjis(Text::kSendCaptionDirect));

    const MachineSelection machine(m_nMaker);
    if (!machine.IsSystem()) {
        // A single maker (or none) is fixed by the machine selection.
        m_cbMaker->setEnabled(false);
    } else {
        // An integrated system: the user may address another of its makers.
        m_cbMaker->setEnabled(true);
        m_nMaker = machine.Maker();
        m_cbMaker->setCurrentIndex(m_nMaker < m_cbMaker->count() ? m_nMaker : -1);
    }
    // From the list, Enter sends the number shown at once. With nothing to
    // send yet, what the user types right away goes into the number.
    if (m_strNumber.empty())
        m_edNumber->setFocus();
    else
        m_btnOk->setFocus();
}

void CSendDataDlg::OnSelChangeMaker()
{
    // A number handed in without its song has nothing to be reloaded from.
    if (!m_bLinked || m_pSong == nullptr)
        return;
    UpdateData(true);
    m_strNumber = std::string(m_pSong->Number(m_nMaker));
    ShowNumber();
}

void CSendDataDlg::OnChangeNumber()
{
    FitNumberLimit(int(m_edNumber->text().size()));
    // The typed number no longer belongs to the song shown.
    m_bLinked = false;
    m_strWork.clear();
    m_strCategory.clear();
    m_strTitle.clear();
    m_strSinger.clear();
    m_edWork->clear();
    m_edCategory->clear();
    m_edTitle->clear();
    m_edSinger->clear();
}

void CSendDataDlg::accept()
{
    UpdateData(true);
    m_data.m_strNumber = m_strNumber;
    m_data.m_nMaker = m_nMaker;
    m_data.m_strWork = m_strWork;
    m_data.m_strCategory = m_strCategory;
    m_data.m_strTitle = m_strTitle;
    m_data.m_strSinger = m_strSinger;
    QDialog::accept();
}
