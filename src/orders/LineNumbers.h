#pragma once

#include <QString>

class DataSet;
class TLineSet;
namespace db {
class Database;
}

// Keeps a document's line numbers from ever being given twice: the highest
// number handed out is stored with the header (LastLineNo), so a line added
// after the last one was deleted gets a fresh number, and a line of another
// document that names the deleted one never comes to name a different line.
class TLineNumberMark {
public:
    TLineNumberMark(DataSet& header, TLineSet& lines);

    // After the lines were loaded: new lines number on from the stored mark.
    void Refresh();
    // After the new lines were numbered: the mark follows the highest number.
    void Stamp();

    // Adds the mark's column to a data file made before it was kept.
    static void UpgradeDataFile(db::Database& db);

private:
    DataSet& header_;
    TLineSet& lines_;
};
