-- Application core: id counters, document numbering, the data-file layout version,
-- users, user groups, access items with their rights, and the presence table.

-- Last id handed out per kind of record (business-object item name or table name).
CREATE TABLE LastId (
  Name VARCHAR(50) NOT NULL,
  LastId INTEGER NOT NULL,
  CONSTRAINT PK_LastId PRIMARY KEY (Name)
);

-- Document numbering per numbered document kind.
CREATE TABLE DocRef (
  Doc VARCHAR(30) NOT NULL,
  Version INTEGER NOT NULL,
  Description VARCHAR(100),
  LastId INTEGER NOT NULL,
  Digits SMALLINT,
  FormatStr VARCHAR(20),
  Prefix VARCHAR(5),
  Suffix VARCHAR(5),
  CONSTRAINT PK_DocRef PRIMARY KEY (Doc)
);

-- Document numbers reserved and not yet used: the reserving attachment
-- (CURRENT_CONNECTION) and its user, or none for a number given back. The
-- save that uses a number deletes its row in the same transaction.
CREATE TABLE DocRefHold (
  Doc VARCHAR(30) NOT NULL,
  RefNo INTEGER NOT NULL,
  AttachmentId BIGINT,
  AttachmentUser VARCHAR(63),
  CONSTRAINT PK_DocRefHold PRIMARY KEY (Doc, RefNo)
);

-- Layout version of the data file; exactly one row.
CREATE TABLE verinfo (
  MAJOR INTEGER,
  MINOR INTEGER,
  BUILDMAJOR INTEGER,
  BUILDMINOR INTEGER
);

INSERT INTO verinfo (MAJOR, MINOR, BUILDMAJOR, BUILDMINOR) VALUES (4, 0, 2, 9);

-- Maintenance steps done on the data file: when each was last done and, for
-- the index statistics, the record-id total (the sum of the id sequences)
-- then, which tells how much the books have grown since.
CREATE TABLE Maintenance (
  Name VARCHAR(31) NOT NULL,
  LastDone TIMESTAMP,
  IdTotal BIGINT,
  CONSTRAINT PK_Maintenance PRIMARY KEY (Name)
);

-- Users. Password_ holds an Argon2id hash string (crypto_pwhash_str), never the password.
CREATE TABLE User_ (
  Id INTEGER NOT NULL,
  Version INTEGER NOT NULL,
  UserId VARCHAR(15) NOT NULL,
  Name VARCHAR(50) NOT NULL,
  Password_ VARCHAR(128),
  IsSuper CHAR(1) DEFAULT 'F' NOT NULL,
  Remark VARCHAR(255),
  IsActive CHAR(1) DEFAULT 'T' NOT NULL,
  CONSTRAINT PK_User_ PRIMARY KEY (Id),
  CONSTRAINT UQ_User_UserId UNIQUE (UserId)
);

CREATE TABLE UserGroup (
  Id INTEGER NOT NULL,
  Version INTEGER NOT NULL,
  Name VARCHAR(50) NOT NULL,
  Description VARCHAR(255),
  CONSTRAINT PK_UserGroup PRIMARY KEY (Id)
);

CREATE INDEX UserGroup_Name ON UserGroup (Name);

-- Kinds of record and commands that rights are granted on. ClassName is the item
-- name the program asks about; Name is what the administrator sees.
CREATE TABLE AccessItem (
  Id INTEGER NOT NULL,
  ClassName VARCHAR(50),
  Name VARCHAR(50) NOT NULL,
  CONSTRAINT PK_AccessItem PRIMARY KEY (Id)
);

CREATE INDEX AccessItem_Name ON AccessItem (Name);
CREATE UNIQUE INDEX AccessItem_ClassName ON AccessItem (ClassName);

-- The rights that exist for an item: 1 view, 2 add, 3 update, 4 delete, 5 run,
-- 6 change data dated on or before the protection date.
CREATE TABLE AccessRight (
  MasterId INTEGER NOT NULL,
  Id INTEGER NOT NULL,
  Name VARCHAR(50) NOT NULL,
  CONSTRAINT PK_AccessRight PRIMARY KEY (MasterId, Id),
  CONSTRAINT FK_AccessRight_Item FOREIGN KEY (MasterId) REFERENCES AccessItem (Id)
);

-- Rights granted to a user directly (lines of User_).
CREATE TABLE UserRightAssc (
  MasterId INTEGER NOT NULL,
  AccessItemId INTEGER NOT NULL,
  AccessRightId INTEGER NOT NULL,
  CONSTRAINT PK_UserRightAssc PRIMARY KEY (MasterId, AccessItemId, AccessRightId),
  CONSTRAINT FK_UserRightAssc_Right FOREIGN KEY (AccessItemId, AccessRightId)
    REFERENCES AccessRight (MasterId, Id)
);

