#pragma once

#include <QDate>
#include <QString>

#include <functional>

class QWidget;

// What the data-file commands need from the main window.
class TDataFileCommandHost {
public:
    virtual ~TDataFileCommandHost() = default;
    virtual QWidget* DialogParent() = 0;
    // With child windows open, asks "Close all windows?" and closes them.
    // False when the user answers No or a window stays open.
    virtual bool CloseAllWindowsAsked() = 0;
    // Opens the data file and shows it in the caption (errors propagate).
    virtual void OpenDataFileCommand(const QString& fileName) = 0;
    virtual void DisableCommands() = 0;
    // Enables the commands for the session as it stands: by the signed-in
    // user's rights, or only those usable without a user.
    virtual void UpdateCommands() = 0;
    virtual void SetStatusText(const QString& text) = 0;
};

// The File menu's data-file commands: a new company from the template
// New.gbk, opening a data file, backing the open file up and restoring a
// backup to a new file. gbak does the copying; an existing data file is never
// overwritten.
class TDataFileCommandRunner {
public:
    explicit TDataFileCommandRunner(TDataFileCommandHost& host) : host_(host) {}

    void NewCompany();
    void OpenCompany();
    void Backup();
    void Restore();

    // The date the backup name is made from.
    std::function<QDate()> Today = [] { return QDate::currentDate(); };

private:
    // The backup tool; empty, with the user told "<utility> - gbak.exe not
    // found! ...", when there is none.
    QString FindGbak(const QString& utility) const;
    void Finish(); // status "Ready" and UpdateCommands
    TDataFileCommandHost& host_;
};
