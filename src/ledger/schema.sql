-- General ledger: account kinds, the chart of accounts and its display order, ledger
-- transactions with their history and monthly summaries, the general journal and the
-- tax records; the built-in chart, numbering and filter rows of the ledger.

-- Display names of the GL account kinds; what each kind means is fixed by the program.
CREATE TABLE GLAcctKind (
  Kind SMALLINT NOT NULL,
  Name VARCHAR(30),
  CONSTRAINT PK_GLAcctKind PRIMARY KEY (Kind)
);

-- The chart of accounts. Balance is kept in the account's normal sign; a group's
-- balance is the sum of its subtree. Ids up to 50 are the built-in top of the chart.
-- A group that still has sub-accounts cannot be deleted.
CREATE TABLE GLAcct (
  Id INTEGER NOT NULL,
  Version INTEGER NOT NULL,
  Name VARCHAR(50) NOT NULL,
  Description VARCHAR(100),
  IsGroup CHAR(1) NOT NULL,
  ParentId INTEGER,
  Pos SMALLINT,
  Kind SMALLINT NOT NULL,
  Balance NUMERIC(18,4),
  BankAcctNo VARCHAR(40),
  Currency VARCHAR(3),
  CONSTRAINT PK_GLAcct PRIMARY KEY (Id),
  CONSTRAINT FK_GLAcct_Parent FOREIGN KEY (ParentId) REFERENCES GLAcct (Id)
);

CREATE INDEX GLAcct_Name ON GLAcct (Name);

-- Each applied bank reconciliation: the account, the statement's date and
-- balances, who applied it and when, and the ledger lines it cleared.
CREATE TABLE Reconciliation (
  Id INTEGER NOT NULL,
  AccountId INTEGER NOT NULL,
  StatementDate TIMESTAMP,
  OpeningBal NUMERIC(18,4),
  EndingBal NUMERIC(18,4),
  AmountCleared NUMERIC(18,4),
  LineCount INTEGER,
  UserId VARCHAR(15),
  Applied TIMESTAMP,
  CONSTRAINT PK_Reconciliation PRIMARY KEY (Id),
  CONSTRAINT FK_Reconciliation_Account FOREIGN KEY (AccountId) REFERENCES GLAcct (Id)
);

CREATE TABLE ReconciliationLine (
  ReconciliationId INTEGER NOT NULL,
  MasterId INTEGER NOT NULL,
  LineNo_ INTEGER NOT NULL,
  Date_ TIMESTAMP,
  Remark VARCHAR(50),
  Debit NUMERIC(18,4),
  Credit NUMERIC(18,4),
  CONSTRAINT PK_ReconciliationLine PRIMARY KEY (ReconciliationId, MasterId, LineNo_),
  CONSTRAINT FK_ReconciliationLine FOREIGN KEY (ReconciliationId) REFERENCES Reconciliation (Id)
);

INSERT INTO LastId (Name, LastId) VALUES ('Reconciliation', 0);

-- Depth-first display order of the chart, rewritten whenever an account changes.
CREATE TABLE GLAcctTree (
  Id INTEGER NOT NULL,
  Seq INTEGER NOT NULL,
  Level_ INTEGER NOT NULL,
  CONSTRAINT PK_GLAcctTree PRIMARY KEY (Id)
);

CREATE UNIQUE INDEX GLAcctTree_Seq ON GLAcctTree (Seq);

-- Names of the account kinds of ledger lines: 0 general ledger, 1 customer, 2 vendor, 3 item.
CREATE TABLE AcctKind (
  Kind SMALLINT NOT NULL,
  Name VARCHAR(30),
  CONSTRAINT PK_AcctKind PRIMARY KEY (Kind)
);

-- Ledger transactions: one per posting document.
CREATE TABLE Trans (
  Id INTEGER NOT NULL,
  Version INTEGER NOT NULL,
  Kind SMALLINT NOT NULL,
  Date_ TIMESTAMP NOT NULL,
  LastModified TIMESTAMP NOT NULL,
  Description VARCHAR(100),
  SourceKind SMALLINT NOT NULL,
  SourceId INTEGER,
  SourceRef VARCHAR(20),
  UserId VARCHAR(15) NOT NULL,
  CONSTRAINT PK_Trans PRIMARY KEY (Id)
);