-- Group membership of a user (second line set of User_).
CREATE TABLE UserGroupAssc (
  MasterId INTEGER NOT NULL,
  GroupId INTEGER NOT NULL,
  CONSTRAINT PK_UserGroupAssc PRIMARY KEY (MasterId, GroupId)
);

CREATE INDEX UserGroupAssc_GroupId ON UserGroupAssc (GroupId);

-- Rights granted to a user group (lines of UserGroup).
CREATE TABLE UserGroupRightAssc (
  MasterId INTEGER NOT NULL,
  AccessItemId INTEGER NOT NULL,
  AccessRightId INTEGER NOT NULL,
  CONSTRAINT PK_UserGroupRightAssc PRIMARY KEY (MasterId, AccessItemId, AccessRightId),
  CONSTRAINT FK_UserGroupRightAssc_Right FOREIGN KEY (AccessItemId, AccessRightId)
    REFERENCES AccessRight (MasterId, Id)
);

-- One row per signed-in user and workstation, refreshed while the user works.
CREATE TABLE LoginInfo (
  IPAddress VARCHAR(50),
  UserId VARCHAR(15),
  LoginTime TIMESTAMP,
  AliveUpdateTime TIMESTAMP
);

CREATE INDEX LoginInfo_IPAddress_UserId ON LoginInfo (IPAddress, UserId);
CREATE INDEX LoginInfo_AliveUpdateTime ON LoginInfo (AliveUpdateTime);

INSERT INTO LastId (Name, LastId) VALUES ('User_', 0);
INSERT INTO LastId (Name, LastId) VALUES ('UserGroup', 0);

-- Access items. Ids 1-99 are records and documents, 100 and up are windows and commands.
-- Dated documents.
INSERT INTO AccessItem (Id, ClassName, Name) VALUES (1, 'Quote', 'Quotation');
INSERT INTO AccessItem (Id, ClassName, Name) VALUES (2, 'SalesOrder', 'Sales Order');
INSERT INTO AccessItem (Id, ClassName, Name) VALUES (3, 'DeliveryOrder', 'Delivery Order');
INSERT INTO AccessItem (Id, ClassName, Name) VALUES (4, 'SalesInv', 'Sales Invoice');
INSERT INTO AccessItem (Id, ClassName, Name) VALUES (5, 'CreditMemo', 'Credit Memo');
INSERT INTO AccessItem (Id, ClassName, Name) VALUES (6, 'CashSales', 'Cash Sales');
INSERT INTO AccessItem (Id, ClassName, Name) VALUES (7, 'PurcOrder', 'Purchase Order');
INSERT INTO AccessItem (Id, ClassName, Name) VALUES (8, 'GRN', 'Goods Received Note');
INSERT INTO AccessItem (Id, ClassName, Name) VALUES (9, 'PurcInv', 'Purchase Invoice');
INSERT INTO AccessItem (Id, ClassName, Name) VALUES (10, 'DebitMemo', 'Debit Memo');
INSERT INTO AccessItem (Id, ClassName, Name) VALUES (11, 'CashPurc', 'Cash Purchase');
INSERT INTO AccessItem (Id, ClassName, Name) VALUES (12, 'CashReceipt', 'Cash Receipt');
INSERT INTO AccessItem (Id, ClassName, Name) VALUES (13, 'CashDisburse', 'Cash Disbursement');
INSERT INTO AccessItem (Id, ClassName, Name) VALUES (14, 'InvAdj', 'Inventory Adjustment');
INSERT INTO AccessItem (Id, ClassName, Name) VALUES (15, 'Build', 'Build/Unbuild Assembly');
INSERT INTO AccessItem (Id, ClassName, Name) VALUES (16, 'GJ', 'General Journal');
-- Records.
INSERT INTO AccessItem (Id, ClassName, Name) VALUES (20, 'CustAcct', 'Customer');
INSERT INTO AccessItem (Id, ClassName, Name) VALUES (21, 'VendAcct', 'Vendor');
INSERT INTO AccessItem (Id, ClassName, Name) VALUES (22, 'ItemAcct', 'Item');
INSERT INTO AccessItem (Id, ClassName, Name) VALUES (23, 'SalesPriceGroup', 'Price Group');
INSERT INTO AccessItem (Id, ClassName, Name) VALUES (24, 'SalesPrice', 'Price Table');
INSERT INTO AccessItem (Id, ClassName, Name) VALUES (25, 'GLAcct', 'General Ledger Account');
INSERT INTO AccessItem (Id, ClassName, Name) VALUES (26, 'Employee', 'Employee');
INSERT INTO AccessItem (Id, ClassName, Name) VALUES (27, 'Terms', 'Terms');
INSERT INTO AccessItem (Id, ClassName, Name) VALUES (28, 'PaymentMethod', 'Payment Method');
INSERT INTO AccessItem (Id, ClassName, Name) VALUES (29, 'User', 'User');
INSERT INTO AccessItem (Id, ClassName, Name) VALUES (30, 'UserGroup', 'User Group');
-- Single records.
INSERT INTO AccessItem (Id, ClassName, Name) VALUES (40, 'Company', 'Company');
INSERT INTO AccessItem (Id, ClassName, Name) VALUES (41, 'Preference', 'Preferences');
INSERT INTO AccessItem (Id, ClassName, Name) VALUES (42, 'DocRef', 'Document References');
INSERT INTO AccessItem (Id, ClassName, Name) VALUES (43, 'Protect', 'Data Protection');
-- Windows and commands.
INSERT INTO AccessItem (Id, ClassName, Name) VALUES (100, 'Reconcile', 'Bank Reconciliation');
INSERT INTO AccessItem (Id, ClassName, Name) VALUES (101, 'TB', 'Trial Balance');
INSERT INTO AccessItem (Id, ClassName, Name) VALUES (102, 'PL', 'Profit and Loss Statement');
INSERT INTO AccessItem (Id, ClassName, Name) VALUES (103, 'BS', 'Balance Sheet');
INSERT INTO AccessItem (Id, ClassName, Name) VALUES (104, 'TaxableJournal', 'Taxable Journal');
INSERT INTO AccessItem (Id, ClassName, Name) VALUES (105, 'Trans', 'Transaction Log');
INSERT INTO AccessItem (Id, ClassName, Name) VALUES (106, 'ARAge', 'AR Aging');
INSERT INTO AccessItem (Id, ClassName, Name) VALUES (107, 'APAge', 'AP Aging');
INSERT INTO AccessItem (Id, ClassName, Name) VALUES (108, 'ReportExplorer', 'Report Explorer');
INSERT INTO AccessItem (Id, ClassName, Name) VALUES (109, 'ReportDesigner', 'Report Designer');
INSERT INTO AccessItem (Id, ClassName, Name) VALUES (110, 'Freeze', 'Freeze Data');
INSERT INTO AccessItem (Id, ClassName, Name) VALUES (111, 'Closing', 'Year End Closing');
INSERT INTO AccessItem (Id, ClassName, Name) VALUES (112, 'Condense', 'Condense Data');
INSERT INTO AccessItem (Id, ClassName, Name) VALUES (113, 'PurgeTransHist', 'Purge Transaction History');

