/*
 * Reads and sets extended window-manager hints through the XCB connection Qt holds on its xcb
 * platform, and does nothing on any other platform. atomNamed turns names into atoms,
 * windowProperty reads a window's 32-bit list property, and rootProperty reads one from the first
 * screen's root window. WindowManagerLacks first checks that a manager announces itself on the
 * root, then searches its supported list. KeepOffTaskbar writes the skip-taskbar state into the
 * window's own property before it is shown, and asks the manager by client message once it is.
 * Each request waits for its reply, so each call costs server round trips.
 */
#include "platform/windowmanager.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace calvora {

namespace {

// With only_if_exists at 0 the server creates an atom it does not know yet, so XCB_ATOM_NONE comes
// back only when no reply arrives.
xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

xcb_connection_t* x11Connection() {
    // Only Qt's X11 platform: the offscreen one answers for X11 too, without a connection.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The values of a window's 32-bit property; empty when it is not set.
std::vector<uint32_t> windowProperty(xcb_connection_t* connection, xcb_window_t window,
                                     xcb_atom_t property, xcb_atom_t type) {
    std::vector<uint32_t> values;
    // Offset 0 and a length of 1024 in 32-bit units: at most 1024 values are read, and delete 0
    // leaves the property in place.
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, window, property, type, 0, 1024);
    if (xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr)) {
        // An absent property fails this test, as does one of another type or format. The value
        // length is in bytes, so three atoms are 12 bytes, 3 values.
        if (reply->format == 32 && reply->type == type) {
            const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
            values.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
    }
    return values;
}

std::vector<uint32_t> rootProperty(xcb_connection_t* connection, xcb_atom_t property,
                                   xcb_atom_t type) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    return windowProperty(connection, root, property, type);
}

}  // namespace

bool WindowManagerLacks(const char* property) {
    xcb_connection_t* connection = x11Connection();
    if (!connection) return false;
    const xcb_atom_t check = atomNamed(connection, "_NET_SUPPORTING_WM_CHECK");
    // Without a supporting-check window no compliant manager runs; the answer is then false rather
    // than "lacks everything".
    if (rootProperty(connection, check, XCB_ATOM_WINDOW).empty()) return false;
    const std::vector<uint32_t> supported =
        rootProperty(connection, atomNamed(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
    const xcb_atom_t wanted = atomNamed(connection, property);
    return std::find(supported.begin(), supported.end(), wanted) == supported.end();
}

void KeepOffTaskbar(QWindow* window) {
    xcb_connection_t* connection = window ? x11Connection() : nullptr;
    if (!connection) return;
    // winId creates the native window when there is none yet, so a window not yet shown still has
    // an id to write to.
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t state = atomNamed(connection, "_NET_WM_STATE");
    const xcb_atom_t skip = atomNamed(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skip == XCB_ATOM_NONE) return;

    if (!window->isVisible()) {
        // Before the window is mapped the state is the window's own property, which Qt merges
        // with the states it sets itself when it maps the window.
        std::vector<xcb_atom_t> atoms = windowProperty(connection, id, state, XCB_ATOM_ATOM);
        if (std::find(atoms.begin(), atoms.end(), skip) != atoms.end()) return;
        // REPLACE with the old list plus ours keeps the states already set.
        atoms.push_back(skip);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                            static_cast<uint32_t>(atoms.size()), atoms.data());
    } else {
        // A mapped window's state belongs to the window manager: it is asked to add ours.
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = id;
        event.type = state;
        event.data.data32[0] = 1;  // add
        // Only one state changes: data32[2], room for a second state, stays zero from the value
        // initialisation.
        event.data.data32[1] = skip;
        event.data.data32[3] = 1;  // from an application
        // Sent to the root window with the substructure masks, where the manager takes such
        // requests, not to the window itself.
        xcb_send_event(connection, 0, screen->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
    }
    // Without the flush the requests could wait in XCB's buffer until Qt next flushes.
    xcb_flush(connection);
}

}  // namespace calvora
