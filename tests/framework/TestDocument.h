/*
 * Defines a test-only composite business object over three tables: a TestDoc header and two line
 * tables keyed by (MasterId, LineNo_). kTestDocSchema holds the DDL and seed rows that a fixture
 * runs to create them. TboTestDoc declares fields matching those columns and takes its statements
 * from three TableSql objects. It routes loading, posting and deleting through the header and then
 * both line sets. FailAfterLines lets a test make a post throw after every table has been written.
 */
#pragma once
// A small dated, numbered document with two line sets over test tables, so
// the framework is exercised on real SQL without the product's documents.

#include "framework/CompositeBusinessObject.h"
#include "framework/TableSql.h"

// The statements run in order, the index after its table. The last two insert rows named 'TestDoc'
// into LastId and DocRef, which these statements do not create, so those tables must already exist
// in the data file.
inline const char* const kTestDocSchema[] = {
    "create table TestDoc (Id integer not null primary key, Version integer not null, "
    "Ref varchar(20), Date_ timestamp, CreationDate timestamp, LastModifiedDate timestamp, "
    "Description varchar(50) not null, Amount numeric(18,4))",
    "create table TestDocLine (MasterId integer not null, LineNo_ smallint not null, "
    "Version integer, Pos smallint, Description varchar(50), Amount numeric(18,4), "
    "primary key (MasterId, LineNo_))",
    "create table TestDocLine2 (MasterId integer not null, LineNo_ smallint not null, "
    "Version integer, Pos smallint, Note varchar(50), primary key (MasterId, LineNo_))",
    // References are unique per kind of document, as in the product's tables.
    "create unique index TestDoc_Ref on TestDoc (Ref)",
    "insert into LastId (Name, LastId) values ('TestDoc', 0)",
    "insert into DocRef (Doc, Version, Description, LastId, Digits, FormatStr, Prefix, Suffix) "
    "values ('TestDoc', 1, 'Test Document', 0, 4, '0000', 'TD-', null)",
};

class TboTestDoc : public TComposite2BusinessObject {
public:
    // The column lists handed to TableSql name every column. The Table fields added below cover
    // the header columns except Id and Version. Each line dataset gets MasterId, LineNo_ and Pos,
    // plus its own columns.
    TboTestDoc()
        : TComposite2BusinessObject(QStringLiteral("TboTestDoc")),
          header_(TableSql::ForRecord(QStringLiteral("TestDoc"),
                                      {"Id", "Version", "Ref", "Date_", "CreationDate",
                                       "LastModifiedDate", "Description", "Amount"})),
          lines_(TableSql::ForLines(QStringLiteral("TestDocLine"),
                                    {"MasterId", "LineNo_", "Version", "Pos", "Description", "Amount"})),
          lines2_(TableSql::ForLines(QStringLiteral("TestDocLine2"),
                                     {"MasterId", "LineNo_", "Version", "Pos", "Note"})) {
        Table.AddField(FieldDef("Ref", FieldType::String, 20).setDisplayLabel("Doc No"));
        Table.AddField(FieldDef("Date_", FieldType::DateTime).setDisplayLabel("Date"));
        Table.AddField(FieldDef("CreationDate", FieldType::DateTime));
        Table.AddField(FieldDef("LastModifiedDate", FieldType::DateTime));
        Table.AddField(FieldDef("Description", FieldType::String, 50).setRequired());
        Table.AddField(FieldDef("Amount", FieldType::Currency).setRequired());
        // The two line datasets share their key and position fields, so the loop adds those to
        // each before the fields that differ.
        for (DataSet* t : {&tblLine, &tblLine2}) {
            t->AddField(FieldDef("MasterId", FieldType::Integer));
            t->AddField(FieldDef("LineNo_", FieldType::SmallInt));
            t->AddField(FieldDef("Pos", FieldType::SmallInt));
        }
        tblLine.AddField(FieldDef("Description", FieldType::String, 50));
        tblLine.AddField(FieldDef("Amount", FieldType::Currency));
        tblLine2.AddField(FieldDef("Note", FieldType::String, 50));
        SetDated(true);
        SetAutoRef(true);
        for (TLineSet* s : {&Lines, &Lines2}) {
            s->NumberLines = true;
            s->RenumberPositions = true;
        }
        OpenBuffers();
    }

    bool FailAfterLines = false; // makes DoPost fail once everything is written

protected:
    // Reads the header by id, then both line sets for the same id, each with the prepared load
    // statement of its TableSql.
    void LoadRecord(int id) override {
        LoadWith(Sql.get(header_.load), id);
        Lines.LoadFrom(Sql.get(lines_.load), id);
        Lines2.LoadFrom(Sql.get(lines2_.load), id);
    }
    // isNew is read before PostWith runs, and Id is read after it. The line writes therefore see
    // both whether the header was an insert and the id that the header post left in Table.
    void DoPost() override {
        const bool isNew = Table.State() == DataSetState::Insert;
        PostWith(Sql.get(header_.insert), Sql.get(header_.update));
        const int id = Table.FieldByName("Id").asInteger();
        Lines.Write(isNew, id, Sql.get(lines_.insert), Sql.get(lines_.update), Sql.get(lines_.remove));
        Lines2.Write(isNew, id, Sql.get(lines2_.insert), Sql.get(lines2_.update),
                     Sql.get(lines2_.remove));
        // The throw comes only after the header and both line sets have been written. A test can
        // then check what a failure at the very end of a post leaves behind.
        if (FailAfterLines)
            throw Exception("Simulated failure after the lines");
    }
    // The header is deleted first, and Id is then read from Table to remove every line of both
    // sets with the same master id.
    void DeleteRecord() override {
        DeleteWith(Sql.get(header_.remove));
        const int id = Table.FieldByName("Id").asInteger();
        Lines.DeleteAll(id, Sql.get(lines_.remove));
        Lines2.DeleteAll(id, Sql.get(lines2_.remove));
    }

private:
    // Each TableSql supplies the load, insert, update and remove statements that the overrides
    // fetch through Sql.get.
    TableSql header_, lines_, lines2_;
};
