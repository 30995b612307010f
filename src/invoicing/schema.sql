-- Invoicing and settlement: payment terms, sales and purchase invoices, cash
-- receipts and disbursements with their applications, credit and debit memos,
-- customers and vendors; their kind names, id counters, document numbering
-- and list filters.
--
-- Column defaults are the values a new record starts with. The opening
-- invoices and memos of a customer or vendor insert only part of the columns
-- (no totals, rates or cost) and rely on them.

-- Payment terms ------------------------------------------------------------

CREATE TABLE TermsKind (
  Kind SMALLINT NOT NULL,
  Name VARCHAR(30),
  CONSTRAINT PK_TermsKind PRIMARY KEY (Kind)
);

CREATE TABLE Terms (
  Id INTEGER NOT NULL,
  Version INTEGER NOT NULL,
  Name VARCHAR(30) NOT NULL,
  Description VARCHAR(100),
  Kind SMALLINT DEFAULT 0 NOT NULL,
  DueDay SMALLINT DEFAULT 0 NOT NULL,
  DiscountDay SMALLINT DEFAULT 0 NOT NULL,
  DiscountPerc DOUBLE PRECISION DEFAULT 0 NOT NULL,
  CONSTRAINT PK_Terms PRIMARY KEY (Id),
  CONSTRAINT FK_Terms_Kind FOREIGN KEY (Kind) REFERENCES TermsKind (Kind)
);
CREATE INDEX Terms_Name ON Terms (Name);

-- Customers and vendors ----------------------------------------------------

CREATE TABLE CustAcct (
  Id INTEGER NOT NULL,
  Version INTEGER NOT NULL,
  Name VARCHAR(50) NOT NULL,
  PrintedName VARCHAR(50),
  ControlAccountId INTEGER NOT NULL,
  PriceGroupId INTEGER,
  Balance NUMERIC(18,4) DEFAULT 0 NOT NULL,
  CreditLimit NUMERIC(18,4) NOT NULL,
  TermsId INTEGER NOT NULL,
  TaxId INTEGER,
  TaxAfterDisc CHAR(1) NOT NULL,
  Contact VARCHAR(30),
  BillToAddress VARCHAR(150),
  ShipToAddress VARCHAR(150),
  Phone VARCHAR(30),
  Fax VARCHAR(30),
  Email VARCHAR(100),
  SalesRepId INTEGER,
  IsActive CHAR(1) DEFAULT 'T' NOT NULL,
  Field1 VARCHAR(30),
  Field2 VARCHAR(30),
  Field3 VARCHAR(30),
  Field4 VARCHAR(30),
  Field5 VARCHAR(30),
  Memo1 BLOB SUB_TYPE TEXT,
  Memo2 BLOB SUB_TYPE TEXT,
  Memo3 BLOB SUB_TYPE TEXT,
  CONSTRAINT PK_CustAcct PRIMARY KEY (Id),
  CONSTRAINT FK_CustAcct_TermsId FOREIGN KEY (TermsId) REFERENCES Terms (Id)
);
CREATE INDEX CustAcct_Name ON CustAcct (Name);

CREATE TABLE VendAcct (
  Id INTEGER NOT NULL,
  Version INTEGER NOT NULL,
  Name VARCHAR(50) NOT NULL,
  PrintedName VARCHAR(50),
  ControlAccountId INTEGER NOT NULL,
  Balance NUMERIC(18,4) DEFAULT 0 NOT NULL,
  CreditLimit NUMERIC(18,4) NOT NULL,
  TermsId INTEGER NOT NULL,
  TaxId INTEGER,
  TaxAfterDisc CHAR(1) NOT NULL,
  Contact VARCHAR(30),
  Address VARCHAR(150),
  Phone VARCHAR(30),
  Fax VARCHAR(30),
  Email VARCHAR(100),
  TaxRegistrationNo VARCHAR(30),
  IsActive CHAR(1) DEFAULT 'T' NOT NULL,
  Field1 VARCHAR(30),
  Field2 VARCHAR(30),
  Field3 VARCHAR(30),
  Field4 VARCHAR(30),
  Field5 VARCHAR(30),
  Memo1 BLOB SUB_TYPE TEXT,
  Memo2 BLOB SUB_TYPE TEXT,
  Memo3 BLOB SUB_TYPE TEXT,
  CONSTRAINT PK_VendAcct PRIMARY KEY (Id),
  CONSTRAINT FK_VendAcct_TermsId FOREIGN KEY (TermsId) REFERENCES Terms (Id)
);
CREATE INDEX VendAcct_Name ON VendAcct (Name);

-- Sales invoices (Kind 0 entered as invoices, Kind 1 opening invoices) -------

