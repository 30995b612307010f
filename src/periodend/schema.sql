-- Period-end maintenance: the freeze and protection dates (one row) and the monthly
-- stock summaries written by the freeze.

-- The single row (Id 1) of freeze and protection dates. Each document column holds the
-- protection category of that document kind: 1 = A, 2 = B, 3 = C; anything else = none.
CREATE TABLE Protect (
  Id INTEGER NOT NULL,
  Version INTEGER NOT NULL,
  FreezeDate TIMESTAMP,
  ProtectionA TIMESTAMP,
  ProtectionB TIMESTAMP,
  ProtectionC TIMESTAMP,
  GJ SMALLINT,
  SalesInv SMALLINT,
  PurcInv SMALLINT,
  CashReceipt SMALLINT,
  CashDisburse SMALLINT,
  CashSales SMALLINT,
  CashPurc SMALLINT,
  CreditMemo SMALLINT,
  DebitMemo SMALLINT,
  SalesOrder SMALLINT,
  PurcOrder SMALLINT,
  InvAdj SMALLINT,
  Build SMALLINT,
  Quote SMALLINT,
  DeliveryOrder SMALLINT,
  GRN SMALLINT,
  CONSTRAINT PK_Protect PRIMARY KEY (Id)
);

INSERT INTO Protect (Id, Version) VALUES (1, 1);

-- Stock movements summed per movement kind, item and frozen calendar month.
CREATE TABLE ItemTransLineSum (
  Kind SMALLINT NOT NULL,
  ItemId INTEGER NOT NULL,
  FromDate TIMESTAMP NOT NULL,
  ToDate TIMESTAMP NOT NULL,
  Qty DOUBLE PRECISION,
  COG NUMERIC(18,4),
  CONSTRAINT PK_ItemTransLineSum PRIMARY KEY (Kind, ItemId, FromDate)
);

CREATE INDEX ItemTransLineSum_ItemId ON ItemTransLineSum (ItemId);
CREATE INDEX ItemTransLineSum_ToDate ON ItemTransLineSum (ToDate);
