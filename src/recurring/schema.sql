-- Recurring documents: schedules that repeat a stored document of a kind
-- (its model) every so many days, weeks or months, and the documents each
-- schedule has posted.
--
-- Frequency: 0 days, 1 weeks, 2 months, 3 last day of the month.
-- StartDate is the date of occurrence StartCount: typing a next date or
-- changing the frequency starts the dates afresh from there. PostedCount
-- counts the occurrences done, posted or skipped. NextDate is null when the
-- schedule has run out (end date or count).

CREATE TABLE RecurringDoc (
  Id INTEGER NOT NULL,
  Version INTEGER NOT NULL,
  Name VARCHAR(50) NOT NULL,
  DocKind VARCHAR(30) NOT NULL,
  ModelId INTEGER NOT NULL,
  Frequency SMALLINT DEFAULT 2 NOT NULL,
  Every SMALLINT DEFAULT 1 NOT NULL,
  StartDate TIMESTAMP NOT NULL,
  StartCount INTEGER DEFAULT 0 NOT NULL,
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

-- Rights on the schedules, and on the command that posts what is due.
INSERT INTO AccessItem (Id, ClassName, Name) VALUES (31, 'RecurringDoc', 'Recurring Document');
INSERT INTO AccessItem (Id, ClassName, Name) VALUES (114, 'PostRecurring', 'Post Due Documents');
INSERT INTO AccessRight (MasterId, Id, Name) VALUES (31, 1, 'View');
INSERT INTO AccessRight (MasterId, Id, Name) VALUES (31, 2, 'Add');
INSERT INTO AccessRight (MasterId, Id, Name) VALUES (31, 3, 'Update');
INSERT INTO AccessRight (MasterId, Id, Name) VALUES (31, 4, 'Delete');
INSERT INTO AccessRight (MasterId, Id, Name) VALUES (114, 5, 'Run');
