#include "recurring/RecurringPoster.h"

#include "core/Exceptions.h"
#include "core/UserPrompt.h"
#include "core/db/DbError.h"
#include "core/db/Row.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "framework/CompositeBusinessObject.h"
#include "framework/DocumentFamily.h"
#include "framework/PostingPart.h"
#include "framework/TableSql.h"
#include "recurring/RecurringDocBO.h"

#include <QDateTime>
#include <QSet>

#include <algorithm>

namespace {

const QString kDate = QStringLiteral("Date_");
// A second run or workstation posted this occurrence first.
const QString kPostedMeanwhile =
    QStringLiteral("This occurrence of the schedule was posted meanwhile!");

// Fields of a header that a copy never takes: the record's identity and
// stamps, what its save links it to, and what follows from its date or is
// settled on it later.
const QSet<QString> kHeaderSkipped{QStringLiteral("Id"),
                                   QStringLiteral("Version"),
                                   QStringLiteral("Date_"),
                                   QStringLiteral("CreationDate"),
                                   QStringLiteral("LastModifiedDate"),
                                   QStringLiteral("TransId"),
                                   QStringLiteral("ItemTransId"),
                                   QStringLiteral("DueDate"),
                                   QStringLiteral("DiscountDate"),
                                   QStringLiteral("IsClosed")};
// Fields of a line that a copy never takes: its place in its document (the
// save numbers lines) and the cost a save works out.
const QSet<QString> kLineSkipped{QStringLiteral("MasterId"), QStringLiteral("MasterVersion"),
                                 QStringLiteral("LineNo_"),  QStringLiteral("Pos"),
                                 QStringLiteral("Version"),  QStringLiteral("UpdateStatus"),
                                 QStringLiteral("Cogs"),     QStringLiteral("Id")};

void copyFields(DataSet& from, DataSet& to, const QSet<QString>& skipped, const QString& ref) {
    for (const QString& name : TableSql::StoredColumns(from)) {
        if (skipped.contains(name) || name == ref)
            continue;
        const auto target = to.FindField(name);
        if (!target || target->isReadOnly())
            continue;
        const QVariant value = from.FieldByName(name).value();
        if (target->value() != value)
            target->setValue(value);
    }
}

void copyLines(TLineSet& from, TLineSet& to) {
    from.ForEachLine([&](DataSet& line) {
        to.tblLine.Append();
        copyFields(line, to.tblLine, kLineSkipped, {});
        to.tblLine.Post();
    });
}

// Advances the schedule inside the document's own save, so the document
// and the schedule's step are written together or not at all. The step
// names the occurrence it posts: a second run that reached the same
// occurrence (another workstation, or a run resumed after a crash) finds it
// taken and its document is rolled back.
class TScheduleStep : public TPostingPart {
public:
    TScheduleStep(TBusinessObject& document, int scheduleId, int occurrence, QDate due, QDate next)
        : document_(document), scheduleId_(scheduleId), occurrence_(occurrence), due_(due),
          next_(next) {}

    void Write() override {
        const qint64 changed = db::exec(
            dmApp->Db(), dmApp->Tr(),
            QStringLiteral("update RecurringDoc set PostedCount = PostedCount + 1, NextDate = "
                           ":NextDate, Version = Version + 1 where Id = :Id and PostedCount = "
                           ":Occurrence and IsActive = 'T'"),
            {{QStringLiteral("Id"), scheduleId_},
             {QStringLiteral("Occurrence"), occurrence_},
             {QStringLiteral("NextDate"), next_.isValid()
                                              ? QVariant(next_.startOfDay())
                                              : QVariant(QMetaType(QMetaType::QDateTime))}});
        if (changed != 1)
            throw Exception(kPostedMeanwhile);
        try {
            db::exec(
                dmApp->Db(), dmApp->Tr(),
                QStringLiteral("insert into RecurringPosted (RecurringDocId, Occurrence, DueDate, "
                               "DocId, PostedOn) values (:Id, :Occurrence, :DueDate, :DocId, "
                               "current_timestamp)"),
                {{QStringLiteral("Id"), scheduleId_},
                 {QStringLiteral("Occurrence"), occurrence_},
                 {QStringLiteral("DueDate"), due_.startOfDay()},
                 {QStringLiteral("DocId"),
                  document_.Table.FieldByName(QStringLiteral("Id")).value()}});
        } catch (const db::DbError& e) {
            if (!e.isDuplicateKey())
                throw;
            throw Exception(kPostedMeanwhile);
        }
    }

private:
    TBusinessObject& document_;
    int scheduleId_;
    int occurrence_;
    QDate due_;
    QDate next_;
};

// Refuses every question a save asks, keeping its text as the reason.
class TRefusingPrompt : public UserPrompt {
public:
    TRefusingPrompt() : previous_(&userPrompt()) { setUserPrompt(this); }
    ~TRefusingPrompt() override { setUserPrompt(previous_); }
    TRefusingPrompt(const TRefusingPrompt&) = delete;
    TRefusingPrompt& operator=(const TRefusingPrompt&) = delete;

