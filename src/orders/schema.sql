-- Orders and cash sales: cash sales and cash purchases, quotations, sales
-- orders, delivery orders, purchase orders and goods received notes; their
-- status names, id counters, document numbering and list filters.
--
-- Column defaults are the values a new record starts with.

-- Cash sales ----------------------------------------------------------------

CREATE TABLE CashSales (
  Id INTEGER NOT NULL,
  Version INTEGER NOT NULL,
  Ref VARCHAR(20),
  CreationDate TIMESTAMP,
  LastModifiedDate TIMESTAMP,
  Date_ TIMESTAMP,
  CustAcctId INTEGER,
  Customer VARCHAR(50),
  ReceiptAcctId INTEGER NOT NULL,
  TaxId INTEGER,
  TaxRate DOUBLE PRECISION DEFAULT 0 NOT NULL,
  BillTo VARCHAR(150),
  ShipTo VARCHAR(150),
  PaymentMethodId INTEGER NOT NULL,
  PaymentRef VARCHAR(20),
  SalesRepId INTEGER,
  ShipDate TIMESTAMP,
  Via VARCHAR(15),
  FOB VARCHAR(15),
  SubTotal NUMERIC(18,4) DEFAULT 0 NOT NULL,
  TaxableTotal NUMERIC(18,4) DEFAULT 0 NOT NULL,
  Tax NUMERIC(18,4) DEFAULT 0,
  Total NUMERIC(18,4) DEFAULT 0,
  Cogs NUMERIC(18,4) DEFAULT 0 NOT NULL,
  Tender NUMERIC(18,4),
  Change NUMERIC(18,4),
  TransId INTEGER,
  ItemTransId INTEGER,
  Field1 VARCHAR(30),
  Field2 VARCHAR(30),
  Field3 VARCHAR(30),
  Field4 VARCHAR(30),
  Field5 VARCHAR(30),
  CONSTRAINT PK_CashSales PRIMARY KEY (Id)
);
CREATE INDEX CashSales_CustAcctId ON CashSales (CustAcctId);
CREATE INDEX CashSales_Date_ ON CashSales (Date_);
CREATE UNIQUE INDEX CashSales_Ref ON CashSales (Ref);
CREATE INDEX CashSales_TransId ON CashSales (TransId);
CREATE INDEX CashSales_ItemTransId ON CashSales (ItemTransId);

CREATE TABLE CashSalesLine (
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
  CONSTRAINT PK_CashSalesLine PRIMARY KEY (MasterId, LineNo_)
);
CREATE INDEX CashSalesLine_ItemId ON CashSalesLine (ItemId);

