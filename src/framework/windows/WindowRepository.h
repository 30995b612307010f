#pragma once

#include "framework/Repository.h"

#include <QPointer>
#include <QString>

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

private:
    struct Record {
        Factory factory;
        QPointer<TfrmMdiChild> window;
    };
    std::map<QString, Record> records_;
};

// The window repositories of the program.
struct TWindowContext {
    TWindowRepository RecordWindows;
    TWindowRepository SingleRecordWindows;
    TWindowRepository ListWindows;
    TWindowRepository OtherWindows;
};

extern TWindowContext* dmWindows;