CREATE TABLE SalesInv (
  Id INTEGER NOT NULL,
  Version INTEGER NOT NULL,
  Ref VARCHAR(20),
  CreationDate TIMESTAMP,
  LastModifiedDate TIMESTAMP,
  Date_ TIMESTAMP,
  Kind SMALLINT NOT NULL,
  CustAcctId INTEGER NOT NULL,
  Customer VARCHAR(50),
  Attn VARCHAR(50),
  TermsId INTEGER,
  DiscountPerc DOUBLE PRECISION DEFAULT 0,
  TaxAfterDisc CHAR(1) DEFAULT 'F' NOT NULL,
  DueDate TIMESTAMP,
  DiscountDate TIMESTAMP,
  TaxId INTEGER,
  TaxRate DOUBLE PRECISION DEFAULT 0 NOT NULL,
  SalesRepId INTEGER,
  BillTo VARCHAR(150),
  ShipTo VARCHAR(150),
  YourRef VARCHAR(20),
  OurRef VARCHAR(20),
  ShipDate TIMESTAMP,
  Via VARCHAR(15),
  FOB VARCHAR(15),
  SubTotal NUMERIC(18,4) DEFAULT 0 NOT NULL,
  TaxableTotal NUMERIC(18,4) DEFAULT 0 NOT NULL,
  Tax NUMERIC(18,4) DEFAULT 0,
  Deposit NUMERIC(18,4) DEFAULT 0 NOT NULL,
  Total NUMERIC(18,4) DEFAULT 0,
  AmountPaid NUMERIC(18,4) DEFAULT 0 NOT NULL,
  Discount NUMERIC(18,4) DEFAULT 0,
  Cogs NUMERIC(18,4) DEFAULT 0 NOT NULL,
  IsClosed CHAR(1) DEFAULT 'F' NOT NULL,
  TransId INTEGER,
  ItemTransId INTEGER,
  Field1 VARCHAR(30),
  Field2 VARCHAR(30),
  Field3 VARCHAR(30),
  Field4 VARCHAR(30),
  Field5 VARCHAR(30),
  SourceKind SMALLINT,
  SourceId INTEGER,
  CONSTRAINT PK_SalesInv PRIMARY KEY (Id),
  CONSTRAINT FK_SalesInv_CustAcctId FOREIGN KEY (CustAcctId) REFERENCES CustAcct (Id),
  CONSTRAINT FK_SalesInv_TermsId FOREIGN KEY (TermsId) REFERENCES Terms (Id)
);
CREATE INDEX SalesInv_CustClosed ON SalesInv (CustAcctId, IsClosed);
CREATE INDEX SalesInv_ClosedDate ON SalesInv (IsClosed, Date_);
CREATE INDEX SalesInv_Date_ ON SalesInv (Date_);
CREATE UNIQUE INDEX SalesInv_Ref ON SalesInv (Ref);
CREATE INDEX SalesInv_TransId ON SalesInv (TransId);
CREATE INDEX SalesInv_ItemTransId ON SalesInv (ItemTransId);

CREATE TABLE SalesInvLine (
  MasterId INTEGER NOT NULL,
  LineNo_ SMALLINT NOT NULL,
  Version INTEGER NOT NULL,
  Pos SMALLINT,
  Kind SMALLINT NOT NULL,
  SN INTEGER,
  ItemId INTEGER,
  Description VARCHAR(80),
  Qty DOUBLE PRECISION,
  UnitPrice DOUBLE PRECISION,
  Amount NUMERIC(18,4),
  Taxable CHAR(1),
  TaxableTotal NUMERIC(18,4),
  Cogs NUMERIC(18,4),
  OrderId INTEGER,
  OrderLineNo_ SMALLINT,
  CONSTRAINT PK_SalesInvLine PRIMARY KEY (MasterId, LineNo_)
);
CREATE INDEX SalesInvLine_ItemId ON SalesInvLine (ItemId);
-- An invoice converted from a quotation, sales order or delivery order names
-- it (SourceKind, SourceId); each line billed from a sales-order line names
-- that line (OrderId, OrderLineNo_), whose QtyInvoiced its save keeps.
CREATE INDEX SalesInvLine_OrderId ON SalesInvLine (OrderId);
CREATE INDEX SalesInv_Source ON SalesInv (SourceId, SourceKind);

