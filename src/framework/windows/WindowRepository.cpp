#include "framework/windows/WindowRepository.h"

#include "core/Exceptions.h"
#include "framework/windows/MdiChild.h"

TWindowContext* dmWindows = nullptr;

void TWindowRepository::Register(const QString& name, Factory factory) {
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
