-- Administration records: the company record, the preferences (default
-- accounts, terms, credit limits, tax items and policies), payment methods and
-- employees, with the single company and preference rows and the built-in
-- payment methods.

-- The data file holds exactly one company row, Id 1.
CREATE TABLE Company (
  Id INTEGER NOT NULL,
  Version INTEGER NOT NULL,
  Name VARCHAR(50),
  Address VARCHAR(150),
  ShipToAddress VARCHAR(150),
  TaxRegistrationNo VARCHAR(30),
  CONSTRAINT PK_Company PRIMARY KEY (Id)
);

INSERT INTO Company (Id, Version, Name, Address, ShipToAddress, TaxRegistrationNo) VALUES (1, 1, 'New Company', NULL, NULL, NULL);

-- The data file holds exactly one preference row, Id 1.
CREATE TABLE Preference (
  Id INTEGER NOT NULL,
  Version INTEGER NOT NULL,
  RetainedEarningsAcctId INTEGER,
  AllowNegativeQty CHAR(1),
  SalesPriceId INTEGER,
  PaymentMethodId INTEGER,
  SalesDiscountAcctId INTEGER,
  PurcDiscountAcctId INTEGER,
  UseAuditTrail CHAR(1) NOT NULL,
  ItemSalesAcctId INTEGER,
  ItemSalesReturnAcctId INTEGER,
  ItemPurcAcctId INTEGER,
  ItemControlAcctId INTEGER,
  ItemCogsAcctId INTEGER,
  ItemCostMethodKind SMALLINT,
  CustControlAcctId INTEGER,
  CustTermsId INTEGER,
  CustCreditLimit NUMERIC(18,4) NOT NULL,
  CustTaxItemId INTEGER,
  CustTaxAfterDisc CHAR(1) NOT NULL,
  VendControlAcctId INTEGER,
  VendTermsId INTEGER,
  VendCreditLimit NUMERIC(18,4) NOT NULL,
  VendTaxItemId INTEGER,
  VendTaxAfterDisc CHAR(1) NOT NULL,
  CONSTRAINT PK_Preference PRIMARY KEY (Id)
);

-- Defaults of a new company file: the built-in chart of accounts (retained
-- earnings 17, discounts 21 and 25, item sales 19, sales returns 20,
-- purchases 23, inventory 14, cost of goods sold 22, receivables 13,
-- payables 15), price table 1, payment method 1 (Cash), terms 2 (Net 30),
-- average cost.
INSERT INTO Preference (Id, Version, RetainedEarningsAcctId, AllowNegativeQty, SalesPriceId, PaymentMethodId,
  SalesDiscountAcctId, PurcDiscountAcctId, UseAuditTrail,
  ItemSalesAcctId, ItemSalesReturnAcctId, ItemPurcAcctId, ItemControlAcctId, ItemCogsAcctId, ItemCostMethodKind,
  CustControlAcctId, CustTermsId, CustCreditLimit, CustTaxItemId, CustTaxAfterDisc,
  VendControlAcctId, VendTermsId, VendCreditLimit, VendTaxItemId, VendTaxAfterDisc)
VALUES (1, 1, 17, 'F', 1, 1,
  21, 25, 'T',
  19, 20, 23, 14, 22, 0,
  13, 2, 0, NULL, 'F',
  15, 2, 0, NULL, 'F');

CREATE TABLE PaymentMethod (
  Id INTEGER NOT NULL,
  Version INTEGER NOT NULL,
  Name VARCHAR(30) NOT NULL,
  Description VARCHAR(100),
  AcctId INTEGER,
  CONSTRAINT PK_PaymentMethod PRIMARY KEY (Id)
);

CREATE INDEX PaymentMethod_Name ON PaymentMethod (Name);

-- Cash posts to Cash on Hand (11), cheques to the Bank Account (12).
INSERT INTO PaymentMethod (Id, Version, Name, Description, AcctId) VALUES (1, 1, 'Cash', NULL, 11);
INSERT INTO PaymentMethod (Id, Version, Name, Description, AcctId) VALUES (2, 1, 'Cheque', NULL, 12);

-- Employees are the sales representatives of customers and sales documents;
-- documents show them by Initial.
CREATE TABLE Employee (
  Id INTEGER NOT NULL,
  Version INTEGER NOT NULL,
  Name VARCHAR(50) NOT NULL,
  Initial VARCHAR(10) NOT NULL,
  Phone VARCHAR(30),
  IsActive CHAR(1) DEFAULT 'T' NOT NULL,
  CONSTRAINT PK_Employee PRIMARY KEY (Id)
);

CREATE INDEX Employee_Initial ON Employee (Initial);
CREATE INDEX Employee_Name ON Employee (Name);

-- Id counters. User payment methods start above the built-in ones.
INSERT INTO LastId (Name, LastId) VALUES ('PaymentMethod', 100);
INSERT INTO LastId (Name, LastId) VALUES ('Employee', 0);
