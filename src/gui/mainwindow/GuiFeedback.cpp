#include "mainwindow/GuiFeedback.h"

#include <QMessageBox>

#include "ScreenText.h"
#include "text/StringTable.h"

void GuiFeedback::SetStatusText(std::string_view text)
{
    if (m_pTarget)
        m_pTarget->SetStatusText(text);
}

void GuiFeedback::ShowMessage(std::string_view text)
{
    if (m_pTarget)
        m_pTarget->ShowMessage(text);
    else
        ShowMessageBox(text, nullptr);
}

void GuiFeedback::ShowMessageBox(std::string_view text, QWidget* parent)
{
    QMessageBox box(QMessageBox::Warning, ScreenText::FromSjis(Text::kAppTitle),
        ScreenText::FromSjis(text), QMessageBox::Ok, parent);
    box.exec();
}