-- Purchase invoices (Ref is the vendor's invoice number) ---------------------

CREATE TABLE PurcInv (
  Id INTEGER NOT NULL,
  Version INTEGER NOT NULL,
  Ref VARCHAR(20) NOT NULL,
  CreationDate TIMESTAMP,
  LastModifiedDate TIMESTAMP,
  Date_ TIMESTAMP,
  Kind SMALLINT NOT NULL,
  VendAcctId INTEGER NOT NULL,
  Vendor VARCHAR(50),
  TaxRegistrationNo VARCHAR(30),
  TermsId INTEGER,
  DiscountPerc DOUBLE PRECISION DEFAULT 0,
  TaxAfterDisc CHAR(1) DEFAULT 'F' NOT NULL,
  DueDate TIMESTAMP,
  DiscountDate TIMESTAMP,
  TaxId INTEGER,
  TaxRate DOUBLE PRECISION DEFAULT 0 NOT NULL,
  RemitTo VARCHAR(150),
  ShipTo VARCHAR(150),
  OurRef VARCHAR(20),
  ShipDate TIMESTAMP,
  Via VARCHAR(15),
  FOB VARCHAR(15),
  SubTotal NUMERIC(18,4) DEFAULT 0 NOT NULL,
  TaxableTotal NUMERIC(18,4) DEFAULT 0 NOT NULL,
  Tax NUMERIC(18,4) DEFAULT 0,
  Total NUMERIC(18,4) DEFAULT 0,
  AmountPaid NUMERIC(18,4) DEFAULT 0 NOT NULL,
  Discount NUMERIC(18,4) DEFAULT 0,
  IsClosed CHAR(1) DEFAULT 'F',
  TransId INTEGER,
  ItemTransId INTEGER,
  Field1 VARCHAR(30),
  Field2 VARCHAR(30),
  Field3 VARCHAR(30),
  Field4 VARCHAR(30),
  Field5 VARCHAR(30),
  SourceKind SMALLINT,
  SourceId INTEGER,
  CONSTRAINT PK_PurcInv PRIMARY KEY (Id),
  CONSTRAINT FK_PurcInv_VendAcctId FOREIGN KEY (VendAcctId) REFERENCES VendAcct (Id),
  CONSTRAINT FK_PurcInv_TermsId FOREIGN KEY (TermsId) REFERENCES Terms (Id)
);
CREATE INDEX PurcInv_VendClosed ON PurcInv (VendAcctId, IsClosed);
CREATE INDEX PurcInv_ClosedDate ON PurcInv (IsClosed, Date_);
CREATE INDEX PurcInv_Date_ ON PurcInv (Date_);
-- A vendor's bill numbers are the vendor's own, compared as names are (case
-- and outer blanks ignored): unique per vendor in that sense.
CREATE UNIQUE INDEX PurcInv_Ref ON PurcInv COMPUTED BY (VendAcctId || '|' || upper(trim(Ref)));
CREATE INDEX PurcInv_TransId ON PurcInv (TransId);
CREATE INDEX PurcInv_ItemTransId ON PurcInv (ItemTransId);

CREATE TABLE PurcInvLine (
  MasterId INTEGER NOT NULL,
  LineNo_ SMALLINT NOT NULL,
  Version INTEGER NOT NULL,
  Pos SMALLINT,
  Kind SMALLINT NOT NULL,
  SN INTEGER,
  ItemId INTEGER,
  Description VARCHAR(80),
  Qty DOUBLE PRECISION,
  UnitPrice DOUBLE PRECISION,
  Amount NUMERIC(18,4),
  Taxable CHAR(1),
  TaxableTotal NUMERIC(18,4),
  OrderId INTEGER,
  OrderLineNo_ SMALLINT,
  CONSTRAINT PK_PurcInvLine PRIMARY KEY (MasterId, LineNo_)
);
CREATE INDEX PurcInvLine_ItemId ON PurcInvLine (ItemId);
-- As on sales invoices: the purchase order or goods received note a bill
-- was converted from, and the purchase-order line each line bills.
CREATE INDEX PurcInvLine_OrderId ON PurcInvLine (OrderId);
CREATE INDEX PurcInv_Source ON PurcInv (SourceId, SourceKind);

-- Credit memos (Kind 0 credit to account, 1 cash refund, 2 opening memo) -----

CREATE TABLE CreditMemoKind (
  Kind SMALLINT NOT NULL,
  Name VARCHAR(30),
  CONSTRAINT PK_CreditMemoKind PRIMARY KEY (Kind)
);

CREATE TABLE CreditMemo (
  Id INTEGER NOT NULL,
  Version INTEGER NOT NULL,
  Ref VARCHAR(20),
  CreationDate TIMESTAMP NOT NULL,
  LastModifiedDate TIMESTAMP NOT NULL,
  Date_ TIMESTAMP,
  Kind SMALLINT NOT NULL,
  AdjustInventory CHAR(1) DEFAULT 'T' NOT NULL,
  CustAcctId INTEGER,
  Customer VARCHAR(50),
  Attn VARCHAR(50),
  BillTo VARCHAR(150),
  DisburseAcctId INTEGER,
  PaymentMethodId INTEGER,
  PaymentRef VARCHAR(20),
  TaxId INTEGER,
  TaxRate DOUBLE PRECISION DEFAULT 0 NOT NULL,
  SubTotal NUMERIC(18,4) DEFAULT 0 NOT NULL,
  TaxableTotal NUMERIC(18,4) DEFAULT 0 NOT NULL,
  Tax NUMERIC(18,4) DEFAULT 0,
  Total NUMERIC(18,4) DEFAULT 0,
  SalesRepId INTEGER,
  AmountApplied NUMERIC(18,4) DEFAULT 0 NOT NULL,
  Discount NUMERIC(18,4) DEFAULT 0,
  Cogs NUMERIC(18,4) DEFAULT 0 NOT NULL,
  IsClosed CHAR(1) DEFAULT 'F' NOT NULL,
  TransId INTEGER,
  ItemTransId INTEGER,
  Field1 VARCHAR(30),
  Field2 VARCHAR(30),
  Field3 VARCHAR(30),
  Field4 VARCHAR(30),
  Field5 VARCHAR(30),
  CONSTRAINT PK_CreditMemo PRIMARY KEY (Id),
  CONSTRAINT FK_CreditMemo_Kind FOREIGN KEY (Kind) REFERENCES CreditMemoKind (Kind),
  CONSTRAINT FK_CreditMemo_CustAcctId FOREIGN KEY (CustAcctId) REFERENCES CustAcct (Id)
);
CREATE INDEX CreditMemo_CustClosed ON CreditMemo (CustAcctId, IsClosed);
CREATE INDEX CreditMemo_ClosedDate ON CreditMemo (IsClosed, Date_);
CREATE INDEX CreditMemo_Date_ ON CreditMemo (Date_);
CREATE UNIQUE INDEX CreditMemo_Ref ON CreditMemo (Ref);
CREATE INDEX CreditMemo_TransId ON CreditMemo (TransId);
CREATE INDEX CreditMemo_ItemTransId ON CreditMemo (ItemTransId);

CREATE TABLE CreditMemoLine (
  MasterId INTEGER NOT NULL,
  LineNo_ SMALLINT NOT NULL,
  Version INTEGER NOT NULL,
  Pos SMALLINT,
  Kind SMALLINT NOT NULL,
  SN INTEGER,
  ItemId INTEGER,
  Description VARCHAR(80),
  Qty DOUBLE PRECISION,
  UnitPrice DOUBLE PRECISION,
  Amount NUMERIC(18,4),
  Taxable CHAR(1),
  TaxableTotal NUMERIC(18,4),
  Cogs NUMERIC(18,4),
  CONSTRAINT PK_CreditMemoLine PRIMARY KEY (MasterId, LineNo_)
);
CREATE INDEX CreditMemoLine_ItemId ON CreditMemoLine (ItemId);

-- Debit memos (Kind 0 debit to account, 1 cash refund, 2 opening memo) -------

CREATE TABLE DebitMemoKind (
  Kind SMALLINT NOT NULL,
  Name VARCHAR(30),
  CONSTRAINT PK_DebitMemoKind PRIMARY KEY (Kind)
);

CREATE TABLE DebitMemo (
  Id INTEGER NOT NULL,
  Version INTEGER NOT NULL,
  Ref VARCHAR(20) NOT NULL,
  CreationDate TIMESTAMP NOT NULL,
  LastModifiedDate TIMESTAMP NOT NULL,
  Date_ TIMESTAMP,
  Kind SMALLINT NOT NULL,
  VendAcctId INTEGER,
  Vendor VARCHAR(50),
  RemitTo VARCHAR(150),
  TaxRegistrationNo VARCHAR(30),
  ReceiptAcctId INTEGER,
  PaymentMethodId INTEGER,
  PaymentRef VARCHAR(30),
  OurRef VARCHAR(20),
  TaxId INTEGER,
  TaxRate DOUBLE PRECISION DEFAULT 0 NOT NULL,
  SubTotal NUMERIC(18,4) DEFAULT 0 NOT NULL,
  TaxableTotal NUMERIC(18,4) DEFAULT 0 NOT NULL,
  Tax NUMERIC(18,4) DEFAULT 0,
  Total NUMERIC(18,4) DEFAULT 0,
  AmountApplied NUMERIC(18,4) DEFAULT 0 NOT NULL,
  Discount NUMERIC(18,4) DEFAULT 0 NOT NULL,
  IsClosed CHAR(1) DEFAULT 'F' NOT NULL,
  TransId INTEGER,
  ItemTransId INTEGER,
  Field1 VARCHAR(30),
  Field2 VARCHAR(30),
  Field3 VARCHAR(30),
  Field4 VARCHAR(30),
  Field5 VARCHAR(30),
  CONSTRAINT PK_DebitMemo PRIMARY KEY (Id),
  CONSTRAINT FK_DebitMemo_Kind FOREIGN KEY (Kind) REFERENCES DebitMemoKind (Kind),
  CONSTRAINT FK_DebitMemo_VendAcctId FOREIGN KEY (VendAcctId) REFERENCES VendAcct (Id)
);
CREATE INDEX DebitMemo_VendClosed ON DebitMemo (VendAcctId, IsClosed);
CREATE INDEX DebitMemo_ClosedDate ON DebitMemo (IsClosed, Date_);
CREATE INDEX DebitMemo_Date_ ON DebitMemo (Date_);
CREATE UNIQUE INDEX DebitMemo_Ref ON DebitMemo (VendAcctId, Ref);
CREATE INDEX DebitMemo_TransId ON DebitMemo (TransId);
CREATE INDEX DebitMemo_ItemTransId ON DebitMemo (ItemTransId);

CREATE TABLE DebitMemoLine (
  MasterId INTEGER NOT NULL,
  LineNo_ SMALLINT NOT NULL,
  Version INTEGER NOT NULL,
  Pos SMALLINT,
  Kind SMALLINT NOT NULL,
  SN INTEGER,
  ItemId INTEGER,
  Description VARCHAR(80),
  Qty DOUBLE PRECISION,
  UnitPrice DOUBLE PRECISION,
  Amount NUMERIC(18,4),
  Taxable CHAR(1),
  TaxableTotal NUMERIC(18,4),
  CONSTRAINT PK_DebitMemoLine PRIMARY KEY (MasterId, LineNo_)
);
CREATE INDEX DebitMemoLine_ItemId ON DebitMemoLine (ItemId);

-- Cash receipts (Kind 0 from a customer, 1 from a vendor, 2 other) -----------

CREATE TABLE CashReceipt (
  Id INTEGER NOT NULL,
  Version INTEGER NOT NULL,
  Ref VARCHAR(20),
  Kind SMALLINT NOT NULL,
  CreationDate TIMESTAMP,
  LastModifiedDate TIMESTAMP,
  Date_ TIMESTAMP,
  Description VARCHAR(100),
  PaymentMethodId INTEGER NOT NULL,
  PaymentRef VARCHAR(20),
  Amount NUMERIC(18,4) DEFAULT 0 NOT NULL,
  ReceiptAcctId INTEGER NOT NULL,
  DiscountAcctId INTEGER,
  CustAcctId INTEGER,
  VendAcctId INTEGER,
  ReceivedFrom VARCHAR(50),
  Attn VARCHAR(50),
  ReceivedFromAddress VARCHAR(150),
  Discount NUMERIC(18,4) DEFAULT 0 NOT NULL,
  Payment NUMERIC(18,4) DEFAULT 0 NOT NULL,
  ExchGLAcctId INTEGER,
  ExchGLAmount NUMERIC(18,4) DEFAULT 0 NOT NULL,
  IsClosed CHAR(1),
  TransId INTEGER,
  Field1 VARCHAR(30),
  Field2 VARCHAR(30),
  Field3 VARCHAR(30),
  Field4 VARCHAR(30),
  Field5 VARCHAR(30),
  CONSTRAINT PK_CashReceipt PRIMARY KEY (Id),
  CONSTRAINT FK_CashReceipt_CustAcctId FOREIGN KEY (CustAcctId) REFERENCES CustAcct (Id),
  CONSTRAINT FK_CashReceipt_VendAcctId FOREIGN KEY (VendAcctId) REFERENCES VendAcct (Id)
);
CREATE INDEX CashReceipt_CustClosed ON CashReceipt (CustAcctId, IsClosed);
CREATE INDEX CashReceipt_VendClosed ON CashReceipt (VendAcctId, IsClosed);
CREATE INDEX CashReceipt_Date_ ON CashReceipt (Date_);
CREATE UNIQUE INDEX CashReceipt_Ref ON CashReceipt (Ref);
CREATE INDEX CashReceipt_TransId ON CashReceipt (TransId);

-- Applications of a kind 0 receipt: SourceKind 1 sales invoice, 6 credit memo.
CREATE TABLE CashReceiptLine (
  MasterId INTEGER NOT NULL,
  SourceKind SMALLINT NOT NULL,
  SourceId INTEGER NOT NULL,
  Version INTEGER NOT NULL,
  Discount NUMERIC(18,4) DEFAULT 0 NOT NULL,
  Payment NUMERIC(18,4) DEFAULT 0 NOT NULL,
  CONSTRAINT PK_CashReceiptLine PRIMARY KEY (MasterId, SourceKind, SourceId)
);
CREATE INDEX CashReceiptLine_Source ON CashReceiptLine (SourceKind, SourceId);

-- Distribution lines of a kind 2 receipt.
CREATE TABLE CashReceiptLine2 (
  MasterId INTEGER NOT NULL,
  LineNo_ INTEGER NOT NULL,
  Version INTEGER NOT NULL,
  Pos SMALLINT,
  GLAcctId INTEGER NOT NULL,
  Description VARCHAR(100),
  Amount NUMERIC(18,4) NOT NULL,
  TaxId INTEGER,
  TaxKind CHAR(1),
  TaxRate DOUBLE PRECISION,
  TaxableTotal NUMERIC(18,4),
  CONSTRAINT PK_CashReceiptLine2 PRIMARY KEY (MasterId, LineNo_)
);
CREATE INDEX CashReceiptLine2_GLAcctId ON CashReceiptLine2 (GLAcctId);

-- Cash disbursements (Kind 0 to a customer, 1 to a vendor, 2 other) ----------

CREATE TABLE CashDisburse (
  Id INTEGER NOT NULL,
  Version INTEGER NOT NULL,
  Ref VARCHAR(20),
  Kind SMALLINT NOT NULL,
  CreationDate TIMESTAMP,
  LastModifiedDate TIMESTAMP,
  Date_ TIMESTAMP,
  Description VARCHAR(100),
  PaymentMethodId INTEGER NOT NULL,
  PaymentRef VARCHAR(20),
  Amount NUMERIC(18,4) DEFAULT 0 NOT NULL,
  DisburseAcctId INTEGER NOT NULL,
  DiscountAcctId INTEGER,
  CustAcctId INTEGER,
  VendAcctId INTEGER,
  PayTo VARCHAR(50),
  Attn VARCHAR(50),
  PayToAddress VARCHAR(150),
  Discount NUMERIC(18,4) DEFAULT 0 NOT NULL,
  Payment NUMERIC(18,4) DEFAULT 0 NOT NULL,
  ExchGLAcctId INTEGER,
  ExchGLAmount NUMERIC(18,4) DEFAULT 0 NOT NULL,
  IsClosed CHAR(1),
  TransId INTEGER,
  Field1 VARCHAR(30),
  Field2 VARCHAR(30),
  Field3 VARCHAR(30),
  Field4 VARCHAR(30),
  Field5 VARCHAR(30),
  CONSTRAINT PK_CashDisburse PRIMARY KEY (Id),
  CONSTRAINT FK_CashDisburse_CustAcctId FOREIGN KEY (CustAcctId) REFERENCES CustAcct (Id),
  CONSTRAINT FK_CashDisburse_VendAcctId FOREIGN KEY (VendAcctId) REFERENCES VendAcct (Id)
);
CREATE INDEX CashDisburse_CustClosed ON CashDisburse (CustAcctId, IsClosed);
CREATE INDEX CashDisburse_VendClosed ON CashDisburse (VendAcctId, IsClosed);
CREATE INDEX CashDisburse_Date_ ON CashDisburse (Date_);
CREATE UNIQUE INDEX CashDisburse_Ref ON CashDisburse (Ref);
CREATE INDEX CashDisburse_TransId ON CashDisburse (TransId);

-- Applications of a kind 1 disbursement: SourceKind 2 purchase invoice, 8 debit memo.
CREATE TABLE CashDisburseLine (
  MasterId INTEGER NOT NULL,
  SourceKind SMALLINT NOT NULL,
  SourceId INTEGER NOT NULL,
  Version INTEGER NOT NULL,
  Discount NUMERIC(18,4) DEFAULT 0 NOT NULL,
  Payment NUMERIC(18,4) DEFAULT 0 NOT NULL,
  CONSTRAINT PK_CashDisburseLine PRIMARY KEY (MasterId, SourceKind, SourceId)
);
CREATE INDEX CashDisburseLine_Source ON CashDisburseLine (SourceKind, SourceId);

-- Distribution lines of a kind 2 disbursement.
CREATE TABLE CashDisburseLine2 (
  MasterId INTEGER NOT NULL,
  LineNo_ INTEGER NOT NULL,
  Version INTEGER NOT NULL,
  Pos SMALLINT,
  GLAcctId INTEGER NOT NULL,
  Description VARCHAR(100),
  Amount NUMERIC(18,4) NOT NULL,
  TaxId INTEGER,
  TaxKind CHAR(1),
  TaxRate DOUBLE PRECISION,
  TaxableTotal NUMERIC(18,4),
  CONSTRAINT PK_CashDisburseLine2 PRIMARY KEY (MasterId, LineNo_)
);
CREATE INDEX CashDisburseLine2_GLAcctId ON CashDisburseLine2 (GLAcctId);

-- Fixed rows: kind names and the built-in terms -----------------------------

INSERT INTO TermsKind (Kind, Name) VALUES (0, 'Due Immediately');
INSERT INTO TermsKind (Kind, Name) VALUES (1, 'Days After Date');
INSERT INTO TermsKind (Kind, Name) VALUES (2, 'Day of This Month');
INSERT INTO TermsKind (Kind, Name) VALUES (3, 'Day of Next Month');

INSERT INTO Terms (Id, Version, Name, Description, Kind, DueDay, DiscountDay, DiscountPerc)
  VALUES (1, 1, 'COD', 'Cash on delivery', 0, 0, 0, 0);
INSERT INTO Terms (Id, Version, Name, Description, Kind, DueDay, DiscountDay, DiscountPerc)
  VALUES (2, 1, 'Net 30', 'Net due in 30 days', 1, 30, 0, 0);
INSERT INTO Terms (Id, Version, Name, Description, Kind, DueDay, DiscountDay, DiscountPerc)
  VALUES (3, 1, '2% 10 Net 30', '2% discount within 10 days, net due in 30 days', 1, 30, 10, 2);

INSERT INTO CreditMemoKind (Kind, Name) VALUES (0, 'Credit Account');
INSERT INTO CreditMemoKind (Kind, Name) VALUES (1, 'Cash Refund');
INSERT INTO CreditMemoKind (Kind, Name) VALUES (2, 'Opening Credit Memo');

INSERT INTO DebitMemoKind (Kind, Name) VALUES (0, 'Debit Account');
INSERT INTO DebitMemoKind (Kind, Name) VALUES (1, 'Cash Refund');
INSERT INTO DebitMemoKind (Kind, Name) VALUES (2, 'Opening Debit Memo');

-- Id counters (Terms 1 to 3 are fixed rows above) ---------------------------

INSERT INTO LastId (Name, LastId) VALUES ('Terms', 100);
INSERT INTO LastId (Name, LastId) VALUES ('CustAcct', 0);
INSERT INTO LastId (Name, LastId) VALUES ('VendAcct', 0);
INSERT INTO LastId (Name, LastId) VALUES ('SalesInv', 0);
INSERT INTO LastId (Name, LastId) VALUES ('PurcInv', 0);
INSERT INTO LastId (Name, LastId) VALUES ('CreditMemo', 0);
INSERT INTO LastId (Name, LastId) VALUES ('DebitMemo', 0);
INSERT INTO LastId (Name, LastId) VALUES ('CashReceipt', 0);
INSERT INTO LastId (Name, LastId) VALUES ('CashDisburse', 0);

-- Document numbering (purchase invoices and debit memos carry the vendor's
-- own reference and are not numbered) --------------------------------------

INSERT INTO DocRef (Doc, Version, Description, LastId, Digits, FormatStr, Prefix, Suffix)
  VALUES ('SalesInv', 1, 'Sales Invoice', 0, 5, '00000', 'INV-', '');
INSERT INTO DocRef (Doc, Version, Description, LastId, Digits, FormatStr, Prefix, Suffix)
  VALUES ('CreditMemo', 1, 'Credit Memo', 0, 5, '00000', 'CM-', '');
INSERT INTO DocRef (Doc, Version, Description, LastId, Digits, FormatStr, Prefix, Suffix)
  VALUES ('CashReceipt', 1, 'Cash Receipt', 0, 5, '00000', 'RCT-', '');
INSERT INTO DocRef (Doc, Version, Description, LastId, Digits, FormatStr, Prefix, Suffix)
  VALUES ('CashDisburse', 1, 'Cash Disbursement', 0, 5, '00000', 'DSB-', '');

-- List filters --------------------------------------------------------------
-- FieldType: 0 string, 4 boolean, 5 float, 6 currency, 8 date, 9 lookup key.

-- Terms
INSERT INTO WhereDefExt (QueryType, Extension) VALUES ('TbolTerms', 'trm');
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolTerms', 'Name', 0, 'Name', 'T', 1);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolTerms', 'Description', 0, 'Description', 'T', 2);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolTerms', 'Kind', 9, 'Type', 'T', 3);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolTerms', 'DiscountPerc', 5, 'Discount %', 'T', 4);
INSERT INTO QueryDefLookup (QueryType, FieldName, LookupTable, LookupField, DisplayField, OrderStr, WhereStr)
  VALUES ('TbolTerms', 'Kind', 'TermsKind', 'Kind', 'Name', 'Kind', '');

