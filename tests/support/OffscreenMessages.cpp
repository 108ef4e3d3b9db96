#include "OffscreenMessages.h"

#include <QString>
#include <QtGlobal>

namespace {

QtMessageHandler g_previousHandler = nullptr;

void FilterMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message == QLatin1String("This plugin does not support propagateSizeHints()"))
        return;
    g_previousHandler(type, context, message);
}

} // namespace

void DropOffscreenSizeHintWarning()
{
    // Without a handler of its own, Qt returns its default one here.
    g_previousHandler = qInstallMessageHandler(FilterMessage);
}