CREATE INDEX Trans_Date_ ON Trans (Date_);
-- The closing entries of a period (Kind 1) without walking the period's other transactions.
CREATE INDEX Trans_Kind_Date_ ON Trans (Kind, Date_);
CREATE INDEX Trans_Source ON Trans (SourceKind, SourceId);

-- Lines of the current version of each transaction. For account kinds 1 to 3 AccountId
-- is the control account and SubAccountId the customer, vendor or item.
CREATE TABLE TransLine (
  MasterId INTEGER NOT NULL,
  LineNo_ INTEGER NOT NULL,
  Version INTEGER NOT NULL,
  MasterVersion INTEGER NOT NULL,
  AccountKind SMALLINT NOT NULL,
  AccountId INTEGER NOT NULL,
  SubAccountId INTEGER,
  Description VARCHAR(100),
  Debit NUMERIC(18,4),
  Credit NUMERIC(18,4),
  PmtMethodId INTEGER,
  PmtRef VARCHAR(20),
  Cleared CHAR(1) DEFAULT 'F',
  CONSTRAINT PK_TransLine PRIMARY KEY (MasterId, LineNo_)
);

CREATE INDEX TransLine_AccountId ON TransLine (AccountId, Cleared);
CREATE INDEX TransLine_SubAccount ON TransLine (AccountKind, SubAccountId);

-- Superseded versions of transactions ('F') and deletion markers ('T').
CREATE TABLE TransHist (
  Id INTEGER NOT NULL,
  Version INTEGER NOT NULL,
  Kind SMALLINT NOT NULL,
  Date_ TIMESTAMP NOT NULL,
  LastModified TIMESTAMP NOT NULL,
  Description VARCHAR(100),
  SourceKind SMALLINT NOT NULL,
  SourceId INTEGER,
  SourceRef VARCHAR(20),
  UserId VARCHAR(15) NOT NULL,
  Deleted CHAR(1) DEFAULT 'F' NOT NULL,
  CONSTRAINT PK_TransHist PRIMARY KEY (Id, Version)
);

CREATE INDEX TransHist_Date_ ON TransHist (Date_);

-- Lines of the history versions; a line belongs to the version equal to its MasterVersion.
CREATE TABLE TransLineHist (
  MasterId INTEGER NOT NULL,
  LineNo_ INTEGER NOT NULL,
  Version INTEGER NOT NULL,
  MasterVersion INTEGER NOT NULL,
  AccountKind SMALLINT NOT NULL,
  AccountId INTEGER NOT NULL,
  SubAccountId INTEGER,
  Description VARCHAR(100),
  Debit NUMERIC(18,4),
  Credit NUMERIC(18,4),
  PmtMethodId INTEGER,
  PmtRef VARCHAR(20),
  Cleared CHAR(1),
  CONSTRAINT PK_TransLineHist PRIMARY KEY (MasterId, MasterVersion, LineNo_)
);

-- Ledger lines summed per account, sub-account (0 for none) and frozen calendar month.
CREATE TABLE TransLineSum (
  AccountKind SMALLINT NOT NULL,
  AccountId INTEGER NOT NULL,
  SubAccountId INTEGER NOT NULL,
  FromDate TIMESTAMP NOT NULL,
  ToDate TIMESTAMP NOT NULL,
  Debit NUMERIC(18,4),
  Credit NUMERIC(18,4),
  CONSTRAINT PK_TransLineSum PRIMARY KEY (AccountKind, AccountId, SubAccountId, FromDate)
);

CREATE INDEX TransLineSum_ToDate ON TransLineSum (ToDate);
CREATE INDEX TransLineSum_AccountId ON TransLineSum (AccountId);
CREATE INDEX TransLineSum_SubAccount ON TransLineSum (AccountKind, SubAccountId);

-- Ledger lines summed per posting account and calendar month (FromDate: the month's first
-- day), kept by every save of a transaction; statements read whole months from here.
CREATE TABLE AcctMonthTotal (
  AccountId INTEGER NOT NULL,
  FromDate TIMESTAMP NOT NULL,
  Debit NUMERIC(18,4) DEFAULT 0 NOT NULL,
  Credit NUMERIC(18,4) DEFAULT 0 NOT NULL,
  CONSTRAINT PK_AcctMonthTotal PRIMARY KEY (AccountId, FromDate)
);

