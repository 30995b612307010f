#pragma once

#include "core/StatementCache.h"
#include "framework/DataSet.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// The transaction log: every ledger transaction dated in a range, in its
// current version and, from the history, in each superseded version and its
// deletion marker, with the lines of the selected version.
//
// qryTrans holds the versions ordered by date, Id and newest version first;
// Status ("Current", "Previous", "Deleted") and SrcType (the source kind's
// long name) are calculated. Moving its cursor loads the version's lines into
// qryTransLine.
class TdmTrans {
public:
    // The date ranges offered by "Dates:"; each ends today.
    enum class TDatePreset {
        Today,
        MonthToDate,
        PreviousMonthToDate,
        YearToDate,
        PreviousYearToDate,
        Custom,
    };
    // "Today", "Month-To-Date", ... "Custom", in the order of the enum.
    static QStringList PresetNames();
    // From and To of a preset on the given day (Custom: today to today).
    static std::pair<QDate, QDate> PresetRange(TDatePreset preset, QDate today);

    static inline const QString NoSourceForHistory =
        QStringLiteral("No source document for previous and deleted transactions!");
    static inline const QString SourceNotFound = QStringLiteral("Source document not found!");

    TdmTrans();
    ~TdmTrans();
    TdmTrans(const TdmTrans&) = delete;
    TdmTrans& operator=(const TdmTrans&) = delete;

    // Needs the View right on "Trans". Starts on "Today" showing current
    // transactions only, and reads them.
    void Open(QDate today = QDate::currentDate());

    TDatePreset Preset() const { return preset_; }
    // Sets From and To by the preset (Custom leaves them).
    void SetPreset(TDatePreset preset, QDate today = QDate::currentDate());
    QDate FromDate() const { return from_; }
    QDate ToDate() const { return to_; }
    // A date set by hand makes the preset Custom. The rows follow on Refresh.
    void SetFromDate(QDate date);
    void SetToDate(QDate date);

    bool ShowCurrentOnly() const { return showCurrentOnly_; }
    // Hides or shows the history rows at once.
    void SetShowCurrentOnly(bool on);

    // Reads the versions dated From to To (both days included), keeping the
    // selected version when it is still there.
    void Refresh();

    // The document to show for the selected row: its business object's item
    // name and Id. Nothing when there is no row; a history row has none
    // (NoSourceForHistory).
    struct TSourceDocument {
        int SourceKind = 0;
        QString ItemName;
        int Id = 0;
    };
    std::optional<TSourceDocument> SourceDocument();

    DataSet qryTrans;
    DataSet qryTransLine;

private:
    void loadLines();
    bool isHistoryRow();

    StatementCache sql_;
    TDatePreset preset_ = TDatePreset::Today;
    QDate from_, to_;
    bool showCurrentOnly_ = true;
};