-- Customers
INSERT INTO WhereDefExt (QueryType, Extension) VALUES ('TbolCustAcct', 'cus');
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolCustAcct', 'Name', 0, 'Name', 'T', 1);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolCustAcct', 'Contact', 0, 'Contact', 'T', 2);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolCustAcct', 'Phone', 0, 'Phone', 'T', 3);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolCustAcct', 'Balance', 6, 'Balance', 'T', 4);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolCustAcct', 'CreditLimit', 6, 'Credit Limit', 'T', 5);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolCustAcct', 'IsActive', 4, 'Active', 'T', 6);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolCustAcct', 'PriceGroupId', 9, 'Price Group', 'T', 7);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolCustAcct', 'SalesRepId', 9, 'Sales Rep', 'T', 8);
INSERT INTO QueryDefLookup (QueryType, FieldName, LookupTable, LookupField, DisplayField, OrderStr, WhereStr)
  VALUES ('TbolCustAcct', 'PriceGroupId', 'SalesPriceGroup', 'Id', 'Name', 'Name', '');
INSERT INTO QueryDefLookup (QueryType, FieldName, LookupTable, LookupField, DisplayField, OrderStr, WhereStr)
  VALUES ('TbolCustAcct', 'SalesRepId', 'Employee', 'Id', 'Name', 'Name', 'IsActive=''T''');

