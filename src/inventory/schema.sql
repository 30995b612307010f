-- Inventory: items and their bills of materials, stock movements and cost
-- layers, inventory adjustments, builds of assemblies, price groups and
-- price tables; with their kind names, id counters, document numbering and
-- list filter definitions.

-- Items ---------------------------------------------------------------------

CREATE TABLE ItemKind (
  Kind SMALLINT NOT NULL,
  Name VARCHAR(50),
  CONSTRAINT PK_ItemKind PRIMARY KEY (Kind)
);

INSERT INTO ItemKind (Kind, Name) VALUES (0, 'Service');
INSERT INTO ItemKind (Kind, Name) VALUES (1, 'Non-Inventory Item');
INSERT INTO ItemKind (Kind, Name) VALUES (2, 'Inventory Product');
INSERT INTO ItemKind (Kind, Name) VALUES (3, 'Assembly');
INSERT INTO ItemKind (Kind, Name) VALUES (4, 'Subtotal');
INSERT INTO ItemKind (Kind, Name) VALUES (5, 'Percentage');
INSERT INTO ItemKind (Kind, Name) VALUES (6, 'Tax');
INSERT INTO ItemKind (Kind, Name) VALUES (7, 'Fixed Price Item');
INSERT INTO ItemKind (Kind, Name) VALUES (8, 'Text');

CREATE TABLE CostMethodKind (
  Kind SMALLINT NOT NULL,
  Name VARCHAR(50),
  CONSTRAINT PK_CostMethodKind PRIMARY KEY (Kind)
);

INSERT INTO CostMethodKind (Kind, Name) VALUES (0, 'Average');
INSERT INTO CostMethodKind (Kind, Name) VALUES (1, 'FIFO');
INSERT INTO CostMethodKind (Kind, Name) VALUES (2, 'LIFO');

-- An item is also a sub-account of its control account; Balance is kept by
-- ledger posting, QtyOnHand by the stock movements.
CREATE TABLE ItemAcct (
  Id INTEGER NOT NULL,
  Version INTEGER NOT NULL,
  Kind SMALLINT NOT NULL,
  Name VARCHAR(50) NOT NULL,
  Description VARCHAR(255),
  Taxable CHAR(1) DEFAULT 'T',
  SalesPrice NUMERIC(18,4),
  CostPrice NUMERIC(18,4),
  Perc DOUBLE PRECISION,
  SalesAcctId INTEGER,
  SalesReturnAcctId INTEGER,
  PurcAcctId INTEGER,
  QtyOnHand DOUBLE PRECISION,
  ControlAccountId INTEGER,
  CogsAcctId INTEGER,
  CostMethodKind SMALLINT,
  PreferredVendAcctId INTEGER,
  Balance NUMERIC(18,4),
  MinimumQty DOUBLE PRECISION,
  ReorderQty DOUBLE PRECISION,
  IsActive CHAR(1) DEFAULT 'T' NOT NULL,
  Field1 VARCHAR(30),
  Field2 VARCHAR(30),
  Field3 VARCHAR(30),
  Field4 VARCHAR(30),
  Field5 VARCHAR(30),
  Category VARCHAR(100),
  Subcategory VARCHAR(100),
  CONSTRAINT PK_ItemAcct PRIMARY KEY (Id)
);

-- Pick lists read items in name order through this index; names need not be
-- unique.
CREATE INDEX ITEMACCT_NAME ON ItemAcct (Name);

-- Bill of materials: a component stands at most once in an assembly.
CREATE TABLE Part (
  MasterId INTEGER NOT NULL,
  PartId INTEGER NOT NULL,
  Version INTEGER,
  Qty DOUBLE PRECISION NOT NULL,
  CONSTRAINT PK_Part PRIMARY KEY (MasterId, PartId)
);

-- Stock movements and cost layers ---------------------------------------------

-- One movement record per source document that moved stock.
CREATE TABLE ItemTrans (
  Id INTEGER NOT NULL,
  Version INTEGER NOT NULL,
  Date_ TIMESTAMP,
  Description VARCHAR(100),
  SourceKind SMALLINT NOT NULL,
  SourceId INTEGER,
  SourceRef VARCHAR(20),
  CONSTRAINT PK_ItemTrans PRIMARY KEY (Id)
);

