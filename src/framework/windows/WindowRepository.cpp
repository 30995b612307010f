/*
 * Keeps one window per registered name and passes commit notices on to the open windows. Acquire
 * returns the open window, or makes one with the registered factory, names it, links it back to
 * the repository and connects it; a window that fails to connect is deleted and the error
 * rethrown. Windows are held through QPointer, so a deleted window reads as null even before it
 * calls Release. TWindowContext gathers the items of commits and, through one queued call, tells
 * each open window in its four repositories that shows one of them.
 */
#include "framework/windows/WindowRepository.h"

#include "core/Exceptions.h"
#include "core/dmApp.h"
#include "framework/windows/MdiChild.h"

#include <utility>

TWindowContext* dmWindows = nullptr;

void TWindowRepository::Register(const QString& name, Factory factory) {
    // Registering a name again replaces only the factory; a window already open under it stays in
    // the record.
    records_[name].factory = std::move(factory);
}

TfrmMdiChild* TWindowRepository::Acquire(const QString& name) {
    const auto it = records_.find(name);
    if (it == records_.end() || !it->second.factory)
        throw Exception(NotFound(name));
    Record& r = it->second;
    if (r.window)
        return r.window;
    TfrmMdiChild* w = r.factory();
    w->setObjectName(name);
    w->Repository = this;
    // The record holds the window before Connect runs, so an Acquire of the same name during
    // Connect returns this window instead of building a second one.
    r.window = w;
    try {
        w->Connect();
    } catch (...) {
        r.window = nullptr;
        w->Repository = nullptr;
        delete w;
        throw;
    }
    return w;
}

void TWindowRepository::Release(TfrmMdiChild* window) {
    // A window that is in no record is ignored.
    for (auto& [name, r] : records_)
        if (r.window == window)
            r.window = nullptr;
}

bool TWindowRepository::IsCreated(const QString& name) const { return Find(name) != nullptr; }

TfrmMdiChild* TWindowRepository::Find(const QString& name) const {
    const auto it = records_.find(name);
    return it == records_.end() ? nullptr : it->second.window.data();
}

QStringList TWindowRepository::Names() const {
    QStringList out;
    for (const auto& [name, r] : records_)
        out << name;
    return out;
}

QList<TfrmMdiChild*> TWindowRepository::Windows() const {
    QList<TfrmMdiChild*> out;
    for (const auto& [name, r] : records_)
        if (r.window)
            out << r.window.data();
    return out;
}

// ---- TWindowContext ----

TWindowContext::TWindowContext() : app_(dmApp) {
    // Without dmApp at construction no listener is added, and commits are never passed on.
    if (app_)
        listener_ = app_->AddCommitListener([this](const QStringList& items) { committed(items); });
}

TWindowContext::~TWindowContext() {
    // The listener is removed only while the same dmApp is still current; otherwise the stored
    // pointer is not called.
    if (app_ && app_ == dmApp)
        app_->RemoveCommitListener(listener_);
}

void TWindowContext::committed(const QStringList& items) {
    // The window that saved finishes its own work first; several commits of
    // one action are told at once.
    const bool posted = !pending_.isEmpty();
    for (const QString& item : items)
        if (!pending_.contains(item))
            pending_ << item;
    if (!posted)
        QMetaObject::invokeMethod(
            &notifier_, [this] { TellWindows(std::exchange(pending_, {})); }, Qt::QueuedConnection);
}

void TWindowContext::TellWindows(const QStringList& items) {
    if (items.isEmpty())
        return;
    const int commit = dmApp ? dmApp->CommitCount() : 0;
    // The windows are gathered as QPointers first, because an ItemsChanged handler can close or
    // delete other windows; those are then skipped.
    QList<QPointer<TfrmMdiChild>> windows;
    for (TWindowRepository* r : {&ListWindows, &RecordWindows, &SingleRecordWindows, &OtherWindows})
        for (TfrmMdiChild* w : r->Windows())
            windows << w;
    for (const QPointer<TfrmMdiChild>& w : windows) {
        if (!w)
            continue;
        bool shows = false;
        for (const QString& item : items)
            shows |= w->ShowsItems.contains(item);
        if (shows)
            w->ItemsChanged(items, commit);
    }
}