-- Cash purchases (Ref is the supplier's document number) ---------------------

CREATE TABLE CashPurc (
  Id INTEGER NOT NULL,
  Version INTEGER NOT NULL,
  Ref VARCHAR(20) NOT NULL,
  CreationDate TIMESTAMP,
  LastModifiedDate TIMESTAMP,
  Date_ TIMESTAMP,
  VendAcctId INTEGER,
  Vendor VARCHAR(50),
  DisburseAcctId INTEGER NOT NULL,
  TaxId INTEGER,
  TaxRate DOUBLE PRECISION DEFAULT 0 NOT NULL,
  RemitTo VARCHAR(150),
  ShipTo VARCHAR(150),
  TaxRegistrationNo VARCHAR(30),
  PaymentMethodId INTEGER NOT NULL,
  PaymentRef VARCHAR(20),
  ShipDate TIMESTAMP,
  Via VARCHAR(15),
  FOB VARCHAR(15),
  SubTotal NUMERIC(18,4) DEFAULT 0 NOT NULL,
  TaxableTotal NUMERIC(18,4) DEFAULT 0 NOT NULL,
  Tax NUMERIC(18,4) DEFAULT 0,
  Total NUMERIC(18,4) DEFAULT 0,
  TransId INTEGER,
  ItemTransId INTEGER,
  Field1 VARCHAR(30),
  Field2 VARCHAR(30),
  Field3 VARCHAR(30),
  Field4 VARCHAR(30),
  Field5 VARCHAR(30),
  CONSTRAINT PK_CashPurc PRIMARY KEY (Id)
);
CREATE INDEX CashPurc_VendAcctId ON CashPurc (VendAcctId);
CREATE INDEX CashPurc_Date_ ON CashPurc (Date_);
CREATE UNIQUE INDEX CashPurc_Ref ON CashPurc (Ref);
CREATE INDEX CashPurc_TransId ON CashPurc (TransId);
CREATE INDEX CashPurc_ItemTransId ON CashPurc (ItemTransId);

CREATE TABLE CashPurcLine (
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
  CONSTRAINT PK_CashPurcLine PRIMARY KEY (MasterId, LineNo_)
);
CREATE INDEX CashPurcLine_ItemId ON CashPurcLine (ItemId);

-- Quotations ----------------------------------------------------------------

CREATE TABLE Quote (
  Id INTEGER NOT NULL,
  Version INTEGER NOT NULL,
  Ref VARCHAR(20),
  CreationDate TIMESTAMP,
  LastModifiedDate TIMESTAMP,
  Date_ TIMESTAMP,
  CustAcctId INTEGER,
  Customer VARCHAR(50),
  Attn VARCHAR(50),
  TermsId INTEGER,
  DiscountPerc DOUBLE PRECISION DEFAULT 0,
  TaxAfterDisc CHAR(1) DEFAULT 'F' NOT NULL,
  TaxId INTEGER,
  TaxRate DOUBLE PRECISION DEFAULT 0 NOT NULL,
  SalesRepId INTEGER,
  BillTo VARCHAR(150),
  ShipTo VARCHAR(150),
  YourRef VARCHAR(20),
  ShipDate TIMESTAMP,
  Via VARCHAR(15),
  FOB VARCHAR(15),
  GoodThrough TIMESTAMP,
  SubTotal NUMERIC(18,4) DEFAULT 0 NOT NULL,
  TaxableTotal NUMERIC(18,4) DEFAULT 0 NOT NULL,
  Tax NUMERIC(18,4) DEFAULT 0,
  Total NUMERIC(18,4) DEFAULT 0,
  IsClosed CHAR(1) DEFAULT 'F' NOT NULL,
  Field1 VARCHAR(30),
  Field2 VARCHAR(30),
  Field3 VARCHAR(30),
  Field4 VARCHAR(30),
  Field5 VARCHAR(30),
  CONSTRAINT PK_Quote PRIMARY KEY (Id)
);
CREATE INDEX Quote_CustClosed ON Quote (CustAcctId, IsClosed);
CREATE INDEX Quote_Date_ ON Quote (Date_);
CREATE UNIQUE INDEX Quote_Ref ON Quote (Ref);

CREATE TABLE QuoteLine (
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
  CONSTRAINT PK_QuoteLine PRIMARY KEY (MasterId, LineNo_)
);
CREATE INDEX QuoteLine_ItemId ON QuoteLine (ItemId);

-- Sales orders --------------------------------------------------------------

CREATE TABLE SalesOrder (
  Id INTEGER NOT NULL,
  Version INTEGER NOT NULL,
  Ref VARCHAR(20),
  CreationDate TIMESTAMP,
  LastModifiedDate TIMESTAMP,
  Date_ TIMESTAMP,
  CustAcctId INTEGER NOT NULL,
  Customer VARCHAR(50),
  Attn VARCHAR(50),
  TermsId INTEGER,
  DiscountPerc DOUBLE PRECISION DEFAULT 0,
  TaxAfterDisc CHAR(1) DEFAULT 'F' NOT NULL,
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
  Total NUMERIC(18,4) DEFAULT 0,
  Deposit NUMERIC(18,4) DEFAULT 0,
  Shipped CHAR(1) DEFAULT 'F',
  IsClosed CHAR(1) DEFAULT 'F' NOT NULL,
  LastLineNo SMALLINT DEFAULT 0,
  SourceKind SMALLINT,
  SourceId INTEGER,
  Field1 VARCHAR(30),
  Field2 VARCHAR(30),
  Field3 VARCHAR(30),
  Field4 VARCHAR(30),
  Field5 VARCHAR(30),
  CONSTRAINT PK_SalesOrder PRIMARY KEY (Id)
);
CREATE INDEX SalesOrder_CustClosed ON SalesOrder (CustAcctId, IsClosed);
CREATE INDEX SalesOrder_Date_ ON SalesOrder (Date_);
CREATE UNIQUE INDEX SalesOrder_Ref ON SalesOrder (Ref);

-- SourceKind and SourceId name the quotation an order was converted from.
-- LastLineNo (orders, delivery orders, goods received notes) is the highest
-- line number the document has given: a line number is never given twice,
-- so a line that names a deleted one never comes to name another.

-- QtyShipped is kept by the delivery orders: 0 on quantity lines (kinds 0 to
-- 3) when new, null on the other kinds. QtyInvoiced is kept by the sales
-- invoices whose lines name the line (OrderId, OrderLineNo_): the quantity
-- billed, or 1 once a charge (kinds 6 and 7) has been billed.
CREATE TABLE SalesOrderLine (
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
  QtyShipped DOUBLE PRECISION,
  QtyInvoiced DOUBLE PRECISION,
  CONSTRAINT PK_SalesOrderLine PRIMARY KEY (MasterId, LineNo_)
);
CREATE INDEX SalesOrderLine_ItemId ON SalesOrderLine (ItemId);

-- The status an order list shows: computed from the order, named here.
CREATE TABLE SalesOrderStatus (
  Status SMALLINT NOT NULL,
  Name VARCHAR(30),
  CONSTRAINT PK_SalesOrderStatus PRIMARY KEY (Status)
);

CREATE TABLE PurcOrderStatus (
  Status SMALLINT NOT NULL,
  Name VARCHAR(30),
  CONSTRAINT PK_PurcOrderStatus PRIMARY KEY (Status)
);

-- Delivery orders (Status 0 picking, 1 shipped) ------------------------------

CREATE TABLE DeliveryOrderStatus (
  Status SMALLINT NOT NULL,
  Name VARCHAR(30),
  CONSTRAINT PK_DeliveryOrderStatus PRIMARY KEY (Status)
);

CREATE TABLE DeliveryOrder (
  Id INTEGER NOT NULL,
  Version INTEGER NOT NULL,
  Ref VARCHAR(20),
  CreationDate TIMESTAMP,
  LastModifiedDate TIMESTAMP,
  Date_ TIMESTAMP NOT NULL,
  CustAcctId INTEGER,
  SalesOrderId INTEGER NOT NULL,
  Customer VARCHAR(50),
  Attn VARCHAR(50),
  BillTo VARCHAR(150),
  ShipTo VARCHAR(150),
  ShipDate TIMESTAMP,
  YourRef VARCHAR(20),
  Via VARCHAR(15),
  Status SMALLINT DEFAULT 0 NOT NULL,
  Remark VARCHAR(150),
  ReceivedBy VARCHAR(50),
  IsClosed CHAR(1) DEFAULT 'F' NOT NULL,
  LastLineNo SMALLINT DEFAULT 0,
  Field1 VARCHAR(30),
  Field2 VARCHAR(30),
  Field3 VARCHAR(30),
  Field4 VARCHAR(30),
  Field5 VARCHAR(30),
  CONSTRAINT PK_DeliveryOrder PRIMARY KEY (Id),
  CONSTRAINT FK_DeliveryOrder_Status FOREIGN KEY (Status) REFERENCES DeliveryOrderStatus (Status)
);
CREATE INDEX DeliveryOrder_CustClosed ON DeliveryOrder (CustAcctId, IsClosed);
CREATE INDEX DeliveryOrder_SalesOrderId ON DeliveryOrder (SalesOrderId);
CREATE INDEX DeliveryOrder_Date_ ON DeliveryOrder (Date_);
CREATE UNIQUE INDEX DeliveryOrder_Ref ON DeliveryOrder (Ref);

-- OrderLineNo_ is the LineNo_ of the sales-order line shipped by this line.
CREATE TABLE DeliveryOrderLine (
  MasterId INTEGER NOT NULL,
  LineNo_ SMALLINT NOT NULL,
  Version INTEGER NOT NULL,
  Pos SMALLINT,
  OrderLineNo_ SMALLINT NOT NULL,
  Kind SMALLINT,
  SN INTEGER,
  ItemId INTEGER NOT NULL,
  Description VARCHAR(80),
  Qty DOUBLE PRECISION,
  Remark VARCHAR(30),
  CONSTRAINT PK_DeliveryOrderLine PRIMARY KEY (MasterId, LineNo_)
);
CREATE INDEX DeliveryOrderLine_ItemId ON DeliveryOrderLine (ItemId);

-- Purchase orders -----------------------------------------------------------

CREATE TABLE PurcOrder (
  Id INTEGER NOT NULL,
  Version INTEGER NOT NULL,
  Ref VARCHAR(20),
  CreationDate TIMESTAMP,
  LastModifiedDate TIMESTAMP,
  Date_ TIMESTAMP,
  VendAcctId INTEGER NOT NULL,
  Vendor VARCHAR(50),
  Attn VARCHAR(50),
  TaxRegistrationNo VARCHAR(30),
  TermsId INTEGER,
  DiscountPerc DOUBLE PRECISION DEFAULT 0,
  TaxAfterDisc CHAR(1) DEFAULT 'F' NOT NULL,
  TaxId INTEGER,
  TaxRate DOUBLE PRECISION DEFAULT 0 NOT NULL,
  RemitTo VARCHAR(150),
  ShipTo VARCHAR(150),
  YourRef VARCHAR(20),
  OurRef VARCHAR(20),
  ShipDate TIMESTAMP,
  Via VARCHAR(15),
  FOB VARCHAR(15),
  SubTotal NUMERIC(18,4) DEFAULT 0 NOT NULL,
  TaxableTotal NUMERIC(18,4) DEFAULT 0 NOT NULL,
  Tax NUMERIC(18,4) DEFAULT 0,
  Total NUMERIC(18,4) DEFAULT 0,
  Received CHAR(1) DEFAULT 'F',
  IsClosed CHAR(1) DEFAULT 'F',
  LastLineNo SMALLINT DEFAULT 0,
  Field1 VARCHAR(30),
  Field2 VARCHAR(30),
  Field3 VARCHAR(30),
  Field4 VARCHAR(30),
  Field5 VARCHAR(30),
  CONSTRAINT PK_PurcOrder PRIMARY KEY (Id)
);
CREATE INDEX PurcOrder_VendClosed ON PurcOrder (VendAcctId, IsClosed);
CREATE INDEX PurcOrder_Date_ ON PurcOrder (Date_);
CREATE UNIQUE INDEX PurcOrder_Ref ON PurcOrder (Ref);

-- QtyReceived is kept by the goods received notes: 0 on quantity lines
-- (kinds 0 to 3) when new, null on the other kinds. QtyInvoiced is kept by
-- the purchase invoices whose lines name the line, as on sales orders.
CREATE TABLE PurcOrderLine (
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
  QtyReceived DOUBLE PRECISION,
  QtyInvoiced DOUBLE PRECISION,
  CONSTRAINT PK_PurcOrderLine PRIMARY KEY (MasterId, LineNo_)
);
CREATE INDEX PurcOrderLine_ItemId ON PurcOrderLine (ItemId);

-- Goods received notes (Status 0 expecting, 1 received; Ref typed by the user)

CREATE TABLE GRNStatus (
  Status SMALLINT NOT NULL,
  Name VARCHAR(30),
  CONSTRAINT PK_GRNStatus PRIMARY KEY (Status)
);

CREATE TABLE GRN (
  Id INTEGER NOT NULL,
  Version INTEGER NOT NULL,
  Ref VARCHAR(20) NOT NULL,
  CreationDate TIMESTAMP,
  LastModifiedDate TIMESTAMP,
  Date_ TIMESTAMP NOT NULL,
  PurcOrderId INTEGER NOT NULL,
  VendAcctId INTEGER NOT NULL,
  Vendor VARCHAR(50),
  RemitTo VARCHAR(150),
  ShipTo VARCHAR(150),
  ShipDate TIMESTAMP,
  Via VARCHAR(15),
  Status SMALLINT DEFAULT 0 NOT NULL,
  Remark VARCHAR(150),
  ReceivedBy VARCHAR(50),
  IsClosed CHAR(1) DEFAULT 'F' NOT NULL,
  LastLineNo SMALLINT DEFAULT 0,
  Field1 VARCHAR(30),
  Field2 VARCHAR(30),
  Field3 VARCHAR(30),
  Field4 VARCHAR(30),
  Field5 VARCHAR(30),
  CONSTRAINT PK_GRN PRIMARY KEY (Id),
  CONSTRAINT FK_GRN_Status FOREIGN KEY (Status) REFERENCES GRNStatus (Status)
);
CREATE INDEX GRN_VendClosed ON GRN (VendAcctId, IsClosed);
CREATE INDEX GRN_PurcOrderId ON GRN (PurcOrderId);
CREATE INDEX GRN_Date_ ON GRN (Date_);
CREATE UNIQUE INDEX GRN_Ref ON GRN (Ref);

-- OrderLineNo_ is the LineNo_ of the purchase-order line received by this line.
CREATE TABLE GRNLine (
  MasterId INTEGER NOT NULL,
  LineNo_ SMALLINT NOT NULL,
  Version INTEGER NOT NULL,
  Pos SMALLINT,
  OrderLineNo_ SMALLINT NOT NULL,
  Kind SMALLINT,
  SN INTEGER,
  ItemId INTEGER NOT NULL,
  Description VARCHAR(80),
  Qty DOUBLE PRECISION,
  Remark VARCHAR(30),
  CONSTRAINT PK_GRNLine PRIMARY KEY (MasterId, LineNo_)
);
CREATE INDEX GRNLine_ItemId ON GRNLine (ItemId);

-- Fixed rows: status names ------------------------------------------------

INSERT INTO DeliveryOrderStatus (Status, Name) VALUES (0, 'Picking');
INSERT INTO DeliveryOrderStatus (Status, Name) VALUES (1, 'Shipped');

INSERT INTO GRNStatus (Status, Name) VALUES (0, 'Expecting');
INSERT INTO GRNStatus (Status, Name) VALUES (1, 'Received');

INSERT INTO SalesOrderStatus (Status, Name) VALUES (0, 'Open');
INSERT INTO SalesOrderStatus (Status, Name) VALUES (1, 'Partly Delivered');
INSERT INTO SalesOrderStatus (Status, Name) VALUES (2, 'Delivered');
INSERT INTO SalesOrderStatus (Status, Name) VALUES (3, 'Closed');

INSERT INTO PurcOrderStatus (Status, Name) VALUES (0, 'Open');
INSERT INTO PurcOrderStatus (Status, Name) VALUES (1, 'Partly Received');
INSERT INTO PurcOrderStatus (Status, Name) VALUES (2, 'Received');
INSERT INTO PurcOrderStatus (Status, Name) VALUES (3, 'Closed');

-- Id counters ---------------------------------------------------------------

INSERT INTO LastId (Name, LastId) VALUES ('CashSales', 0);
INSERT INTO LastId (Name, LastId) VALUES ('CashPurc', 0);
INSERT INTO LastId (Name, LastId) VALUES ('Quote', 0);
INSERT INTO LastId (Name, LastId) VALUES ('SalesOrder', 0);
INSERT INTO LastId (Name, LastId) VALUES ('DeliveryOrder', 0);
INSERT INTO LastId (Name, LastId) VALUES ('PurcOrder', 0);
INSERT INTO LastId (Name, LastId) VALUES ('GRN', 0);

-- Document numbering (cash purchases and goods received notes carry a
-- reference typed by the user and are not numbered) -------------------------

INSERT INTO DocRef (Doc, Version, Description, LastId, Digits, FormatStr, Prefix, Suffix)
  VALUES ('CashSales', 1, 'Cash Sales', 0, 5, '00000', 'CS-', '');
INSERT INTO DocRef (Doc, Version, Description, LastId, Digits, FormatStr, Prefix, Suffix)
  VALUES ('Quote', 1, 'Sales Quotation', 0, 5, '00000', 'QT-', '');
INSERT INTO DocRef (Doc, Version, Description, LastId, Digits, FormatStr, Prefix, Suffix)
  VALUES ('SalesOrder', 1, 'Sales Order', 0, 5, '00000', 'SO-', '');
INSERT INTO DocRef (Doc, Version, Description, LastId, Digits, FormatStr, Prefix, Suffix)
  VALUES ('DeliveryOrder', 1, 'Delivery Order', 0, 5, '00000', 'DO-', '');
INSERT INTO DocRef (Doc, Version, Description, LastId, Digits, FormatStr, Prefix, Suffix)
  VALUES ('PurcOrder', 1, 'Purchase Order', 0, 5, '00000', 'PO-', '');

-- List filters --------------------------------------------------------------
-- FieldType: 0 string, 4 boolean, 6 currency, 8 date, 9 lookup key. The
-- delivery-order and goods-received-note lists join their order, so their
-- field names are qualified by table.

-- Cash sales
INSERT INTO WhereDefExt (QueryType, Extension) VALUES ('TbolCashSales', 'csl');
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolCashSales', 'Ref', 0, 'Sales No', 'T', 1);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolCashSales', 'Date_', 8, 'Date', 'T', 2);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolCashSales', 'CustAcctId', 9, 'Customer Account', 'T', 3);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolCashSales', 'Customer', 0, 'Customer', 'T', 4);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolCashSales', 'Total', 6, 'Total', 'T', 5);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolCashSales', 'PaymentMethodId', 9, 'Payment Method', 'T', 6);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolCashSales', 'SalesRepId', 9, 'Sales Rep', 'T', 7);
INSERT INTO QueryDefLookup (QueryType, FieldName, LookupTable, LookupField, DisplayField, OrderStr, WhereStr)
  VALUES ('TbolCashSales', 'CustAcctId', 'CustAcct', 'Id', 'Name', 'Name', 'IsActive=''T''');
