#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVector>

// The report explorer's store: folders of users' own reports
// (ReportFolder) and the reports in them (ReportItem), in the open data
// file. Folder 0 is the top level: it has no row, folders and reports may
// sit in it. Each change runs in its own transaction and leaves nothing of
// itself behind when it fails.
namespace ReportFolders {

// The item types of ReportItem.
enum ItemType : int { UserReport = 1 };

struct TFolder {
    int Id = 0;
    QString Name;
    int ParentId = 0;
};

struct TItem {
    int Id = 0;
    int FolderId = 0;
    QString Name;
    int Size = 0;
    int Type = UserReport;
    QDateTime Modified;
};

// The explorer may be used by the signed-in user: right 5 on
// "ReportExplorer", else "Run right required!".
void CheckRunRight();

// Every folder, by name.
QVector<TFolder> Folders();
// A new folder under `parentId` (0: the top level); its Id is drawn from the
// "ReportFolder" counter. Names: 1 to 50 characters, unique among the
// parent's folders (case ignored).
int CreateFolder(const QString& name, int parentId = 0);
void RenameFolder(int id, const QString& name);
// Refuses to move a folder into itself or one of its own folders.
void MoveFolder(int id, int newParentId);
// Deletes the folder with every folder and report under it.
void DeleteFolder(int id);

// The reports of one folder, by name.
QVector<TItem> Items(int folderId);
// A new report in the folder, its Id from the "ReportItem" counter. Names: 1
// to 100 characters, unique in the folder (case ignored).
int CreateItem(int folderId, const QString& name, const QByteArray& definition,
               int type = UserReport);
// Replaces a report's definition (Size_ and Modified follow).
void SaveItem(int id, const QByteArray& definition);
void RenameItem(int id, const QString& name);
void MoveItem(int id, int folderId);
void DeleteItem(int id);
TItem Item(int id);          // "Record not found!" when there is none
QByteArray LoadItem(int id); // the stored definition

} // namespace ReportFolders