CREATE INDEX ItemTrans_Date_ ON ItemTrans (Date_);
CREATE INDEX ItemTrans_Source ON ItemTrans (SourceKind, SourceId);

-- Kind: 0 stock in, 1 stock out, 2 purchase return, 3 sales return,
-- 4 unbuild out. Qty and Cog are signed.
CREATE TABLE ItemTransLine (
  MasterId INTEGER NOT NULL,
  LineNo_ SMALLINT NOT NULL,
  Version INTEGER,
  Kind SMALLINT NOT NULL,
  ItemId INTEGER NOT NULL,
  Qty DOUBLE PRECISION,
  Cog NUMERIC(18,4),
  Description VARCHAR(100),
  CONSTRAINT PK_ItemTransLine PRIMARY KEY (MasterId, LineNo_)
);

CREATE INDEX ItemTransLine_ItemId ON ItemTransLine (ItemId);

-- Cost layers of an item, from the head (lowest LineNo_, oldest) to the tail.
-- LineNo_ can drop to zero or below when returns go in front of the head.
-- A layer is addressed by (ItemId, LineNo_).
CREATE TABLE Bucket (
  ItemId INTEGER NOT NULL,
  LineNo_ INTEGER NOT NULL,
  Qty DOUBLE PRECISION NOT NULL,
  COG NUMERIC(18,4) NOT NULL,
  CONSTRAINT PK_Bucket PRIMARY KEY (ItemId, LineNo_)
);

-- Issues from the tail (last in, first out; the undo of a receipt) walk the
-- key backwards: Firebird needs a descending index for that.
CREATE DESCENDING INDEX Bucket_Tail ON Bucket (ItemId, LineNo_);

-- Inventory adjustments ---------------------------------------------------------

CREATE TABLE InvAdj (
  Id INTEGER NOT NULL,
  Version INTEGER NOT NULL,
  Ref VARCHAR(20),
  CreationDate TIMESTAMP,
  LastModifiedDate TIMESTAMP,
  Date_ TIMESTAMP,
  Description VARCHAR(100),
  AdjustAcctId INTEGER NOT NULL,
  TransId INTEGER,
  ItemTransId INTEGER,
  CONSTRAINT PK_InvAdj PRIMARY KEY (Id)
);

CREATE INDEX InvAdj_Date_ ON InvAdj (Date_);
CREATE UNIQUE INDEX InvAdj_Ref ON InvAdj (Ref);
CREATE INDEX InvAdj_TransId ON InvAdj (TransId);
CREATE INDEX InvAdj_ItemTransId ON InvAdj (ItemTransId);

CREATE TABLE InvAdjLine (
  MasterId INTEGER NOT NULL,
  LineNo_ SMALLINT NOT NULL,
  Version INTEGER,
  Pos SMALLINT,
  ItemId INTEGER,
  Qty DOUBLE PRECISION,
  Cog NUMERIC(18,4) NOT NULL,
  CONSTRAINT PK_InvAdjLine PRIMARY KEY (MasterId, LineNo_)
);

CREATE INDEX InvAdjLine_ItemId ON InvAdjLine (ItemId);

-- Builds and unbuilds of assemblies -----------------------------------------------

-- Qty above zero builds, below zero unbuilds; the bill of materials is read
-- from Part when the build is saved.
CREATE TABLE Build (
  Id INTEGER NOT NULL,
  Version INTEGER NOT NULL,
  Ref VARCHAR(20),
  CreationDate TIMESTAMP,
  LastModifiedDate TIMESTAMP,
  Date_ TIMESTAMP,
  Description VARCHAR(100),
  ItemId INTEGER NOT NULL,
  Qty DOUBLE PRECISION NOT NULL,
  TransId INTEGER,
  ItemTransId INTEGER,
  CONSTRAINT PK_Build PRIMARY KEY (Id)
);

CREATE INDEX Build_Date_ ON Build (Date_);
CREATE UNIQUE INDEX Build_Ref ON Build (Ref);
CREATE INDEX Build_ItemId ON Build (ItemId);
CREATE INDEX Build_TransId ON Build (TransId);
CREATE INDEX Build_ItemTransId ON Build (ItemTransId);