INSERT INTO QueryDefLookup (QueryType, FieldName, LookupTable, LookupField, DisplayField, OrderStr, WhereStr)
  VALUES ('TbolCashSales', 'PaymentMethodId', 'PaymentMethod', 'Id', 'Name', 'Name', '');
INSERT INTO QueryDefLookup (QueryType, FieldName, LookupTable, LookupField, DisplayField, OrderStr, WhereStr)
  VALUES ('TbolCashSales', 'SalesRepId', 'Employee', 'Id', 'Name', 'Name', 'IsActive=''T''');

-- Cash purchases
INSERT INTO WhereDefExt (QueryType, Extension) VALUES ('TbolCashPurc', 'cpu');
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolCashPurc', 'Ref', 0, 'Reference', 'T', 1);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolCashPurc', 'Date_', 8, 'Date', 'T', 2);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolCashPurc', 'VendAcctId', 9, 'Vendor Account', 'T', 3);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolCashPurc', 'Vendor', 0, 'Vendor', 'T', 4);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolCashPurc', 'Total', 6, 'Total', 'T', 5);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolCashPurc', 'PaymentMethodId', 9, 'Payment Method', 'T', 6);
INSERT INTO QueryDefLookup (QueryType, FieldName, LookupTable, LookupField, DisplayField, OrderStr, WhereStr)
  VALUES ('TbolCashPurc', 'VendAcctId', 'VendAcct', 'Id', 'Name', 'Name', 'IsActive=''T''');
