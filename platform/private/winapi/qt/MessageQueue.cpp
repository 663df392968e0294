#include "qt/MessageQueue.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <cstdint>
#include <deque>

#include "qt/WindowDirectory.h"

namespace dzqt {

namespace {

int gPendingWork = 0;

const QEvent::Type kPostedMessages = QEvent::Type(QEvent::registerEventType());

struct PostedMessage {
    std::uint64_t Serial;
    winapi::HWND Wnd;
    winapi::UINT Msg;
    winapi::WPARAM WParam;
    winapi::LPARAM LParam;
};

// Posted messages wait in a queue of their own, and one Qt event stands for every
// message queued since the last one was delivered. An event dispatcher may wake the
// loop for each event posted (the GLib one writes to its wake-up descriptor every
// time), so a burst of ten thousand messages costs one wake-up, not ten thousand.
class Dispatcher : public QObject {
public:
    void Post(winapi::HWND AWnd, winapi::UINT AMsg, winapi::WPARAM AWParam, winapi::LPARAM ALParam) {
        FQueue.push_back({FNextSerial++, AWnd, AMsg, AWParam, ALParam});
        AddPendingWork();
        if (FEventPosted) return;
        FEventPosted = true;
        QCoreApplication::postEvent(this, new QEvent(kPostedMessages));
    }

    bool event(QEvent* AEvent) override {
        if (AEvent->type() != kPostedMessages) return QObject::event(AEvent);
        FEventPosted = false;
        // Messages posted by the handlers below wait for the next event, as Qt's own
        // posted events do, so that a handler that keeps posting cannot hold the loop.
        // A handler that pumps the loop delivers them earlier, still oldest first.
        const std::uint64_t End = FNextSerial;
        while (!FQueue.empty() && FQueue.front().Serial < End) {
            const PostedMessage Message = FQueue.front();
            FQueue.pop_front();
            RemovePendingWork();
            // Looked up again: the window may have been destroyed since the post.
            DeliverToWindow(Message.Wnd, Message.Msg, Message.WParam, Message.LParam);
        }
        return true;
    }

private:
    std::deque<PostedMessage> FQueue;
    std::uint64_t FNextSerial = 0;
    bool FEventPosted = false;
};

Dispatcher* TheDispatcher() {
    static Dispatcher* Instance = nullptr;
    if (!Instance) Instance = new Dispatcher();
    return Instance;
}

}  // namespace

void AddPendingWork() { ++gPendingWork; }
void RemovePendingWork() { --gPendingWork; }

bool PostWindowMessage(winapi::HWND AWnd, winapi::UINT AMsg, winapi::WPARAM AWParam, winapi::LPARAM ALParam) {
    if (!IsKnownWindow(AWnd) || !QCoreApplication::instance()) return false;
    TheDispatcher()->Post(AWnd, AMsg, AWParam, ALParam);
    return true;
}

void ProcessPendingEvents() {
    if (!QCoreApplication::instance()) return;
    // Bounded, so that a handler that keeps posting cannot hold the caller forever.
    for (int Round = 0; Round < 100; ++Round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (gPendingWork <= 0) break;
    }
}

}  // namespace dzqt
