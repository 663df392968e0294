/*
 * Carries window messages through Qt's event queue, so that a post returns before its handler
 * runs. A post wraps the message in an event for one shared receiver, which finds the target by
 * handle on delivery and performs the message there. Each such event counts as pending work while
 * it exists, and the pump keeps running rounds until that count drops to zero or its limit is
 * reached.
 */
#include "qt/MessageQueue.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include "qt/HandleTable.h"
#include "vcl/Forms.h"

namespace dzqt {

namespace {

int gPendingWork = 0;

const QEvent::Type kPostedMessage = QEvent::Type(QEvent::registerEventType());

class PostedMessageEvent : public QEvent {
public:
    PostedMessageEvent(winapi::HWND AWnd, winapi::UINT AMsg, winapi::WPARAM AWParam, winapi::LPARAM ALParam)
        : QEvent(kPostedMessage), Wnd(AWnd), Msg(AMsg), WParam(AWParam), LParam(ALParam) {
        AddPendingWork();
    }
    // Qt deletes a posted event after delivery and also when it discards one undelivered, so the
    // count falls either way.
    ~PostedMessageEvent() override { RemovePendingWork(); }
    winapi::HWND Wnd;
    winapi::UINT Msg;
    winapi::WPARAM WParam;
    winapi::LPARAM LParam;
};

// One receiver for every posted message keeps them in posting order.
class Dispatcher : public QObject {
public:
    bool event(QEvent* AEvent) override {
        if (AEvent->type() != kPostedMessage) return QObject::event(AEvent);
        auto* Message = static_cast<PostedMessageEvent*>(AEvent);
        // Looked up again: the window may have been destroyed since the post.
        vcl::TWinControl* Target = FindControl(Message->Wnd);
        // True marks the event as handled; the message is dropped and its poster is not told.
        if (!Target) return true;
        try {
            Target->Perform(Message->Msg, Message->WParam, Message->LParam);
        } catch (...) {
            vcl::Application->HandleException(nullptr);
        }
        return true;
    }
};

Dispatcher* TheDispatcher() {
    // Created by the first post and kept until exit; handlers run on the thread that made that
    // post.
    static Dispatcher* Instance = nullptr;
    if (!Instance) Instance = new Dispatcher();
    return Instance;
}

}  // namespace

void AddPendingWork() { ++gPendingWork; }
void RemovePendingWork() { --gPendingWork; }

bool PostWindowMessage(winapi::HWND AWnd, winapi::UINT AMsg, winapi::WPARAM AWParam, winapi::LPARAM ALParam) {
    if (!FindControl(AWnd) || !QCoreApplication::instance()) return false;
    // Qt owns the event from here on.
    QCoreApplication::postEvent(TheDispatcher(), new PostedMessageEvent(AWnd, AMsg, AWParam, ALParam));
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