-- The same per posting account and day, kept by the same saves; statements read the
-- part-months at the ends of a range from here.
CREATE TABLE AcctDayTotal (
  AccountId INTEGER NOT NULL,
  Date_ TIMESTAMP NOT NULL,
  Debit NUMERIC(18,4) DEFAULT 0 NOT NULL,
  Credit NUMERIC(18,4) DEFAULT 0 NOT NULL,
  CONSTRAINT PK_AcctDayTotal PRIMARY KEY (AccountId, Date_)
);

CREATE INDEX AcctDayTotal_Date_ ON AcctDayTotal (Date_);

-- General journal entries (Kind 0 ordinary, 1 closing entry).
CREATE TABLE GJ (
  Id INTEGER NOT NULL,
  Version INTEGER NOT NULL,
  Kind SMALLINT,
  Ref VARCHAR(20),
  CreationDate TIMESTAMP,
  LastModifiedDate TIMESTAMP,
  Date_ TIMESTAMP,
  Description VARCHAR(100),
  TransId INTEGER,
  CONSTRAINT PK_GJ PRIMARY KEY (Id)
);

CREATE INDEX GJ_Date_ ON GJ (Date_);
CREATE UNIQUE INDEX GJ_Ref ON GJ (Ref);
CREATE INDEX GJ_TransId ON GJ (TransId);

CREATE TABLE GJLine (
  MasterId INTEGER NOT NULL,
  LineNo_ SMALLINT NOT NULL,
  Version INTEGER NOT NULL,
  Pos SMALLINT,
  AccountKind SMALLINT NOT NULL,
  GLAcctId INTEGER,
  CustAcctId INTEGER,
  VendAcctId INTEGER,
  Description VARCHAR(100),
  Debit NUMERIC(18,4),
  Credit NUMERIC(18,4),
  TaxId INTEGER,
  TaxKind CHAR(1),
  TaxRate DOUBLE PRECISION,
  TaxableTotal NUMERIC(18,4),
  CONSTRAINT PK_GJLine PRIMARY KEY (MasterId, LineNo_)
);

-- Tax records of the documents that carry tax (Kind 'S' sales, 'P' purchase).
CREATE TABLE Taxable (
  SourceKind SMALLINT NOT NULL,
  SourceId INTEGER NOT NULL,
  LineNo_ INTEGER NOT NULL,
  SourceRef VARCHAR(50),
  Date_ TIMESTAMP,
  Description VARCHAR(100),
  Taxable NUMERIC(18,4),
  TaxId INTEGER,
  Kind CHAR(1),
  Tax NUMERIC(18,4),
  CONSTRAINT PK_Taxable PRIMARY KEY (SourceKind, SourceId, LineNo_)
);

CREATE INDEX Taxable_Date_ ON Taxable (Date_);
CREATE INDEX Taxable_TaxId ON Taxable (TaxId, Kind, Date_);

INSERT INTO GLAcctKind (Kind, Name) VALUES (0, 'Asset');
INSERT INTO GLAcctKind (Kind, Name) VALUES (1, 'Liability');
INSERT INTO GLAcctKind (Kind, Name) VALUES (2, 'Equity');
INSERT INTO GLAcctKind (Kind, Name) VALUES (3, 'Income');
INSERT INTO GLAcctKind (Kind, Name) VALUES (4, 'Expense');
INSERT INTO GLAcctKind (Kind, Name) VALUES (5, 'Accounts Receivable');
INSERT INTO GLAcctKind (Kind, Name) VALUES (6, 'Accounts Payable');
INSERT INTO GLAcctKind (Kind, Name) VALUES (7, 'Inventory');
INSERT INTO GLAcctKind (Kind, Name) VALUES (8, 'Cost of Goods Sold');
INSERT INTO GLAcctKind (Kind, Name) VALUES (9, 'Other Income');
INSERT INTO GLAcctKind (Kind, Name) VALUES (10, 'Other Expense');
INSERT INTO GLAcctKind (Kind, Name) VALUES (11, 'Income Tax');
INSERT INTO GLAcctKind (Kind, Name) VALUES (12, 'Bank');
INSERT INTO GLAcctKind (Kind, Name) VALUES (13, 'Other Asset');

