/*
 * Asks a window to close by sending it a client message over a short-lived X connection of its
 * own. True means only that the message went out, so the tests then wait for the program to end.
 */
#include "CloseRequest.h"

#include <dlfcn.h>
#include <X11/Xlib.h>

// Xlib is loaded at run time, so the test needs no link flags of its own.
bool RequestClose(const std::string& AWindowId) {
    void* Lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!Lib) return false;
    auto Open = reinterpret_cast<Display* (*)(const char*)>(dlsym(Lib, "XOpenDisplay"));
    auto Intern = reinterpret_cast<Atom (*)(Display*, const char*, Bool)>(dlsym(Lib, "XInternAtom"));
    auto Send = reinterpret_cast<Status (*)(Display*, Window, Bool, long, XEvent*)>(dlsym(Lib, "XSendEvent"));
    auto Flush = reinterpret_cast<int (*)(Display*)>(dlsym(Lib, "XFlush"));
    auto CloseDisplay = reinterpret_cast<int (*)(Display*)>(dlsym(Lib, "XCloseDisplay"));
    bool Sent = false;
    // One missing symbol skips the whole exchange, and the result stays false.
    if (Open && Intern && Send && Flush && CloseDisplay) {
        if (Display* D = Open(nullptr)) {
            XEvent E{};
            E.xclient.type = ClientMessage;
            E.xclient.window = Window(std::stoul(AWindowId));
            E.xclient.message_type = Intern(D, "WM_PROTOCOLS", False);
            // Format 32 makes Xlib read the data as longs, matching the l[] slots filled below.
            E.xclient.format = 32;
            E.xclient.data.l[0] = long(Intern(D, "WM_DELETE_WINDOW", False));
            E.xclient.data.l[1] = CurrentTime;
            // With an empty event mask, the X server delivers the event to the client that created
            // the window.
            Sent = Send(D, E.xclient.window, False, NoEventMask, &E) != 0;
            Flush(D);
            CloseDisplay(D);
        }
    }
    dlclose(Lib);
    return Sent;
}