    QString asked;
    void inform(const QString&) override {}
    void error(const QString&) override {}
    Answer ask(const QString& question, Buttons) override {
        asked = question;
        return Cancel;
    }
    int pickFromList(const QString&, const QStringList&) override { return -1; }

private:
    UserPrompt* previous_;
};

struct TSchedule {
    int id = 0;
    QString name;
    QString kind;
    int modelId = 0;
    int frequency = 0;
    int every = 1;
    QDate start;
    int startCount = 0;
    QDate end;
    int maxCount = 0;
    int posted = 0;
    QDate next;
};

QDate dateOf(const QVariant& v) {
    return v.isNull() ? QDate() : v.toDateTime().date();
}

QList<TSchedule> dueSchedules(QDate asOf) {
    QList<TSchedule> out;
    const auto rows = db::selectRows(
        dmApp->Db(), dmApp->Tr(),
        QStringLiteral(
            "select Id, Name, DocKind, ModelId, Frequency, Every, StartDate, StartCount, "
            "EndDate, MaxCount, PostedCount, NextDate from RecurringDoc where IsActive = 'T' "
            "and NextDate <= :AsOf order by NextDate, Id"),
        {{QStringLiteral("AsOf"), asOf.startOfDay()}});
    for (const db::Row& r : rows)
        out << TSchedule{r.value(u"Id").toInt(),
                         r.value(u"Name").toString().trimmed(),
                         r.value(u"DocKind").toString().trimmed(),
                         r.value(u"ModelId").toInt(),
                         r.value(u"Frequency").toInt(),
                         r.value(u"Every").toInt(),
                         dateOf(r.value(u"StartDate")),
                         r.value(u"StartCount").toInt(),
                         dateOf(r.value(u"EndDate")),
                         r.value(u"MaxCount").toInt(),
                         r.value(u"PostedCount").toInt(),
                         dateOf(r.value(u"NextDate"))};
    return out;
}

// Saves one occurrence; returns how the new document is known.
QString postOccurrence(const TDocumentFamily& family, TBusinessObject& model, const TSchedule& s,
                       QDate due) {
    std::unique_ptr<TBusinessObject> document = family.makeDocument();
    const QDate next = TboRecurringDoc::NextAfter(s.start, s.startCount, s.frequency, s.every,
                                                  s.posted + 1, s.end, s.maxCount);
    TScheduleStep step(*document, s.id, s.posted, due, next);
    document->AddPostingPart(step);
    document->StartAppend();
    TRecurringPoster::CopyDocument(model, *document, due);
    TRefusingPrompt prompt;
    try {
        document->Save();
    } catch (const EAbort&) {
        throw Exception(prompt.asked.isEmpty() ? QStringLiteral("The document was not saved.")
                                               : QString(prompt.asked).replace(u'\n', u' '));
    }
    const QString ref = document->Table.FieldByName(document->RefFieldName()).asString().trimmed();
    return ref.isEmpty() ? QStringLiteral("Id %1").arg(
                               document->Table.FieldByName(QStringLiteral("Id")).asInteger())
                         : ref;
}

} // namespace

QList<TRecurringPoster::TDue> TRecurringPoster::Due(QDate asOf) {
    QList<TDue> out;
    for (const TSchedule& s : dueSchedules(asOf))
        for (int done = s.posted;; ++done) {
            const QDate due = TboRecurringDoc::NextAfter(s.start, s.startCount, s.frequency,
                                                         s.every, done, s.end, s.maxCount);
            if (!due.isValid() || due > asOf)
                break;
            out << TDue{s.id, s.name, s.kind, due};
        }
    return out;
}

QList<TRecurringPoster::TResult> TRecurringPoster::PostDue(QDate asOf, const Progress& progress) {
    QList<TResult> results;
    const auto add = [&](const TResult& result) {
        results << result;
        if (progress)
            progress(result);
    };
    for (TSchedule s : dueSchedules(asOf)) {
        TResult result{s.id, s.name, s.next, false, {}, {}};
        try {
            const TDocumentFamily& family = TboRecurringDoc::FamilyOf(s.kind);
            std::unique_ptr<TBusinessObject> model = family.makeDocument();
            model->Load(s.modelId);
            for (QDate due = s.next; due.isValid() && due <= asOf;) {
                result.dueDate = due;
                result.document = postOccurrence(family, *model, s, due);
                result.posted = true;
                add(result);
                result.posted = false;
                result.document.clear();
                ++s.posted;
                due = TboRecurringDoc::NextAfter(s.start, s.startCount, s.frequency, s.every,
                                                 s.posted, s.end, s.maxCount);
            }
        } catch (const db::DbError& e) {
            if (e.isConnectionLost())
                throw;
            result.reason = e.message();
            add(result);
        } catch (const Exception& e) {
            result.reason = e.message();
            add(result);
        }
    }
    return results;
}

void TRecurringPoster::CopyDocument(TBusinessObject& model, TBusinessObject& document, QDate date) {
    // The date goes first: what the party or terms fill in follows from it.
    if (document.Table.FindField(kDate))
        document.Table.FieldByName(kDate).setValue(date.startOfDay());
    // Twice: a field's rules may overwrite a field copied before it (the
    // party brings its own default tax); the second pass puts the model's
    // values back where they differ.
    for (int pass = 0; pass < 2; ++pass)
        copyFields(model.Table, document.Table, kHeaderSkipped, model.RefFieldName());
    // A kind that does not draw its own numbers (a vendor's bill carries the
    // vendor's) gets the model's reference with the due date, cut to fit.
    if (!document.AutoRef()) {
        const Field ref = document.Table.FieldByName(document.RefFieldName());
        const QString suffix = date.toString(QStringLiteral("-yyyyMMdd"));
        QString base = model.Table.FieldByName(model.RefFieldName()).asString().trimmed();
        if (const int size = ref.def().size; size > 0)
            base.truncate(std::max<int>(0, size - int(suffix.size())));
        ref.setValue(base + suffix);
    }
    auto* from = dynamic_cast<TCompositeBusinessObject*>(&model);
    auto* to = dynamic_cast<TCompositeBusinessObject*>(&document);
    if (from && to)
        copyLines(from->Lines, to->Lines);
    auto* from2 = dynamic_cast<TComposite2BusinessObject*>(&model);
    auto* to2 = dynamic_cast<TComposite2BusinessObject*>(&document);
    if (from2 && to2)
        copyLines(from2->Lines2, to2->Lines2);
}
