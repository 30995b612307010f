/*
 * Keeps report folders as a tree through ParentId, and report items with their template bytes, in
 * the ReportFolder and ReportItem tables of the open data file. Every change runs inside change(),
 * which wraps it in a transaction through dmApp, so its checks and its writes commit or roll back
 * together. Reads go through select, which first requires an open data file. Folder and report
 * names are trimmed, limited in length and unique case-insensitively within their parent. A parent
 * or folder id of 0 stands for the top level, and queries read a null ParentId or FolderId as 0
 * through coalesce.
 */
#include "printing/ReportFolders.h"

#include "core/Exceptions.h"
#include "core/db/Row.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"

#include <QSet>

#include <functional>

namespace ReportFolders {

namespace {

const QString kFolderCounter = QStringLiteral("ReportFolder");
const QString kItemCounter = QStringLiteral("ReportItem");

db::Database& database() {
    // Both a missing app object and a closed data file throw the same NoDataFileOpen message.
    if (!dmApp || !dmApp->IsOpen())
        throw Exception(Msg::NoDataFileOpen);
    return dmApp->Db();
}

QVector<db::Row> select(const QString& sql, const QVariantMap& params = {}) {
    return db::selectRows(database(), dmApp->Tr(), sql, params);
}

qint64 exec(const QString& sql, const QVariantMap& params) {
    // This does not check for an open data file. It is only called inside change(), which has
    // already checked.
    return db::exec(dmApp->Db(), dmApp->Tr(), sql, params);
}

// Runs one change in its own transaction; a failure rolls all of it back.
void change(const std::function<void()>& work) {
    // Called only for its check, so a closed data file throws before any transaction starts.
    database();
    dmApp->StartTrans();
    try {
        work();
        dmApp->CommitTrans();
    } catch (...) {
        dmApp->RollbackTrans();
        throw;
    }
}

QString checkedName(const QString& name, int maxLength, const char* what) {
    // The length is checked after trimming, so a name of only spaces is rejected, and so is a
    // 51-character folder name.
    const QString n = name.trimmed();
    if (n.isEmpty() || n.size() > maxLength)
        throw Exception(QStringLiteral("A %1 name must have 1 to %2 characters!")
                            .arg(QLatin1String(what))
                            .arg(maxLength));
    return n;
}

void requireFolder(int id) {
    // Id 0, the top level, always counts as an existing folder.
    if (id != 0 && select(QStringLiteral("select FolderId from ReportFolder where FolderId = :Id"),
                          {{QStringLiteral("Id"), id}})
                       .isEmpty())
        throw ERecordNotFound(QStringLiteral("Report folder %1 not found!").arg(id));
}

int parentOf(int id) {
    const auto rows =
        select(QStringLiteral("select ParentId from ReportFolder where FolderId = :Id"),
               {{QStringLiteral("Id"), id}});
    if (rows.isEmpty())
        throw ERecordNotFound(QStringLiteral("Report folder %1 not found!").arg(id));
    // A null parent reads as 0, so a top-level folder returns 0.
    return rows.first().value(u"PARENTID").toInt();
}

void requireUniqueFolder(const QString& name, int parentId, int exceptId) {
    // coalesce matches top-level folders whether their ParentId is null or 0, and upper makes the
    // check case-insensitive. exceptId leaves out the folder itself when renaming; 0 excludes
    // none.
    if (!select(QStringLiteral("select FolderId from ReportFolder where coalesce(ParentId, 0) = "
                               ":Parent and upper(Name) = upper(:Name) and FolderId <> :Id"),
                {{QStringLiteral("Parent"), parentId},
                 {QStringLiteral("Name"), name},
                 {QStringLiteral("Id"), exceptId}})
             .isEmpty())
        throw Exception(QStringLiteral("A folder named \"%1\" already exists there!").arg(name));
}

void requireUniqueItem(const QString& name, int folderId, int exceptId) {
    if (!select(QStringLiteral("select ItemId from ReportItem where coalesce(FolderId, 0) = "
                               ":Folder and upper(Name) = upper(:Name) and ItemId <> :Id"),
                {{QStringLiteral("Folder"), folderId},
                 {QStringLiteral("Name"), name},
                 {QStringLiteral("Id"), exceptId}})
             .isEmpty())
        throw Exception(QStringLiteral("A report named \"%1\" already exists there!").arg(name));
}

TItem itemOf(const db::Row& r) {
    TItem i;
    i.Id = r.value(u"ITEMID").toInt();
    i.FolderId = r.value(u"FOLDERID").toInt();
    i.Name = r.value(u"NAME").toString();
    i.Size = r.value(u"SIZE_").toInt();
    i.Type = r.value(u"ITEMTYPE").toInt();
    i.Modified = r.value(u"MODIFIED").toDateTime();
    return i;
}

// The trailing space lets a where clause be appended directly.
const QString kItemColumns =
    QStringLiteral("select ItemId, coalesce(FolderId, 0) as FolderId, Name, Size_, ItemType, "
                   "Modified from ReportItem ");

} // namespace

void CheckRunRight() {
    if (!dmApp || !dmApp->HasRight(QStringLiteral("ReportExplorer"), 5))
        throw Exception(QStringLiteral("Run right required!"));
}

QVector<TFolder> Folders() {
    QVector<TFolder> out;
    for (const db::Row& r :
         select(QStringLiteral("select FolderId, Name, coalesce(ParentId, 0) as ParentId "
                               "from ReportFolder order by Name, FolderId")))
        out << TFolder{r.value(u"FOLDERID").toInt(), r.value(u"NAME").toString(),
                       r.value(u"PARENTID").toInt()};
    return out;
}

int CreateFolder(const QString& name, int parentId) {
    const QString n = checkedName(name, 50, "folder");
    int id = 0;
    change([&] {
        // The parent check, the name check and taking the next id all happen inside the same
        // transaction as the insert.
        requireFolder(parentId);
        requireUniqueFolder(n, parentId, 0);
        id = dmApp->GetNextId(kFolderCounter);
        exec(QStringLiteral("insert into ReportFolder (FolderId, Name, ParentId) "
                            "values (:Id, :Name, :Parent)"),
             {{QStringLiteral("Id"), id},
              {QStringLiteral("Name"), n},
              {QStringLiteral("Parent"), parentId}});
    });
    // The id is only returned when the change committed, since a failure throws out of change().
    return id;
}

void RenameFolder(int id, const QString& name) {
    const QString n = checkedName(name, 50, "folder");
    change([&] {
        // parentOf also throws when the folder does not exist.
        requireUniqueFolder(n, parentOf(id), id);
        exec(QStringLiteral("update ReportFolder set Name = :Name where FolderId = :Id"),
             {{QStringLiteral("Id"), id}, {QStringLiteral("Name"), n}});
    });
}

void MoveFolder(int id, int newParentId) {
    change([&] {
        // value(0) gives an empty row when the folder is missing; parentOf then throws.
        const QString name =
            select(QStringLiteral("select Name from ReportFolder where FolderId = :Id"),
                   {{QStringLiteral("Id"), id}})
                .value(0)
                .value(u"NAME")
                .toString();
        parentOf(id); // exists
        requireFolder(newParentId);
        // Walking up from the new parent must not meet the folder itself.
        QSet<int> seen;
        // Walks up from the new parent. Moving folder 3 under folder 7, whose chain runs 7 → 5 →
        // 3, throws. A new parent of 0 skips the walk.
        for (int p = newParentId; p != 0; p = parentOf(p)) {
            if (p == id)
                throw Exception(
                    QStringLiteral("A folder cannot be moved into itself or its own folders!"));
            if (seen.contains(p))
                break; // a loop left by hand in the data; do not walk it forever
            seen.insert(p);
        }
        requireUniqueFolder(name, newParentId, id);
        exec(QStringLiteral("update ReportFolder set ParentId = :Parent where FolderId = :Id"),
             {{QStringLiteral("Id"), id}, {QStringLiteral("Parent"), newParentId}});
    });
}

void DeleteFolder(int id) {
    change([&] {
        parentOf(id);
        // The folder and everything under it, found level by level.
        QVector<int> doomed{id};
        QSet<int> seen{id};
        for (qsizetype i = 0; i < doomed.size(); ++i)
            for (const db::Row& r :
                 select(QStringLiteral("select FolderId from ReportFolder where ParentId = :Id"),
                        {{QStringLiteral("Id"), doomed[i]}})) {
                const int child = r.value(u"FOLDERID").toInt();
                if (!seen.contains(child)) {
                    seen.insert(child);
                    doomed << child;
                }
            }
        // Each folder's items are deleted before the folder itself.
        for (int f : doomed) {
            exec(QStringLiteral("delete from ReportItem where FolderId = :Id"),
                 {{QStringLiteral("Id"), f}});
            exec(QStringLiteral("delete from ReportFolder where FolderId = :Id"),
                 {{QStringLiteral("Id"), f}});
        }
    });
}

QVector<TItem> Items(int folderId) {
    QVector<TItem> out;
    // Folder 0 lists the items whose FolderId is null or 0.
    for (const db::Row& r : select(kItemColumns + QStringLiteral("where coalesce(FolderId, 0) = "
                                                                 ":Folder order by Name, ItemId"),
                                   {{QStringLiteral("Folder"), folderId}}))
        out << itemOf(r);
    return out;
}

int CreateItem(int folderId, const QString& name, const QByteArray& definition, int type) {
    const QString n = checkedName(name, 100, "report");
    int id = 0;
    change([&] {
        requireFolder(folderId);
        requireUniqueItem(n, folderId, 0);
        id = dmApp->GetNextId(kItemCounter);
        exec(QStringLiteral("insert into ReportItem (ItemId, FolderId, Name, Size_, ItemType, "
                            "Modified, Template) values (:Id, :Folder, :Name, :Size, :Type, "
                            ":Modified, :Template)"),
             {{QStringLiteral("Id"), id},
              {QStringLiteral("Folder"), folderId},
              {QStringLiteral("Name"), n},
              {QStringLiteral("Size"), int(definition.size())},
              {QStringLiteral("Type"), type},
              {QStringLiteral("Modified"), QDateTime::currentDateTime()},
              {QStringLiteral("Template"), definition}});
    });
    return id;
}

void SaveItem(int id, const QByteArray& definition) {
    change([&] {
        // Anything but exactly one updated row means the item does not exist, and the transaction
        // is rolled back.
        if (exec(QStringLiteral("update ReportItem set Template = :Template, Size_ = :Size, "
                                "Modified = :Modified where ItemId = :Id"),
                 {{QStringLiteral("Id"), id},
                  {QStringLiteral("Size"), int(definition.size())},
                  {QStringLiteral("Modified"), QDateTime::currentDateTime()},
                  {QStringLiteral("Template"), definition}}) != 1)
            throw ERecordNotFound();
    });
}

void RenameItem(int id, const QString& name) {
    const QString n = checkedName(name, 100, "report");
    change([&] {
        // Item(id) throws when the report does not exist, before the name check.
        requireUniqueItem(n, Item(id).FolderId, id);
        exec(QStringLiteral("update ReportItem set Name = :Name where ItemId = :Id"),
             {{QStringLiteral("Id"), id}, {QStringLiteral("Name"), n}});
    });
}

void MoveItem(int id, int folderId) {
    change([&] {
        // Reads the current name, which must stay unique in the target folder.
        const TItem item = Item(id);
        requireFolder(folderId);
        requireUniqueItem(item.Name, folderId, id);
        exec(QStringLiteral("update ReportItem set FolderId = :Folder where ItemId = :Id"),
             {{QStringLiteral("Id"), id}, {QStringLiteral("Folder"), folderId}});
    });
}

void DeleteItem(int id) {
    change([&] {
        if (exec(QStringLiteral("delete from ReportItem where ItemId = :Id"),
                 {{QStringLiteral("Id"), id}}) != 1)
            throw ERecordNotFound();
    });
}

TItem Item(int id) {
    const auto rows =
        select(kItemColumns + QStringLiteral("where ItemId = :Id"), {{QStringLiteral("Id"), id}});
    if (rows.isEmpty())
        throw ERecordNotFound();
    return itemOf(rows.first());
}

QByteArray LoadItem(int id) {
    const auto rows = select(QStringLiteral("select Template from ReportItem where ItemId = :Id"),
                             {{QStringLiteral("Id"), id}});
    if (rows.isEmpty())
        throw ERecordNotFound();
    const QVariant text = rows.first().value(u"TEMPLATE");
    // The Template column may come back as bytes or as text; text is encoded as UTF-8.
    return text.metaType().id() == QMetaType::QByteArray ? text.toByteArray()
                                                         : text.toString().toUtf8();
}

} // namespace ReportFolders