-- Vendors
INSERT INTO WhereDefExt (QueryType, Extension) VALUES ('TbolVendAcct', 'ven');
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolVendAcct', 'Name', 0, 'Name', 'T', 1);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolVendAcct', 'Contact', 0, 'Contact', 'T', 2);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolVendAcct', 'Phone', 0, 'Phone', 'T', 3);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolVendAcct', 'Balance', 6, 'Balance', 'T', 4);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolVendAcct', 'CreditLimit', 6, 'Credit Limit', 'T', 5);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolVendAcct', 'IsActive', 4, 'Active', 'T', 6);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolVendAcct', 'TaxRegistrationNo', 0, 'Tax Registration No', 'T', 7);

-- Sales invoices
INSERT INTO WhereDefExt (QueryType, Extension) VALUES ('TbolSalesInv', 'sin');
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolSalesInv', 'Ref', 0, 'Invoice No', 'T', 1);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolSalesInv', 'Date_', 8, 'Date', 'T', 2);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolSalesInv', 'CustAcctId', 9, 'Customer', 'T', 3);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolSalesInv', 'DueDate', 8, 'Due Date', 'T', 4);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolSalesInv', 'Total', 6, 'Total', 'T', 5);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolSalesInv', 'IsClosed', 4, 'Closed', 'T', 6);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolSalesInv', 'SalesRepId', 9, 'Sales Rep', 'T', 7);
INSERT INTO QueryDefLookup (QueryType, FieldName, LookupTable, LookupField, DisplayField, OrderStr, WhereStr)
  VALUES ('TbolSalesInv', 'CustAcctId', 'CustAcct', 'Id', 'Name', 'Name', 'IsActive=''T''');
