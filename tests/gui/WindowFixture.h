#pragma once
// Window tests: the repositories of business objects, lists and windows,
// filled by the test's registrations, on top of a data-file fixture; every
// window still open is closed before the data file goes.

#include "ScriptedPrompt.h"

#include "framework/Repository.h"
#include "framework/windows/MdiChild.h"
#include "framework/windows/WindowRepository.h"

#include <QApplication>
#include <QPointer>

#include <memory>

inline void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

template <class Base> class WindowTest : public Base {
protected:
    // Registers what the test's windows need.
    virtual void Register(TdmContext& context, TWindowContext& windows) = 0;

    void SetUp() override {
        Base::SetUp();
        context_ = std::make_unique<TdmContext>();
        dmContext = context_.get();
        windows_ = std::make_unique<TWindowContext>();
        dmWindows = windows_.get();
        Register(*context_, *windows_);
    }
    void TearDown() override {
        QList<QPointer<TfrmMdiChild>> open;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* child = qobject_cast<TfrmMdiChild*>(w))
                open << child;
        for (const QPointer<TfrmMdiChild>& w : open)
            delete w.data();
        flushDeletes();
        windows_.reset();
        dmWindows = nullptr;
        context_.reset();
        dmContext = nullptr;
        Base::TearDown();
    }

    template <class T> T* open(TWindowRepository& repository, const QString& name) {
        TfrmMdiChild* w = repository.Acquire(name);
        w->ShowChild();
        return dynamic_cast<T*>(w);
    }

    std::unique_ptr<TdmContext> context_;
    std::unique_ptr<TWindowContext> windows_;
    testsupport::ScriptedPrompt prompt_;
};
