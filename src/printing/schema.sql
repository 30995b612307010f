-- Printing and report explorer: report templates per report kind with the
-- default template of each kind, and the report explorer's folders, stored
-- reports and data dictionary.

-- A stored layout (JSON) of one report kind. Kinds 0 to 15 are the document
-- source kinds; 16 customer statement, 17 account journal, 18 transaction
-- log, 19 sales price table, 20 taxable journal, 21 customer statement by
-- date.
CREATE TABLE ReportTemplate (
  Id INTEGER NOT NULL,
  Version INTEGER DEFAULT 1 NOT NULL,
  Name VARCHAR(50) NOT NULL,
  Kind SMALLINT NOT NULL,
  Template BLOB SUB_TYPE TEXT,
  CONSTRAINT PK_ReportTemplate PRIMARY KEY (Id),
  CONSTRAINT ReportTemplate_Kind_Name UNIQUE (Kind, Name)
);

-- The name of the default template of each kind. Printing a document looks
-- up its kind here and loads the named template, and "Set As Default" only
-- updates an existing row, so each kind's row is added together with the
-- template it names.
CREATE TABLE DefaultReport (
  Kind SMALLINT NOT NULL,
  Name VARCHAR(50) NOT NULL,
  CONSTRAINT PK_DefaultReport PRIMARY KEY (Kind)
);

-- TODO: the shipped default templates (one ReportTemplate row per report
-- kind, Ids 1 to 100) and their DefaultReport rows come with the report
-- engine's default layouts.

-- Report explorer ------------------------------------------------------------

CREATE TABLE ReportFolder (
  FolderId INTEGER NOT NULL,
  Name VARCHAR(50),
  ParentId INTEGER,
  CONSTRAINT PK_ReportFolder PRIMARY KEY (FolderId)
);

CREATE INDEX ReportFolder_ParentId ON ReportFolder (ParentId);

CREATE TABLE ReportItem (
  ItemId INTEGER NOT NULL,
  FolderId INTEGER,
  Name VARCHAR(100),
  Size_ INTEGER,
  ItemType INTEGER,
  Modified TIMESTAMP,
  Deleted TIMESTAMP,
  Template BLOB SUB_TYPE TEXT,
  CONSTRAINT PK_ReportItem PRIMARY KEY (ItemId)
);

CREATE INDEX ReportItem_Name ON ReportItem (Name);
CREATE INDEX ReportItem_FolderId ON ReportItem (FolderId);

-- Data dictionary: the tables and fields offered to the report designer.
-- Names are not checked against the database. Flags are 'T'/'F'.
CREATE TABLE ReportTable (
  TableName VARCHAR(50) NOT NULL,
  TableAlias VARCHAR(100),
  CONSTRAINT PK_ReportTable PRIMARY KEY (TableName)
);

CREATE TABLE ReportField (
  TableName VARCHAR(50) NOT NULL,
  FieldName VARCHAR(50) NOT NULL,
  FieldAlias VARCHAR(100),
  DataType VARCHAR(20),
  Selectable CHAR(1),
  Searchable CHAR(1),
  Sortable CHAR(1),
  AutoSearch CHAR(1),
  Mandatory CHAR(1),
  CONSTRAINT PK_ReportField PRIMARY KEY (TableName, FieldName)
);

-- Id counters. Template ids 1 to 100 are kept for the shipped templates.
INSERT INTO LastId (Name, LastId) VALUES ('ReportTemplate', 100);
INSERT INTO LastId (Name, LastId) VALUES ('ReportFolder', 0);
INSERT INTO LastId (Name, LastId) VALUES ('ReportItem', 0);
