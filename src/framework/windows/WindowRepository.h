#pragma once

#include "framework/Repository.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>

class TfrmMdiChild;

// Windows by name: one window per name while it is open. The repository does
// not own its windows (the main window's frame does); a window tells the
// repository when it goes.
class TWindowRepository : public TRepository {
public:
    using Factory = std::function<TfrmMdiChild*()>;

    // Replaces the class of an existing record, else adds one.
    void Register(const QString& name, Factory factory);
    bool IsRegistered(const QString& name) const { return records_.count(name) > 0; }
    // The open window of that name, or a new one (named, connected).
    TfrmMdiChild* Acquire(const QString& name);
    void Release(TfrmMdiChild* window);
    bool IsCreated(const QString& name) const;
    TfrmMdiChild* Find(const QString& name) const;
    QStringList Names() const;
    // The open windows.
    QList<TfrmMdiChild*> Windows() const;

private:
    struct Record {
        Factory factory;
        QPointer<TfrmMdiChild> window;
    };
    std::map<QString, Record> records_;
};

// The window repositories of the program. They listen to dmApp's commits:
// once the event that saved has been handled, every open window that shows
// one of the items a commit changed is told (TfrmMdiChild::ItemsChanged).
struct TWindowContext {
    TWindowContext();
    ~TWindowContext();
    TWindowContext(const TWindowContext&) = delete;
    TWindowContext& operator=(const TWindowContext&) = delete;

    TWindowRepository RecordWindows;
    TWindowRepository SingleRecordWindows;
    TWindowRepository ListWindows;
    TWindowRepository OtherWindows;

    // Tells the open windows that show one of the items now.
    void TellWindows(const QStringList& items);

private:
    void committed(const QStringList& items);

    class TdmApp* app_ = nullptr;
    int listener_ = 0;
    QObject notifier_;
    QStringList pending_;
};

extern TWindowContext* dmWindows;
