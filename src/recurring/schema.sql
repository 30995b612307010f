-- Recurring documents: schedules that repeat a stored document of a kind
-- (its model) every so many days, weeks or months, and the documents each
-- schedule has posted.
--
-- Frequency: 0 days, 1 weeks, 2 months, 3 last day of the month.
-- NextDate is null when the schedule has run out (end date or count).

CREATE TABLE RecurringDoc (
  Id INTEGER NOT NULL,
  Version INTEGER NOT NULL,
  Name VARCHAR(50) NOT NULL,
  DocKind VARCHAR(30) NOT NULL,
  ModelId INTEGER NOT NULL,
  Frequency SMALLINT DEFAULT 2 NOT NULL,
  Every SMALLINT DEFAULT 1 NOT NULL,
  StartDate TIMESTAMP NOT NULL,
  NextDate TIMESTAMP,
  EndDate TIMESTAMP,
  MaxCount INTEGER,
  PostedCount INTEGER DEFAULT 0 NOT NULL,
  IsActive CHAR(1) DEFAULT 'T' NOT NULL,
  CONSTRAINT PK_RecurringDoc PRIMARY KEY (Id),
  CONSTRAINT UQ_RecurringDoc_Name UNIQUE (Name)
);

CREATE INDEX RecurringDoc_NextDate ON RecurringDoc (NextDate);

-- One row per occurrence posted, written in the document's own save: an
-- occurrence is posted once, whatever run posts it.
CREATE TABLE RecurringPosted (
  RecurringDocId INTEGER NOT NULL,
  Occurrence INTEGER NOT NULL,
  DueDate TIMESTAMP NOT NULL,
  DocId INTEGER NOT NULL,
  PostedOn TIMESTAMP,
  CONSTRAINT PK_RecurringPosted PRIMARY KEY (RecurringDocId, Occurrence),
  CONSTRAINT FK_RecurringPosted_Doc FOREIGN KEY (RecurringDocId)
    REFERENCES RecurringDoc (Id) ON DELETE CASCADE
);

INSERT INTO LastId (Name, LastId) VALUES ('RecurringDoc', 0);
