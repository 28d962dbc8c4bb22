#include "show/screensaverinhibitor.h"

#include <QtGlobal>

#ifdef VANTORA_HAVE_DBUS
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFileInfo>
#endif

struct ScreenSaverInhibitor::Request {
    bool answered = false;
    bool released = false;
    quint32 cookie = 0;
};

#ifdef VANTORA_HAVE_DBUS
namespace
{

const char* const Service = "org.freedesktop.ScreenSaver";
const char* const Path = "/org/freedesktop/ScreenSaver";

// Only talk to a bus that is already there: asking for the session bus
// without one may start a daemon of its own.
bool sessionBusExpected()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

void uninhibit(quint32 cookie)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(Service),
        QString::fromLatin1(Path), QString::fromLatin1(Service), QStringLiteral("UnInhibit"));
    call << cookie;
    QDBusConnection::sessionBus().asyncCall(call);
}

} // namespace
#endif

ScreenSaverInhibitor::ScreenSaverInhibitor()
    : m_request(std::make_shared<Request>())
{
#ifdef VANTORA_HAVE_DBUS
    if (!sessionBusExpected())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(Service),
        QString::fromLatin1(Path), QString::fromLatin1(Service), QStringLiteral("Inhibit"));
    call << QStringLiteral("Vantora")
         << QCoreApplication::translate("ScreenSaverInhibitor", "Playing a slide show");
    // Never wait for the desktop: the answer arrives when it arrives, and a
    // show that has ended by then hands the cookie straight back.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), QCoreApplication::instance());
    QObject::connect(
        watcher, &QDBusPendingCallWatcher::finished, [request = m_request](QDBusPendingCallWatcher* w) {
            const QDBusPendingReply<quint32> reply = *w;
            w->deleteLater();
            if (reply.isError())
                return;
            request->answered = true;
            request->cookie = reply.value();
            if (request->released)
                uninhibit(request->cookie);
        });
#endif
}

ScreenSaverInhibitor::~ScreenSaverInhibitor()
{
    m_request->released = true;
#ifdef VANTORA_HAVE_DBUS
    if (m_request->answered)
        uninhibit(m_request->cookie);
#endif
}