INSERT INTO QueryDefLookup (QueryType, FieldName, LookupTable, LookupField, DisplayField, OrderStr, WhereStr)
  VALUES ('TbolSalesInv', 'SalesRepId', 'Employee', 'Id', 'Name', 'Name', 'IsActive=''T''');

-- Purchase invoices
INSERT INTO WhereDefExt (QueryType, Extension) VALUES ('TbolPurcInv', 'pin');
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolPurcInv', 'Ref', 0, 'Invoice No', 'T', 1);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolPurcInv', 'Date_', 8, 'Date', 'T', 2);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolPurcInv', 'VendAcctId', 9, 'Vendor', 'T', 3);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolPurcInv', 'DueDate', 8, 'Due Date', 'T', 4);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolPurcInv', 'Total', 6, 'Total', 'T', 5);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolPurcInv', 'IsClosed', 4, 'Closed', 'T', 6);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolPurcInv', 'OurRef', 0, 'Our Ref', 'T', 7);
INSERT INTO QueryDefLookup (QueryType, FieldName, LookupTable, LookupField, DisplayField, OrderStr, WhereStr)
  VALUES ('TbolPurcInv', 'VendAcctId', 'VendAcct', 'Id', 'Name', 'Name', 'IsActive=''T''');

-- Credit memos
INSERT INTO WhereDefExt (QueryType, Extension) VALUES ('TbolCreditMemo', 'crm');
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolCreditMemo', 'Ref', 0, 'Credit No', 'T', 1);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolCreditMemo', 'Date_', 8, 'Date', 'T', 2);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolCreditMemo', 'CustAcctId', 9, 'Customer', 'T', 3);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolCreditMemo', 'Kind', 9, 'Type', 'T', 4);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolCreditMemo', 'Total', 6, 'Total', 'T', 5);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolCreditMemo', 'IsClosed', 4, 'Closed', 'T', 6);
INSERT INTO QueryDefLookup (QueryType, FieldName, LookupTable, LookupField, DisplayField, OrderStr, WhereStr)
  VALUES ('TbolCreditMemo', 'CustAcctId', 'CustAcct', 'Id', 'Name', 'Name', 'IsActive=''T''');
