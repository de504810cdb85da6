#include "windows/application.h"
#include "windows/main_window.h"

#include <QApplication>
#include <QList>

#include <cstdio>
#include <cstdlib>

namespace {

// A start that fails ends in a fatal error of Qt's, which aborts with a core
// dump. Messages are held while the application connects; if it fails, the
// program ends with a failure status instead, saying why: in one plain line
// when no display is named at all (the usual mistake: run outside a desktop
// session), and otherwise in Qt's own words (a platform plugin missing or
// misspelt in QT_QPA_PLATFORM, a display that cannot be reached).
struct HeldMessage {
    QtMsgType type;
    QString text;
    QString shown; // as Qt prints it, its category first
};
QList<HeldMessage> heldMessages;

bool noDisplayNamed()
{
    return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

void holdStartupMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg) {
        if (noDisplayNamed()) {
            std::fputs("Ombrix-Metric: cannot open a display to show its window "
                       "(set DISPLAY or WAYLAND_DISPLAY, or run it in a desktop session)\n",
                       stderr);
        } else {
            for (const HeldMessage &message : std::as_const(heldMessages))
                std::fprintf(stderr, "%s\n", qUtf8Printable(message.shown));
            std::fprintf(stderr, "Ombrix-Metric: %s\n", qUtf8Printable(qFormatLogMessage(type, context, text)));
        }
        std::_Exit(EXIT_FAILURE);
    }
    heldMessages.append({type, text, qFormatLogMessage(type, context, text)});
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
