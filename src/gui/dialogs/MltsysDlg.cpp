/*
 * A modal dialog that edits one CMltsysInfo record: its name, its type and what each of eight
 * slots holds. The constructor copies the record's fields into members, builds the widgets, and
 * then UpdateData(false) fills the widgets from those members. On OK, accept reads the widgets
 * back into the members with UpdateData(true) and copies them into the record. Cancel leaves the
 * record untouched. Each combo's current index is stored as the number itself, so the item order
 * of each list fixes what each stored number means.
 */
#include "dialogs/MltsysDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>

#include "ScreenText.h"
#include "dialogs/ShiftJisValidator.h"
#include "text/StringTable.h"

namespace {

// The position of each item is the type number stored in m_nType, so this order has to stay as it
// is.
const char* const kTypeItems[] = { Text::kTypeAlisa3A, Text::kTypeAlisa3Z, Text::kTypeToei };

// Items 0 to 6 are makers 0 to 6, item 7 an empty slot.
const char* const kSlotItems[] = {
    Text::kMakerX2000,
    Text::kMakerUKara,
    Text::kMakerGiga,
    Text::kMakerJoysound,
    Text::kSlotBemax,
    Text::kMakerPrologue21,
    Text::kMakerDam,
    Text::kSlotUnassigned,
};

// There is one label per slot, in slot order; the layout loop indexes this table and m_cbSlot with
// the same slot number.
const char* const kSlotLabels[] = {
    Text::kMltsysSlotLabel1,
    Text::kMltsysSlotLabel2,
    Text::kMltsysSlotLabel3,
    Text::kMltsysSlotLabel4,
    Text::kMltsysSlotLabel5,
    Text::kMltsysSlotLabel6,
    Text::kMltsysSlotLabel7,
    Text::kMltsysSlotLabel8,
};

// The parent takes ownership of the combo, so callers never delete it; items are Shift-JIS text
// converted for display.
QComboBox* CreateList(const char* const* items, int count, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    for (int i = 0; i < count; ++i)
        combo->addItem(ScreenText::FromSjis(items[i]));
    return combo;
}

QLabel* CreateLabel(const char* text, QWidget* parent)
{
    auto* label = new QLabel(ScreenText::FromSjis(text), parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// A value from the settings file that is no item of the list (a hand-edited
// file) shows as no selection.
void Select(QComboBox* combo, int index)
{
    // Index -1 clears the selection, so type 5 in the three-item type list shows blank; saving
    // without a new choice then stores -1.
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

} // namespace

// The members start as copies of the record, so a cancelled dialog changes nothing; CreateControls
// must run before OnInitDialog, which fills the widgets.
CMltsysDlg::CMltsysDlg(int nSystem, CMltsysInfo& record, QWidget* parent)
    : QDialog(parent,
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_record(record)
    , m_strName(record.m_strName)
    , m_nType(record.m_nType)
    , m_nSlot(record.m_nSlot)
    , m_nSystem(nSystem)
{
    CreateControls();
    OnInitDialog();
}

void CMltsysDlg::CreateControls()
{
    // OnInitDialog later replaces this with the numbered caption.
    setWindowTitle(ScreenText::FromSjis(Text::kMltsysTemplateCaption));

    // Created in tab order: the buttons, the type, the name, slots 1 to 8.
    m_btnOk = new QPushButton(ScreenText::FromSjis(Text::kOk), this);
    m_btnOk->setDefault(true);
    m_btnCancel = new QPushButton(ScreenText::FromSjis(Text::kCancel), this);
    QLabel* typeLabel = CreateLabel(Text::kMltsysTypeLabel, this);
    m_cbType = CreateList(kTypeItems, int(std::size(kTypeItems)), this);
    QLabel* nameLabel = CreateLabel(Text::kMltsysNameLabel, this);
    // The name goes into one line of the settings file as Shift-JIS.
    m_edName = new QLineEdit(this);
    // The line edit owns the validator through its parent.
    m_edName->setValidator(new ShiftJisValidator(ShiftJisValidator::Letters::AsTyped, m_edName));
    for (std::size_t slot = 0; slot < m_cbSlot.size(); ++slot) {
        m_cbSlot[slot] = CreateList(kSlotItems, int(std::size(kSlotItems)), this);
        m_cbSlot[slot]->setObjectName(QStringLiteral("slot%1").arg(slot + 1));
    }
    m_btnOk->setObjectName("ok");
    m_btnCancel->setObjectName("cancel");
    m_cbType->setObjectName("type");
    m_edName->setObjectName("name");

    // Tab runs through the buttons, the type, the name, then slots 1 to 8, whatever their place in
    // the grid.
    setTabOrder(m_btnOk, m_btnCancel);
    setTabOrder(m_btnCancel, m_cbType);
    setTabOrder(m_cbType, m_edName);
    QWidget* previous = m_edName;
    for (QComboBox* slot : m_cbSlot) {
        setTabOrder(previous, slot);
        previous = slot;
    }

    auto* fields = new QGridLayout;
    fields->addWidget(typeLabel, 0, 0);
    fields->addWidget(m_cbType, 0, 1, 1, 3);
    fields->addWidget(nameLabel, 1, 0);
    fields->addWidget(m_edName, 1, 1, 1, 3);
    // Row 2 stays empty as a gap between the name and the slots.
    fields->setRowMinimumHeight(2, fields->verticalSpacing() * 2);
    // Slots 1 to 4 on the left, 5 to 8 on the right.
    for (int slot = 0; slot < 8; ++slot) {
        // Slot index 5 lands in row 4, label in column 2 and combo in column 3.
        const int row = 3 + slot % 4;
        const int column = slot < 4 ? 0 : 2;
        fields->addWidget(CreateLabel(kSlotLabels[slot], this), row, column);
        fields->addWidget(m_cbSlot[std::size_t(slot)], row, column + 1);
    }

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_btnOk);
    buttons->addWidget(m_btnCancel);
    buttons->addStretch();

    auto* layout = new QHBoxLayout(this);
    // The dialog takes the layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    // This goes through the overridden accept, so the record is updated before the dialog closes.
    connect(m_btnOk, &QPushButton::clicked, this, &CMltsysDlg::accept);
    connect(m_btnCancel, &QPushButton::clicked, this, &CMltsysDlg::reject);
}

void CMltsysDlg::UpdateData(bool save)
{
    if (save) {
        // The name goes back through EditedSjis, which also receives the previous name.
        m_strName = EditedSjis(m_edName->text(), m_strName);
        m_nType = m_cbType->currentIndex();
        for (std::size_t slot = 0; slot < m_nSlot.size(); ++slot)
            m_nSlot[slot] = m_cbSlot[slot]->currentIndex();
        return;
    }
    m_edName->setText(ScreenText::FromSjis(m_strName));
    Select(m_cbType, m_nType);
    for (std::size_t slot = 0; slot < m_nSlot.size(); ++slot)
        Select(m_cbSlot[slot], m_nSlot[slot]);
}

void CMltsysDlg::OnInitDialog()
{
    UpdateData(false);
    char caption[64];
    // Systems are shown counting from one: system 0 gives caption number 1.
    std::snprintf(caption, sizeof caption, Text::kMltsysCaption, m_nSystem + 1);
    setWindowTitle(ScreenText::FromSjis(caption));
    m_btnOk->setFocus();
}

void CMltsysDlg::accept()
{
    UpdateData(true);
    // Only here does the caller's record change.
    m_record.m_strName = m_strName;
    m_record.m_nType = m_nType;
    m_record.m_nSlot = m_nSlot;
    QDialog::accept();
}