INSERT INTO QueryDefLookup (QueryType, FieldName, LookupTable, LookupField, DisplayField, OrderStr, WhereStr)
  VALUES ('TbolCreditMemo', 'Kind', 'CreditMemoKind', 'Kind', 'Name', 'Kind', 'Kind<2');

-- Debit memos
INSERT INTO WhereDefExt (QueryType, Extension) VALUES ('TbolDebitMemo', 'dbm');
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolDebitMemo', 'Ref', 0, 'Reference', 'T', 1);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolDebitMemo', 'Date_', 8, 'Date', 'T', 2);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolDebitMemo', 'VendAcctId', 9, 'Vendor', 'T', 3);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolDebitMemo', 'Kind', 9, 'Type', 'T', 4);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolDebitMemo', 'Total', 6, 'Total', 'T', 5);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolDebitMemo', 'IsClosed', 4, 'Closed', 'T', 6);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolDebitMemo', 'OurRef', 0, 'Our Ref', 'T', 7);
INSERT INTO QueryDefLookup (QueryType, FieldName, LookupTable, LookupField, DisplayField, OrderStr, WhereStr)
  VALUES ('TbolDebitMemo', 'VendAcctId', 'VendAcct', 'Id', 'Name', 'Name', 'IsActive=''T''');
INSERT INTO QueryDefLookup (QueryType, FieldName, LookupTable, LookupField, DisplayField, OrderStr, WhereStr)
  VALUES ('TbolDebitMemo', 'Kind', 'DebitMemoKind', 'Kind', 'Name', 'Kind', 'Kind<2');

