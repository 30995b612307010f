-- Business-object framework: filter definitions of the lists (fields offered in the
-- Filter dialog, their lookups) and the file extension of each list's saved filters.
-- Each subsystem inserts the rows of its own lists.

-- Fields a list can be filtered by. FieldType: 0 string, 1 small integer, 2 integer,
-- 3 word, 4 boolean 'T'/'F', 5 float, 6 currency, 7 decimal, 8 date, 9 lookup key.
CREATE TABLE QueryDefField (
  QueryType VARCHAR(50) NOT NULL,
  FieldName VARCHAR(50) NOT NULL,
  FieldType SMALLINT NOT NULL,
  DisplayName VARCHAR(50),
  SelectableInWhere CHAR(1) DEFAULT 'T' NOT NULL,
  Pos SMALLINT,
  CONSTRAINT PK_QueryDefField PRIMARY KEY (QueryType, FieldName)
);

-- The pick list of a lookup-key field (FieldType 9).
CREATE TABLE QueryDefLookup (
  QueryType VARCHAR(50) NOT NULL,
  FieldName VARCHAR(50) NOT NULL,
  LookupTable VARCHAR(50) NOT NULL,
  LookupField VARCHAR(50) NOT NULL,
  DisplayField VARCHAR(50) NOT NULL,
  OrderStr VARCHAR(100),
  WhereStr VARCHAR(255),
  CONSTRAINT PK_QueryDefLookup PRIMARY KEY (QueryType, FieldName)
);

-- File extension of the saved filters of each query type.
CREATE TABLE WhereDefExt (
  QueryType VARCHAR(50) NOT NULL,
  Extension VARCHAR(10) NOT NULL,
  CONSTRAINT PK_WhereDefExt PRIMARY KEY (QueryType),
  CONSTRAINT UQ_WhereDefExt_Extension UNIQUE (Extension)
);