-- Price groups and price tables ------------------------------------------------------

CREATE TABLE SalesPriceGroup (
  Id INTEGER NOT NULL,
  Version INTEGER NOT NULL,
  Name VARCHAR(50) NOT NULL,
  Description VARCHAR(100),
  CONSTRAINT PK_SalesPriceGroup PRIMARY KEY (Id)
);

CREATE INDEX SalesPriceGroup_Name ON SalesPriceGroup (Name);

-- The price tables are fixed: each one keeps its rows in the table named
-- 'SalesPrice' followed by its Id. The program renames them but never adds
-- or removes one.
CREATE TABLE SalesPriceTable (
  Id INTEGER NOT NULL,
  Version INTEGER NOT NULL,
  Name VARCHAR(50),
  Description VARCHAR(100),
  CONSTRAINT PK_SalesPriceTable PRIMARY KEY (Id)
);

INSERT INTO SalesPriceTable (Id, Version, Name, Description) VALUES (1, 1, 'Price Table 1', NULL);
INSERT INTO SalesPriceTable (Id, Version, Name, Description) VALUES (2, 1, 'Price Table 2', NULL);
INSERT INTO SalesPriceTable (Id, Version, Name, Description) VALUES (3, 1, 'Price Table 3', NULL);

-- Quantity-break prices: from MinQty on, the item costs Price for customers
-- of the price group. The key also serves the price lookup
-- (ItemId, PriceGroupId, MinQty <= quantity, ordered by MinQty).
CREATE TABLE SalesPrice1 (
  ItemId INTEGER NOT NULL,
  PriceGroupId INTEGER NOT NULL,
  MinQty DOUBLE PRECISION NOT NULL,
  Version INTEGER,
  Price NUMERIC(18,4) NOT NULL,
  CONSTRAINT PK_SalesPrice1 PRIMARY KEY (ItemId, PriceGroupId, MinQty)
);

CREATE TABLE SalesPrice2 (
  ItemId INTEGER NOT NULL,
  PriceGroupId INTEGER NOT NULL,
  MinQty DOUBLE PRECISION NOT NULL,
  Version INTEGER,
  Price NUMERIC(18,4) NOT NULL,
  CONSTRAINT PK_SalesPrice2 PRIMARY KEY (ItemId, PriceGroupId, MinQty)
);

CREATE TABLE SalesPrice3 (
  ItemId INTEGER NOT NULL,
  PriceGroupId INTEGER NOT NULL,
  MinQty DOUBLE PRECISION NOT NULL,
  Version INTEGER,
  Price NUMERIC(18,4) NOT NULL,
  CONSTRAINT PK_SalesPrice3 PRIMARY KEY (ItemId, PriceGroupId, MinQty)
);

-- Id counters and document numbering ----------------------------------------------------

INSERT INTO LastId (Name, LastId) VALUES ('ItemAcct', 0);
INSERT INTO LastId (Name, LastId) VALUES ('ItemTrans', 0);
INSERT INTO LastId (Name, LastId) VALUES ('InvAdj', 0);
INSERT INTO LastId (Name, LastId) VALUES ('Build', 0);
INSERT INTO LastId (Name, LastId) VALUES ('SalesPriceGroup', 0);

INSERT INTO DocRef (Doc, Version, Description, LastId, Digits, FormatStr, Prefix, Suffix) VALUES ('InvAdj', 1, 'Inventory Adjustment', 0, 5, '00000', 'IA-', '');
INSERT INTO DocRef (Doc, Version, Description, LastId, Digits, FormatStr, Prefix, Suffix) VALUES ('Build', 1, 'Build Assembly', 0, 5, '00000', 'BA-', '');

-- List filters ------------------------------------------------------------------------------
-- FieldType: 0 string, 4 boolean, 5 float, 6 currency, 8 date, 9 lookup key.