-- Cash receipts
INSERT INTO WhereDefExt (QueryType, Extension) VALUES ('TbolCashReceipt', 'rct');
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolCashReceipt', 'Ref', 0, 'Receipt No', 'T', 1);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolCashReceipt', 'Date_', 8, 'Date', 'T', 2);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolCashReceipt', 'CustAcctId', 9, 'Customer', 'T', 3);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolCashReceipt', 'VendAcctId', 9, 'Vendor', 'T', 4);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolCashReceipt', 'ReceivedFrom', 0, 'Received From', 'T', 5);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolCashReceipt', 'Amount', 6, 'Amount', 'T', 6);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolCashReceipt', 'PaymentMethodId', 9, 'Payment Method', 'T', 7);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolCashReceipt', 'Description', 0, 'Description', 'T', 8);
INSERT INTO QueryDefLookup (QueryType, FieldName, LookupTable, LookupField, DisplayField, OrderStr, WhereStr)
  VALUES ('TbolCashReceipt', 'CustAcctId', 'CustAcct', 'Id', 'Name', 'Name', 'IsActive=''T''');
INSERT INTO QueryDefLookup (QueryType, FieldName, LookupTable, LookupField, DisplayField, OrderStr, WhereStr)
  VALUES ('TbolCashReceipt', 'VendAcctId', 'VendAcct', 'Id', 'Name', 'Name', 'IsActive=''T''');
INSERT INTO QueryDefLookup (QueryType, FieldName, LookupTable, LookupField, DisplayField, OrderStr, WhereStr)
  VALUES ('TbolCashReceipt', 'PaymentMethodId', 'PaymentMethod', 'Id', 'Name', 'Name', '');

-- Cash disbursements
INSERT INTO WhereDefExt (QueryType, Extension) VALUES ('TbolCashDisburse', 'dsb');
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolCashDisburse', 'Ref', 0, 'Disbursement No', 'T', 1);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolCashDisburse', 'Date_', 8, 'Date', 'T', 2);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolCashDisburse', 'VendAcctId', 9, 'Vendor', 'T', 3);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolCashDisburse', 'CustAcctId', 9, 'Customer', 'T', 4);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolCashDisburse', 'PayTo', 0, 'Pay To', 'T', 5);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolCashDisburse', 'Amount', 6, 'Amount', 'T', 6);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolCashDisburse', 'PaymentMethodId', 9, 'Payment Method', 'T', 7);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolCashDisburse', 'Description', 0, 'Description', 'T', 8);
INSERT INTO QueryDefLookup (QueryType, FieldName, LookupTable, LookupField, DisplayField, OrderStr, WhereStr)
  VALUES ('TbolCashDisburse', 'VendAcctId', 'VendAcct', 'Id', 'Name', 'Name', 'IsActive=''T''');
INSERT INTO QueryDefLookup (QueryType, FieldName, LookupTable, LookupField, DisplayField, OrderStr, WhereStr)
  VALUES ('TbolCashDisburse', 'CustAcctId', 'CustAcct', 'Id', 'Name', 'Name', 'IsActive=''T''');
INSERT INTO QueryDefLookup (QueryType, FieldName, LookupTable, LookupField, DisplayField, OrderStr, WhereStr)
  VALUES ('TbolCashDisburse', 'PaymentMethodId', 'PaymentMethod', 'Id', 'Name', 'Name', '');