INSERT INTO AcctKind (Kind, Name) VALUES (0, 'General Ledger');
INSERT INTO AcctKind (Kind, Name) VALUES (1, 'Customer');
INSERT INTO AcctKind (Kind, Name) VALUES (2, 'Vendor');
INSERT INTO AcctKind (Kind, Name) VALUES (3, 'Item');

-- Built-in chart of accounts (parents before children) and its display order.
INSERT INTO GLAcct (Id, Version, Name, Description, IsGroup, ParentId, Pos, Kind, Balance) VALUES (1, 1, 'Assets', NULL, 'T', NULL, 1, 0, 0);
INSERT INTO GLAcct (Id, Version, Name, Description, IsGroup, ParentId, Pos, Kind, Balance) VALUES (2, 1, 'Liabilities', NULL, 'T', NULL, 2, 1, 0);
INSERT INTO GLAcct (Id, Version, Name, Description, IsGroup, ParentId, Pos, Kind, Balance) VALUES (3, 1, 'Equity', NULL, 'T', NULL, 3, 2, 0);
INSERT INTO GLAcct (Id, Version, Name, Description, IsGroup, ParentId, Pos, Kind, Balance) VALUES (4, 1, 'Income', NULL, 'T', NULL, 4, 3, 0);
INSERT INTO GLAcct (Id, Version, Name, Description, IsGroup, ParentId, Pos, Kind, Balance) VALUES (5, 1, 'Cost of Sales', NULL, 'T', NULL, 5, 8, 0);
INSERT INTO GLAcct (Id, Version, Name, Description, IsGroup, ParentId, Pos, Kind, Balance) VALUES (6, 1, 'Expenses', NULL, 'T', NULL, 6, 4, 0);
INSERT INTO GLAcct (Id, Version, Name, Description, IsGroup, ParentId, Pos, Kind, Balance) VALUES (7, 1, 'Other Income', NULL, 'T', NULL, 7, 9, 0);
INSERT INTO GLAcct (Id, Version, Name, Description, IsGroup, ParentId, Pos, Kind, Balance) VALUES (8, 1, 'Other Expenses', NULL, 'T', NULL, 8, 10, 0);
INSERT INTO GLAcct (Id, Version, Name, Description, IsGroup, ParentId, Pos, Kind, Balance) VALUES (9, 1, 'Income Tax', NULL, 'T', NULL, 9, 11, 0);
INSERT INTO GLAcct (Id, Version, Name, Description, IsGroup, ParentId, Pos, Kind, Balance) VALUES (11, 1, 'Cash on Hand', NULL, 'F', 1, 1, 12, 0);
INSERT INTO GLAcct (Id, Version, Name, Description, IsGroup, ParentId, Pos, Kind, Balance) VALUES (12, 1, 'Bank Account', NULL, 'F', 1, 2, 12, 0);
INSERT INTO GLAcct (Id, Version, Name, Description, IsGroup, ParentId, Pos, Kind, Balance) VALUES (13, 1, 'Accounts Receivable', NULL, 'F', 1, 3, 5, 0);
INSERT INTO GLAcct (Id, Version, Name, Description, IsGroup, ParentId, Pos, Kind, Balance) VALUES (14, 1, 'Inventory', NULL, 'F', 1, 4, 7, 0);
INSERT INTO GLAcct (Id, Version, Name, Description, IsGroup, ParentId, Pos, Kind, Balance) VALUES (15, 1, 'Accounts Payable', NULL, 'F', 2, 1, 6, 0);
INSERT INTO GLAcct (Id, Version, Name, Description, IsGroup, ParentId, Pos, Kind, Balance) VALUES (16, 1, 'Sales Tax Payable', NULL, 'F', 2, 2, 1, 0);
INSERT INTO GLAcct (Id, Version, Name, Description, IsGroup, ParentId, Pos, Kind, Balance) VALUES (17, 1, 'Retained Earnings', NULL, 'F', 3, 1, 2, 0);
INSERT INTO GLAcct (Id, Version, Name, Description, IsGroup, ParentId, Pos, Kind, Balance) VALUES (18, 1, 'Owner''s Capital', NULL, 'F', 3, 2, 2, 0);
INSERT INTO GLAcct (Id, Version, Name, Description, IsGroup, ParentId, Pos, Kind, Balance) VALUES (19, 1, 'Sales', NULL, 'F', 4, 1, 3, 0);
INSERT INTO GLAcct (Id, Version, Name, Description, IsGroup, ParentId, Pos, Kind, Balance) VALUES (20, 1, 'Sales Returns and Allowances', NULL, 'F', 4, 2, 3, 0);
INSERT INTO GLAcct (Id, Version, Name, Description, IsGroup, ParentId, Pos, Kind, Balance) VALUES (21, 1, 'Sales Discounts', NULL, 'F', 4, 3, 3, 0);
INSERT INTO GLAcct (Id, Version, Name, Description, IsGroup, ParentId, Pos, Kind, Balance) VALUES (22, 1, 'Cost of Goods Sold', NULL, 'F', 5, 1, 8, 0);
INSERT INTO GLAcct (Id, Version, Name, Description, IsGroup, ParentId, Pos, Kind, Balance) VALUES (23, 1, 'Purchases', NULL, 'F', 5, 2, 8, 0);
INSERT INTO GLAcct (Id, Version, Name, Description, IsGroup, ParentId, Pos, Kind, Balance) VALUES (24, 1, 'Purchase Returns and Allowances', NULL, 'F', 5, 3, 8, 0);
INSERT INTO GLAcct (Id, Version, Name, Description, IsGroup, ParentId, Pos, Kind, Balance) VALUES (25, 1, 'Purchase Discounts', NULL, 'F', 5, 4, 8, 0);
INSERT INTO GLAcct (Id, Version, Name, Description, IsGroup, ParentId, Pos, Kind, Balance) VALUES (26, 1, 'Inventory Adjustments', NULL, 'F', 5, 5, 8, 0);
INSERT INTO GLAcct (Id, Version, Name, Description, IsGroup, ParentId, Pos, Kind, Balance) VALUES (27, 1, 'General Expenses', NULL, 'F', 6, 1, 4, 0);
INSERT INTO GLAcct (Id, Version, Name, Description, IsGroup, ParentId, Pos, Kind, Balance) VALUES (28, 1, 'Wages and Salaries', NULL, 'F', 6, 2, 4, 0);
INSERT INTO GLAcct (Id, Version, Name, Description, IsGroup, ParentId, Pos, Kind, Balance) VALUES (29, 1, 'Rent', NULL, 'F', 6, 3, 4, 0);
INSERT INTO GLAcct (Id, Version, Name, Description, IsGroup, ParentId, Pos, Kind, Balance) VALUES (30, 1, 'Utilities', NULL, 'F', 6, 4, 4, 0);
INSERT INTO GLAcct (Id, Version, Name, Description, IsGroup, ParentId, Pos, Kind, Balance) VALUES (31, 1, 'Bank Charges', NULL, 'F', 6, 5, 4, 0);
INSERT INTO GLAcct (Id, Version, Name, Description, IsGroup, ParentId, Pos, Kind, Balance) VALUES (32, 1, 'Interest Income', NULL, 'F', 7, 1, 9, 0);
INSERT INTO GLAcct (Id, Version, Name, Description, IsGroup, ParentId, Pos, Kind, Balance) VALUES (33, 1, 'Exchange Gain', NULL, 'F', 7, 2, 9, 0);
INSERT INTO GLAcct (Id, Version, Name, Description, IsGroup, ParentId, Pos, Kind, Balance) VALUES (34, 1, 'Interest Expense', NULL, 'F', 8, 1, 10, 0);
INSERT INTO GLAcct (Id, Version, Name, Description, IsGroup, ParentId, Pos, Kind, Balance) VALUES (35, 1, 'Exchange Loss', NULL, 'F', 8, 2, 10, 0);
INSERT INTO GLAcct (Id, Version, Name, Description, IsGroup, ParentId, Pos, Kind, Balance) VALUES (36, 1, 'Income Tax Expense', NULL, 'F', 9, 1, 11, 0);

