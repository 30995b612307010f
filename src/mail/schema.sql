-- Sending documents and statements by e-mail: how they are sent (one row,
-- Id 1; no SMTP host: through the desktop's mail program) and each sending.
--
-- SmtpSecurity: 0 none, 1 STARTTLS, 2 TLS. The SMTP password is kept on the
-- workstation, never here.

CREATE TABLE MailSetting (
  Id INTEGER NOT NULL,
  SmtpHost VARCHAR(100),
  SmtpPort INTEGER,
  SmtpSecurity SMALLINT,
  SmtpUser VARCHAR(100),
  SenderAddress VARCHAR(100),
  Subject VARCHAR(200),
  Body BLOB SUB_TYPE TEXT,
  CONSTRAINT PK_MailSetting PRIMARY KEY (Id)
);

-- One row per document or statement sent: ReportKind is the report kind of
-- what was sent (a document's source kind, 16 or 21 for a statement),
-- SourceId the document's Id or the statement's customer. Method: 'smtp'
-- (sent) or 'desktop' (handed to the desktop's mail program).
CREATE TABLE SentMail (
  Id INTEGER NOT NULL,
  ReportKind SMALLINT NOT NULL,
  SourceId INTEGER NOT NULL,
  SentAt TIMESTAMP NOT NULL,
  Address VARCHAR(254) NOT NULL,
  Method VARCHAR(10) NOT NULL,
  Subject VARCHAR(200),
  UserId VARCHAR(30),
  CONSTRAINT PK_SentMail PRIMARY KEY (Id)
);

CREATE INDEX SentMail_Source ON SentMail (ReportKind, SourceId);

INSERT INTO LastId (Name, LastId) VALUES ('SentMail', 0);
