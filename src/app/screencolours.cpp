/*
 * Keeps the decode threads' colour target in step with the colourManaged preference and the
 * followed window's screen profile. The constructor applies the preference, asks the X server for
 * property changes on the root window, installs itself as a native event filter and reads the
 * profile. After that, a preference change, a move of the followed window to another screen, or a
 * change to the watched property each lead back here. `changed` is emitted only when the target
 * really differs.
 */
#include "app/screencolours.h"

#include "picture/colourconversion.h"
#include "picture/iccprofile.h"
#include "settings/preferencestore.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>

namespace
{

// Null when there is no QGuiApplication or the platform is not X11; then all X work is skipped and
// the profile reads as empty.
xcb_connection_t* x11Connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The first screen's root window from the connection setup, or XCB_NONE when the server lists no
// screens.
xcb_window_t rootWindow(xcb_connection_t* connection)
{
    const xcb_setup_t* setup = xcb_get_setup(connection);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    return screens.rem > 0 ? screens.data->root : XCB_NONE;
}

// only_if_exists is 0, so the atom is created when missing, and a screen without a profile still
// has an atom to watch. A failed request gives XCB_NONE.
quint32 atom(xcb_connection_t* connection, const QByteArray& name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, quint16(name.size()), name.constData()), nullptr);
    const quint32 made = reply ? reply->atom : XCB_NONE;
    std::free(reply);
    return made;
}

} // namespace

ScreenColours::ScreenColours(PreferenceStore& preferences, QObject* parent)
    : QObject(parent)
    , m_preferences(preferences)
{
    ColourConversion::setEnabled(m_preferences.values().colourManaged);
    connect(&m_preferences, &PreferenceStore::changed, this, &ScreenColours::followPreferences);
    if (xcb_connection_t* connection = x11Connection()) {
        // The root window's property changes reach us only when asked for;
        // Qt's own interest in the root window is kept.
        const xcb_window_t root = rootWindow(connection);
        xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
            connection, xcb_get_window_attributes(connection, root), nullptr);
        // When the attributes request fails, the mask is property changes alone.
        const quint32 mask = (attributes ? attributes->your_event_mask : 0) | XCB_EVENT_MASK_PROPERTY_CHANGE;
        std::free(attributes);
        xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection);
        qGuiApp->installNativeEventFilter(this);
    }
    readScreenProfile();
}

ScreenColours::~ScreenColours()
{
    if (qGuiApp)
        qGuiApp->removeNativeEventFilter(this);
}

void ScreenColours::follow(QWindow* window)
{
    // m_window is a QPointer, so a destroyed window compares as null here.
    if (!window || window == m_window)
        return;
    // Only the followed window's screen changes should lead to a new read.
    if (m_window)
        disconnect(m_window, nullptr, this, nullptr);
    m_window = window;
    connect(window, &QWindow::screenChanged, this, &ScreenColours::readScreenProfile);
    readScreenProfile();
}

void ScreenColours::followPreferences()
{
    const bool wanted = m_preferences.values().colourManaged;
    // Other preference changes leave the switch as it is and emit nothing.
    if (ColourConversion::target()->enabled == wanted)
        return;
    ColourConversion::setEnabled(wanted);
    emit changed();
}

QByteArray ScreenColours::propertyName() const
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    // For example, a window on the second screen gives index 1 and "_ICC_PROFILE_1". The first
    // screen, no window, or a screen missing from the list (-1) gives "_ICC_PROFILE".
    const int index = m_window && m_window->screen() ? int(screens.indexOf(m_window->screen())) : 0;
    return index > 0 ? QByteArrayLiteral("_ICC_PROFILE_") + QByteArray::number(index)
                     : QByteArrayLiteral("_ICC_PROFILE");
}

void ScreenColours::readScreenProfile()
{
    QByteArray profile;
    if (xcb_connection_t* connection = x11Connection()) {
        // Looked up on every read, because the screen may have changed; the event filter compares
        // against this atom.
        m_watchedAtom = atom(connection, propertyName());
        if (m_watchedAtom != XCB_NONE) {
            // Never more than a profile may hold: the property is anyone's.
            const quint32 longs = quint32(IccProfile::MaxBytes / 4);
            xcb_get_property_reply_t* reply = xcb_get_property_reply(connection,
                xcb_get_property(connection, 0, rootWindow(connection), m_watchedAtom,
                    XCB_GET_PROPERTY_TYPE_ANY, 0, longs),
                nullptr);
            // A profile larger than the requested length leaves bytes_after above 0 and is treated
            // as no profile.
            if (reply && reply->format == 8 && reply->bytes_after == 0) {
                const int length = xcb_get_property_value_length(reply);
                profile = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)), length);
            }
            std::free(reply);
        }
    }
    // A property rewritten with the same bytes changes nothing and emits no signal.
    if (profile == m_screenProfile)
        return;
    m_screenProfile = profile;
    ColourConversion::setScreenProfile(profile);
    emit changed();
}

bool ScreenColours::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t" || m_watchedAtom == XCB_NONE)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The 0x7F mask clears the bit that marks events sent by another client, so those count as
    // well.
    if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY) {
        const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
        if (property->atom == m_watchedAtom)
            readScreenProfile();
    }
    // Always false, so Qt still handles every event itself.
    return false;
}