INSERT INTO GLAcctTree (Id, Seq, Level_) VALUES (1, 1, 1);
INSERT INTO GLAcctTree (Id, Seq, Level_) VALUES (11, 2, 2);
INSERT INTO GLAcctTree (Id, Seq, Level_) VALUES (12, 3, 2);
INSERT INTO GLAcctTree (Id, Seq, Level_) VALUES (13, 4, 2);
INSERT INTO GLAcctTree (Id, Seq, Level_) VALUES (14, 5, 2);
INSERT INTO GLAcctTree (Id, Seq, Level_) VALUES (2, 6, 1);
INSERT INTO GLAcctTree (Id, Seq, Level_) VALUES (15, 7, 2);
INSERT INTO GLAcctTree (Id, Seq, Level_) VALUES (16, 8, 2);
INSERT INTO GLAcctTree (Id, Seq, Level_) VALUES (3, 9, 1);
INSERT INTO GLAcctTree (Id, Seq, Level_) VALUES (17, 10, 2);
INSERT INTO GLAcctTree (Id, Seq, Level_) VALUES (18, 11, 2);
INSERT INTO GLAcctTree (Id, Seq, Level_) VALUES (4, 12, 1);
INSERT INTO GLAcctTree (Id, Seq, Level_) VALUES (19, 13, 2);
INSERT INTO GLAcctTree (Id, Seq, Level_) VALUES (20, 14, 2);
INSERT INTO GLAcctTree (Id, Seq, Level_) VALUES (21, 15, 2);
INSERT INTO GLAcctTree (Id, Seq, Level_) VALUES (5, 16, 1);
INSERT INTO GLAcctTree (Id, Seq, Level_) VALUES (22, 17, 2);
INSERT INTO GLAcctTree (Id, Seq, Level_) VALUES (23, 18, 2);
INSERT INTO GLAcctTree (Id, Seq, Level_) VALUES (24, 19, 2);
INSERT INTO GLAcctTree (Id, Seq, Level_) VALUES (25, 20, 2);
INSERT INTO GLAcctTree (Id, Seq, Level_) VALUES (26, 21, 2);
INSERT INTO GLAcctTree (Id, Seq, Level_) VALUES (6, 22, 1);
INSERT INTO GLAcctTree (Id, Seq, Level_) VALUES (27, 23, 2);
INSERT INTO GLAcctTree (Id, Seq, Level_) VALUES (28, 24, 2);
INSERT INTO GLAcctTree (Id, Seq, Level_) VALUES (29, 25, 2);
INSERT INTO GLAcctTree (Id, Seq, Level_) VALUES (30, 26, 2);
INSERT INTO GLAcctTree (Id, Seq, Level_) VALUES (31, 27, 2);
INSERT INTO GLAcctTree (Id, Seq, Level_) VALUES (7, 28, 1);
INSERT INTO GLAcctTree (Id, Seq, Level_) VALUES (32, 29, 2);
INSERT INTO GLAcctTree (Id, Seq, Level_) VALUES (33, 30, 2);
INSERT INTO GLAcctTree (Id, Seq, Level_) VALUES (8, 31, 1);
INSERT INTO GLAcctTree (Id, Seq, Level_) VALUES (34, 32, 2);
INSERT INTO GLAcctTree (Id, Seq, Level_) VALUES (35, 33, 2);
INSERT INTO GLAcctTree (Id, Seq, Level_) VALUES (9, 34, 1);
INSERT INTO GLAcctTree (Id, Seq, Level_) VALUES (36, 35, 2);

INSERT INTO LastId (Name, LastId) VALUES ('GLAcct', 50);
INSERT INTO LastId (Name, LastId) VALUES ('Trans', 0);
INSERT INTO LastId (Name, LastId) VALUES ('GJ', 0);

INSERT INTO DocRef (Doc, Version, Description, LastId, Digits, FormatStr, Prefix, Suffix) VALUES ('GJ', 1, 'General Journal', 0, 5, '00000', 'GJ-', '');

-- Filter of the general journal list.
INSERT INTO WhereDefExt (QueryType, Extension) VALUES ('TbolGJ', 'gje');
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos) VALUES ('TbolGJ', 'Date_', 8, 'Date', 'T', 1);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos) VALUES ('TbolGJ', 'Ref', 0, 'GJ No', 'T', 2);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos) VALUES ('TbolGJ', 'Description', 0, 'Description', 'T', 3);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos) VALUES ('TbolGJ', 'Kind', 1, 'Kind (1 = Closing)', 'T', 4);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos) VALUES ('TbolGJ', 'CreationDate', 8, 'Created', 'T', 5);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos) VALUES ('TbolGJ', 'LastModifiedDate', 8, 'Last Modified', 'T', 6);