INSERT INTO QueryDefLookup (QueryType, FieldName, LookupTable, LookupField, DisplayField, OrderStr, WhereStr)
  VALUES ('TbolCashPurc', 'PaymentMethodId', 'PaymentMethod', 'Id', 'Name', 'Name', '');

-- Quotations
INSERT INTO WhereDefExt (QueryType, Extension) VALUES ('TbolQuote', 'quo');
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolQuote', 'Ref', 0, 'Quotation No', 'T', 1);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolQuote', 'Date_', 8, 'Date', 'T', 2);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolQuote', 'CustAcctId', 9, 'Customer', 'T', 3);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolQuote', 'Total', 6, 'Total', 'T', 4);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolQuote', 'GoodThrough', 8, 'Good Through', 'T', 5);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolQuote', 'IsClosed', 4, 'Closed', 'T', 6);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolQuote', 'SalesRepId', 9, 'Sales Rep', 'T', 7);
INSERT INTO QueryDefLookup (QueryType, FieldName, LookupTable, LookupField, DisplayField, OrderStr, WhereStr)
  VALUES ('TbolQuote', 'CustAcctId', 'CustAcct', 'Id', 'Name', 'Name', 'IsActive=''T''');
INSERT INTO QueryDefLookup (QueryType, FieldName, LookupTable, LookupField, DisplayField, OrderStr, WhereStr)
  VALUES ('TbolQuote', 'SalesRepId', 'Employee', 'Id', 'Name', 'Name', 'IsActive=''T''');