-- Items
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos) VALUES ('TbolItemAcct', 'Name', 0, 'Item', 'T', 1);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos) VALUES ('TbolItemAcct', 'Kind', 9, 'Type', 'T', 2);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos) VALUES ('TbolItemAcct', 'Description', 0, 'Description', 'T', 3);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos) VALUES ('TbolItemAcct', 'Category', 0, 'Category', 'T', 4);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos) VALUES ('TbolItemAcct', 'Subcategory', 0, 'Subcategory', 'T', 5);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos) VALUES ('TbolItemAcct', 'PreferredVendAcctId', 9, 'Preferred Vendor', 'T', 6);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos) VALUES ('TbolItemAcct', 'QtyOnHand', 5, 'Qty On Hand', 'T', 7);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos) VALUES ('TbolItemAcct', 'IsActive', 4, 'Active', 'T', 8);
INSERT INTO QueryDefLookup (QueryType, FieldName, LookupTable, LookupField, DisplayField, OrderStr, WhereStr) VALUES ('TbolItemAcct', 'Kind', 'ItemKind', 'Kind', 'Name', 'Kind', NULL);
INSERT INTO QueryDefLookup (QueryType, FieldName, LookupTable, LookupField, DisplayField, OrderStr, WhereStr) VALUES ('TbolItemAcct', 'PreferredVendAcctId', 'VendAcct', 'Id', 'Name', 'Name', 'IsActive=''T''');
INSERT INTO WhereDefExt (QueryType, Extension) VALUES ('TbolItemAcct', 'itm');

-- Inventory adjustments
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos) VALUES ('TbolInvAdj', 'Ref', 0, 'Adjustment No', 'T', 1);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos) VALUES ('TbolInvAdj', 'Date_', 8, 'Date', 'T', 2);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos) VALUES ('TbolInvAdj', 'Description', 0, 'Description', 'T', 3);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos) VALUES ('TbolInvAdj', 'AdjustAcctId', 9, 'Adjustment Account', 'T', 4);
INSERT INTO QueryDefLookup (QueryType, FieldName, LookupTable, LookupField, DisplayField, OrderStr, WhereStr) VALUES ('TbolInvAdj', 'AdjustAcctId', 'GLAcct', 'Id', 'Name', 'Name', 'IsGroup=''F'' and Kind<>5 and Kind<>6 and Kind<>7');
INSERT INTO WhereDefExt (QueryType, Extension) VALUES ('TbolInvAdj', 'iad');

-- Builds
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos) VALUES ('TbolBuild', 'Ref', 0, 'Build No', 'T', 1);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos) VALUES ('TbolBuild', 'Date_', 8, 'Date', 'T', 2);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos) VALUES ('TbolBuild', 'ItemId', 9, 'Item', 'T', 3);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos) VALUES ('TbolBuild', 'Description', 0, 'Description', 'T', 4);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos) VALUES ('TbolBuild', 'Qty', 5, 'Qty', 'T', 5);
INSERT INTO QueryDefLookup (QueryType, FieldName, LookupTable, LookupField, DisplayField, OrderStr, WhereStr) VALUES ('TbolBuild', 'ItemId', 'ItemAcct', 'Id', 'Name', 'Name', 'Kind=3');
INSERT INTO WhereDefExt (QueryType, Extension) VALUES ('TbolBuild', 'bld');

-- Rows of a price table. The price table object keeps this filter under its
-- own class name; its row query joins SalesPriceN S, SalesPriceGroup G and
-- ItemAcct I, so the field names carry those aliases.
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos) VALUES ('TboSalesPrice', 'I.Name', 0, 'Item', 'T', 1);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos) VALUES ('TboSalesPrice', 'I.Category', 0, 'Item Category', 'T', 2);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos) VALUES ('TboSalesPrice', 'S.PriceGroupId', 9, 'Price Group', 'T', 3);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos) VALUES ('TboSalesPrice', 'S.MinQty', 5, 'Min Qty', 'T', 4);
INSERT INTO QueryDefField (QueryType, FieldName, FieldType, DisplayName, SelectableInWhere, Pos) VALUES ('TboSalesPrice', 'S.Price', 6, 'Price', 'T', 5);
INSERT INTO QueryDefLookup (QueryType, FieldName, LookupTable, LookupField, DisplayField, OrderStr, WhereStr) VALUES ('TboSalesPrice', 'S.PriceGroupId', 'SalesPriceGroup', 'Id', 'Name', 'Name', NULL);
INSERT INTO WhereDefExt (QueryType, Extension) VALUES ('TboSalesPrice', 'spt');
