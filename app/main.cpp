#include "windows/application.h"
#include "windows/main_window.h"

#include <QApplication>
#include <QList>

#include <cstdio>
#include <cstdlib>

namespace {

// Without a display Qt ends in a fatal error that aborts with a core dump,
// after several lines about platform plugins. Messages are held while the
// application connects; if that fails, one plain line replaces them all.
struct HeldMessage {
    QtMsgType type;
    QString text;
};
QList<HeldMessage> heldMessages;

void holdStartupMessage(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtFatalMsg) {
        std::fputs("Ombrix-Metric: cannot open a display to show its window "
                   "(set DISPLAY or WAYLAND_DISPLAY, or run it in a desktop session)\n",
                   stderr);
        std::_Exit(EXIT_FAILURE);
    }
    heldMessages.append({type, text});
}

void releaseStartupMessages(QtMessageHandler previous)
{
    qInstallMessageHandler(previous);
    for (const HeldMessage &message : std::as_const(heldMessages)) {
        const QMessageLogger log;
        switch (message.type) {
        case QtDebugMsg: log.debug("%s", qUtf8Printable(message.text)); break;
        case QtInfoMsg: log.info("%s", qUtf8Printable(message.text)); break;
        case QtWarningMsg: log.warning("%s", qUtf8Printable(message.text)); break;
        default: log.critical("%s", qUtf8Printable(message.text)); break;
        }
    }
    heldMessages.clear();
}

} // namespace

int main(int argc, char *argv[])
{
    application::prepare();
    const QtMessageHandler previous = qInstallMessageHandler(holdStartupMessage);
    QApplication app(argc, argv);
    releaseStartupMessages(previous);
    application::setUp(app);

    Form1 form;
    form.show();
    return app.exec();
}