-- Sales orders
INSERT INTO WhereDefExt (QueryType, Extension) VALUES ('TbolSalesOrder', 'sor');
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolSalesOrder', 'Ref', 0, 'Order No', 'T', 1);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolSalesOrder', 'Date_', 8, 'Date', 'T', 2);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolSalesOrder', 'CustAcctId', 9, 'Customer', 'T', 3);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolSalesOrder', 'YourRef', 0, 'Your Ref', 'T', 4);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolSalesOrder', 'Total', 6, 'Total', 'T', 5);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolSalesOrder', 'Shipped', 4, 'Shipped', 'T', 6);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolSalesOrder', 'IsClosed', 4, 'Closed', 'T', 7);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolSalesOrder', 'SalesRepId', 9, 'Sales Rep', 'T', 8);
INSERT INTO QueryDefLookup (QueryType, FieldName, LookupTable, LookupField, DisplayField, OrderStr, WhereStr)
  VALUES ('TbolSalesOrder', 'CustAcctId', 'CustAcct', 'Id', 'Name', 'Name', 'IsActive=''T''');
INSERT INTO QueryDefLookup (QueryType, FieldName, LookupTable, LookupField, DisplayField, OrderStr, WhereStr)
  VALUES ('TbolSalesOrder', 'SalesRepId', 'Employee', 'Id', 'Name', 'Name', 'IsActive=''T''');
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolSalesOrder', 'OrderStatus', 9, 'Status', 'T', 9);
INSERT INTO QueryDefLookup (QueryType, FieldName, LookupTable, LookupField, DisplayField, OrderStr, WhereStr)
  VALUES ('TbolSalesOrder', 'OrderStatus', 'SalesOrderStatus', 'Status', 'Name', 'Status', '');
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolSalesOrder', 'OpenQty', 5, 'Open Qty', 'T', 10);