-- Documents and records: view, add, update, delete. The price tables are a fixed set
-- whose rows change as a whole, so they have no add or delete right.
INSERT INTO AccessRight (MasterId, Id, Name)
  SELECT Id, 1, 'View' FROM AccessItem WHERE Id BETWEEN 1 AND 30;
INSERT INTO AccessRight (MasterId, Id, Name)
  SELECT Id, 2, 'Add' FROM AccessItem WHERE Id BETWEEN 1 AND 30 AND Id <> 24;
INSERT INTO AccessRight (MasterId, Id, Name)
  SELECT Id, 3, 'Update' FROM AccessItem WHERE Id BETWEEN 1 AND 30;
INSERT INTO AccessRight (MasterId, Id, Name)
  SELECT Id, 4, 'Delete' FROM AccessItem WHERE Id BETWEEN 1 AND 30 AND Id <> 24;
-- Dated documents can be protected by date.
INSERT INTO AccessRight (MasterId, Id, Name)
  SELECT Id, 6, 'Change Protected Data' FROM AccessItem WHERE Id BETWEEN 1 AND 16;
-- Single records are only viewed and updated.
INSERT INTO AccessRight (MasterId, Id, Name)
  SELECT Id, 1, 'View' FROM AccessItem WHERE Id BETWEEN 40 AND 43;
INSERT INTO AccessRight (MasterId, Id, Name)
  SELECT Id, 3, 'Update' FROM AccessItem WHERE Id BETWEEN 40 AND 43;
-- Report windows open with the view right.
INSERT INTO AccessRight (MasterId, Id, Name)
  SELECT Id, 1, 'View' FROM AccessItem WHERE Id BETWEEN 101 AND 107;
-- Commands that run a procedure or a tool need the run right.
INSERT INTO AccessRight (MasterId, Id, Name)
  SELECT Id, 5, 'Run' FROM AccessItem WHERE Id = 100 OR Id BETWEEN 108 AND 113;
