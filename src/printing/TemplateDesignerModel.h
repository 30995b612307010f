#pragma once

#include "printing/ReportTemplate.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QUndoStack>
#include <QVector>

// The model behind the template designer: a layout being edited, every
// change an undoable step on a QUndoStack, the check of the fields it reads
// against its owner's pipelines (a print form's, a user report's), and the
// layout written back as the JSON the engine reads. No widgets here; the
// designer window draws and edits through it.
namespace report {

// The JSON of a layout; TReportTemplate::Parse reads it back as the same
// layout (images are stored as PNG).
QJsonObject TemplateToJson(const TReportTemplate& layout);
QByteArray TemplateToText(const TReportTemplate& layout);
// A deep copy (a layout owns its detail band).
TReportTemplate CloneTemplate(const TReportTemplate& layout);

// Where a band sits in a layout. The detail parts name their data band by
// its path from the top detail: empty for the top detail itself, {1} for
// its second nested detail, {1, 0} for the first one nested in that.
struct TBandRef {
    enum Part {
        Title,
        PageHeader,
        PageFooter,
        Summary,
        Detail,       // the band printed once per record
        DetailHeader, // before the first record
        DetailFooter, // after the last record
        GroupHeader,
        GroupFooter
    };
    TBandRef(Part p = Title, QVector<int> detailPath = {}, int groupIndex = -1)
        : part(p), detail(std::move(detailPath)), group(groupIndex) {}

    Part part;
    QVector<int> detail;
    int group;

    bool IsDetailPart() const { return part >= Detail; }
    bool operator==(const TBandRef& o) const {
        return part == o.part && detail == o.detail && group == o.group;
    }
    bool operator!=(const TBandRef& o) const { return !(*this == o); }
};

struct TItemRef {
    TBandRef band;
    int index = -1;
    bool IsValid() const { return index >= 0; }
    bool operator==(const TItemRef& o) const { return band == o.band && index == o.index; }
    bool operator!=(const TItemRef& o) const { return !(*this == o); }
};

// The data band at a path; null when there is none.
TDataBand* FindDetail(TReportTemplate& layout, const QVector<int>& path);
const TDataBand* FindDetail(const TReportTemplate& layout, const QVector<int>& path);
// The band a reference names; null when the layout has no such band.
TBand* FindBand(TReportTemplate& layout, const TBandRef& ref);
const TBand* FindBand(const TReportTemplate& layout, const TBandRef& ref);
const TItem* FindItem(const TReportTemplate& layout, const TItemRef& ref);
// The bands of a layout as they follow each other on a page: page header,
// title, the detail's header, group headers, records, nested details, group
// footers and footer, summary, page footer. Page bands are listed when they
// have a height or items; a detail lists its record band always and its
// other parts when they have a height or items.
QVector<TBandRef> LayoutBands(const TReportTemplate& layout);
// "Page Header", "Detail: SalesInvLine", "Group Header: Date_" ...
QString BandCaption(const TReportTemplate& layout, const TBandRef& ref);
// The pipeline whose records a band prints; empty for the page bands.
QString BandPipeline(const TReportTemplate& layout, const TBandRef& ref);

// A field that a layout reads and its owner does not have.
struct TMissingField {
    TItemRef item; // not valid for what the band itself reads
    TBandRef band;
    QString bandCaption; // for what the band itself reads
    QString pipeline;
    QString field;           // empty: the item names none
    bool noPipeline = false; // the owner has no such pipeline
    QString Text() const;
};

class TTemplateDesign {
public:
    // The owner's pipelines with their fields, as the designer offers
    // them. An empty text starts a new layout: Letter, a page header, a
    // detail band over the first pipeline that has records and a page footer.
    TTemplateDesign(const QString& name, const QByteArray& json,
                    QMap<QString, QStringList> pipelines);
    TTemplateDesign(const TTemplateDesign&) = delete;
    TTemplateDesign& operator=(const TTemplateDesign&) = delete;

    const TReportTemplate& Layout() const { return layout_; }
    QUndoStack& UndoStack() { return undo_; }
    const QMap<QString, QStringList>& Pipelines() const { return pipelines_; }
    // The fields of a pipeline of the owner; empty when there is none.
    QStringList FieldsOf(const QString& pipeline) const { return pipelines_.value(pipeline); }
    bool IsModified() const { return !undo_.isClean(); }
    void SetSaved() { undo_.setClean(); }

    // Each edit is one undoable step; an edit of something that is not
    // there throws Exception.
    void SetPage(const TPageSetup& page);
    void SetFont(const TFont& font);
    // Gives a page band, a detail header or a detail footer a height.
    void AddBand(const TBandRef& ref, double height = 10);
    // A data band over a pipeline: the top detail (parent null) or one
    // nested in the detail at parent. Returns the new detail's path.
    QVector<int> AddDetail(const QVector<int>* parent, const QString& pipeline);
    // A group of the detail at path, on a field; returns the group's index.
    int AddGroup(const QVector<int>& detail, const QString& field);
    // Removes a band with its items: a page band or a detail header or
    // footer is emptied, a group or a detail (with what is nested) goes.
    void DeleteBand(const TBandRef& ref);
    void SetBandHeight(const TBandRef& ref, double height);
    TItemRef AddItem(const TBandRef& ref, const TItem& item);
    void DeleteItem(const TItemRef& ref);
    // Moves by a step; consecutive moves of one item are one undo step.
    void MoveItem(const TItemRef& ref, QPointF by);
    void SetItemRect(const TItemRef& ref, const QRectF& rect);
    // Replaces the item's properties (one step named after what changed).
    void ChangeItem(const TItemRef& ref, const TItem& item, const QString& what);

    // What the layout reads that the pipelines do not have, in band order.
    QVector<TMissingField> MissingFields() const;
    bool IsMissing(const TItemRef& ref) const;

    // The layout as the JSON text its owner stores.
    QByteArray ToJson() const { return TemplateToText(layout_); }

private:
    friend class TLayoutChange;
    template <class Edit>
    void change(const QString& text, Edit edit, int mergeId = -1, const TItemRef& target = {});
    QVector<TMissingField> itemMissing(const TItemRef& ref, const TItem& item) const;

    TReportTemplate layout_;
    QMap<QString, QStringList> pipelines_;
    QUndoStack undo_;
};

} // namespace report