-- Delivery orders
INSERT INTO WhereDefExt (QueryType, Extension) VALUES ('TbolDeliveryOrder', 'dor');
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolDeliveryOrder', 'DeliveryOrder.Ref', 0, 'DO No', 'T', 1);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolDeliveryOrder', 'DeliveryOrder.Date_', 8, 'Date', 'T', 2);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolDeliveryOrder', 'DeliveryOrder.CustAcctId', 9, 'Customer', 'T', 3);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolDeliveryOrder', 'SalesOrder.Ref', 0, 'Sales Order No', 'T', 4);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolDeliveryOrder', 'DeliveryOrder.Status', 9, 'Status', 'T', 5);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolDeliveryOrder', 'DeliveryOrder.IsClosed', 4, 'Closed', 'T', 6);
INSERT INTO QueryDefLookup (QueryType, FieldName, LookupTable, LookupField, DisplayField, OrderStr, WhereStr)
  VALUES ('TbolDeliveryOrder', 'DeliveryOrder.CustAcctId', 'CustAcct', 'Id', 'Name', 'Name', 'IsActive=''T''');
INSERT INTO QueryDefLookup (QueryType, FieldName, LookupTable, LookupField, DisplayField, OrderStr, WhereStr)
  VALUES ('TbolDeliveryOrder', 'DeliveryOrder.Status', 'DeliveryOrderStatus', 'Status', 'Name', 'Status', '');

-- Purchase orders
INSERT INTO WhereDefExt (QueryType, Extension) VALUES ('TbolPurcOrder', 'por');
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolPurcOrder', 'Ref', 0, 'Order No', 'T', 1);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolPurcOrder', 'Date_', 8, 'Date', 'T', 2);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolPurcOrder', 'VendAcctId', 9, 'Vendor', 'T', 3);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolPurcOrder', 'YourRef', 0, 'Your Ref', 'T', 4);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolPurcOrder', 'Total', 6, 'Total', 'T', 5);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolPurcOrder', 'Received', 4, 'Received', 'T', 6);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolPurcOrder', 'IsClosed', 4, 'Closed', 'T', 7);
INSERT INTO QueryDefLookup (QueryType, FieldName, LookupTable, LookupField, DisplayField, OrderStr, WhereStr)
  VALUES ('TbolPurcOrder', 'VendAcctId', 'VendAcct', 'Id', 'Name', 'Name', 'IsActive=''T''');
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolPurcOrder', 'OrderStatus', 9, 'Status', 'T', 8);
INSERT INTO QueryDefLookup (QueryType, FieldName, LookupTable, LookupField, DisplayField, OrderStr, WhereStr)
  VALUES ('TbolPurcOrder', 'OrderStatus', 'PurcOrderStatus', 'Status', 'Name', 'Status', '');
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolPurcOrder', 'OpenQty', 5, 'Open Qty', 'T', 9);

-- Goods received notes
INSERT INTO WhereDefExt (QueryType, Extension) VALUES ('TbolGRN', 'grn');
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolGRN', 'GRN.Ref', 0, 'GRN No', 'T', 1);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolGRN', 'GRN.Date_', 8, 'Date', 'T', 2);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolGRN', 'GRN.VendAcctId', 9, 'Vendor', 'T', 3);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolGRN', 'PurcOrder.Ref', 0, 'PO No.', 'T', 4);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolGRN', 'GRN.Status', 9, 'Status', 'T', 5);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos)
  VALUES ('TbolGRN', 'GRN.IsClosed', 4, 'Closed', 'T', 6);
INSERT INTO QueryDefLookup (QueryType, FieldName, LookupTable, LookupField, DisplayField, OrderStr, WhereStr)
  VALUES ('TbolGRN', 'GRN.VendAcctId', 'VendAcct', 'Id', 'Name', 'Name', 'IsActive=''T''');
INSERT INTO QueryDefLookup (QueryType, FieldName, LookupTable, LookupField, DisplayField, OrderStr, WhereStr)
  VALUES ('TbolGRN', 'GRN.Status', 'GRNStatus', 'Status', 'Name', 'Status', '');
