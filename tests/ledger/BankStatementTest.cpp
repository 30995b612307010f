// Bank statement files as banks write them: each snippet is read to exactly
// these lines or refused with its file and line; nothing is ever misread.
#include "ledger/BankStatement.h"

#include "DataFileFixture.h"
#include "core/Exceptions.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using testsupport::messageOf;

// "account currency" then one "date amount description" a line.
QString show(const QList<TStatement>& statements) {
    // Builds the single text that every expected string is compared against. Each statement gets a
    // bracketed "account currency" header, then one line per statement line. A CSV statement
    // carries neither account nor currency, so it prints as "[ ]".
    QString out;
    for (const TStatement& s : statements) {
        out += QStringLiteral("[%1 %2]\n").arg(s.Account, s.Currency);
        for (const TStatementLine& l : s.Lines) {
            out += QStringLiteral("%1 %2 %3 %4")
                       .arg(l.LineNo)
                       .arg(l.Date.toString(Qt::ISODate), l.Amount.toString(2), l.Description);
            // The exact four-place value is appended only for sub-cent amounts, so the rounded and
            // exact values are both checked. For example, 0.005 prints as "0.01 (exact 0.0050)".
            if (l.SubCent())
                out += QStringLiteral(" (exact %1)").arg(l.Exact.toString(4));
            out += u'\n';
        }
    }
    return out;
}

// Selects which reader readOrRefusal calls for a case.
enum Kind { Ofx, Csv, Camt };

// One snippet and the single string that reading it must produce. The table in the first test is a
// list of these.
struct Case {
    const char* what;
    Kind kind;
    const char* mapping; // CSV only; nullptr: the default mapping
    // The file's raw bytes, handed to the reader as they are, so each reader's own handling of
    // encodings is what gets tested.
    QByteArray text;
    const char* expected; // the lines read, or the refusal
};

// Folds success and refusal into one string, so each case needs only one expected value. The
// lambda always throws: either the reader's refusal, or an Exception carrying show()'s text.
QString readOrRefusal(const Case& c) {
    return messageOf([&] {
        QList<TStatement> read;
        switch (c.kind) {
        case Ofx:
            read = ReadOfx(c.text, "bank.ofx");
            break;
        case Camt:
            read = ReadCamt053(c.text, "bank.xml");
            break;
        case Csv:
            // ReadStatementCsv returns one statement, wrapped in a list so all three kinds print
            // alike. A null mapping uses a default-constructed TStatementMapping.
            read = {ReadStatementCsv(
                c.text, c.mapping ? TStatementMapping::FromJson(c.mapping) : TStatementMapping(),
                "bank.csv")};
            break;
        }
        // Reached only when reading succeeded. The printed lines then leave through the same
        // exception path as a refusal would.
        throw Exception(show(read));
    });
}

// An OFX file up to its list of transactions (four lines), and a whole one.
const QByteArray kOfxHead = "<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><CURDEF>EUR\n"
                            "<BANKACCTFROM><ACCTID>DE44 5001 0517 5407 3249 31</BANKACCTFROM>\n"
                            "<BANKTRANLIST>\n";

QByteArray ofx(const QByteArray& transactions, const QByteArray& header = "OFXHEADER:100\n") {
    return header + kOfxHead + transactions +
           "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n";
}

// Writes one transaction over two lines, with the closing tag on the second. Consecutive trn calls
// therefore start two lines apart: 5, 7 and so on. DTPOSTED, TRNAMT and NAME are left unclosed.
QByteArray trn(const char* date, const char* amount, const char* name) {
    return QByteArray("<STMTTRN><TRNTYPE>OTHER<DTPOSTED>") + date + "<TRNAMT>" + amount + "<NAME>" +
           name + "\n</STMTTRN>\n";
}

// Each expected string is compared whole, so a changed refusal message fails just like a misread
// line. Traces from the cases below: "-30.000" prints -30.00, and "0.2400" prints 0.24. In OFX,
// "-12,5" is read as a decimal comma. "1,234.00" is refused, because an OFX amount may not contain
// thousands separators.
TEST(StatementFile, EverySnippetIsReadRightOrRefusedWithItsLine) {
    const Case cases[] = {
        // OFX amounts are plain decimals: never thousands separators.
        {"ofx three and four decimals", Ofx, nullptr,
         ofx(trn("20251208", "-30.000", "Fee") +
             trn("20251209120000.000[-5:EST]", "0.2400", "Interest")),
         "[DE44 5001 0517 5407 3249 31 EUR]\n5 2025-12-08 -30.00 Fee\n7 2025-12-09 0.24 "
         "Interest\n"},
        {"ofx decimal comma and a sub-cent amount", Ofx, nullptr,
         ofx(trn("20251208", "-12,5", "Card") + trn("20251209", "0.005", "Rounding")),
         "[DE44 5001 0517 5407 3249 31 EUR]\n5 2025-12-08 -12.50 Card\n"
         "7 2025-12-09 0.01 Rounding (exact 0.0050)\n"},
        {"ofx entities, a unicode minus and UTF-8", Ofx, nullptr,
         ofx(trn("20251208",
                 "\xE2\x88\x92"
                 "2.00",
                 "Smith &amp; Sons &#233;"),
             "OFXHEADER:100\nENCODING:UTF-8\nCHARSET:NONE\n"),
         "[DE44 5001 0517 5407 3249 31 EUR]\n7 2025-12-08 -2.00 Smith & Sons \xC3\xA9\n"},
        {"ofx in windows-1252", Ofx, nullptr,
         ofx(trn("20251208", "-4.50", "Caf\xE9 \x80"),
             "OFXHEADER:100\nENCODING:USASCII\nCHARSET:1252\n"),
         "[DE44 5001 0517 5407 3249 31 EUR]\n7 2025-12-08 -4.50 Caf\xC3\xA9 \xE2\x82\xAC\n"},
        {"ofx amount with a thousands separator", Ofx, nullptr,
         ofx(trn("20251208", "1,234.00", "X")), "bank.ofx line 5: \"1,234.00\" is no amount"},
        {"ofx cut off inside a transaction", Ofx, nullptr,
         kOfxHead + trn("20251208", "-1.00", "A") + "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>2025120",
         "bank.ofx line 6: a transaction (<STMTTRN>) is not closed: the file is cut off"},
        {"ofx cut off between transactions", Ofx, nullptr, kOfxHead + trn("20251208", "-1.00", "A"),
         "bank.ofx line 6: the file ends before </BANKTRANLIST> (opened on line 3): it is cut off"},
        {"ofx transaction never closed swallows the next", Ofx, nullptr,
         ofx("<STMTTRN><DTPOSTED>20251208<TRNAMT>-1.00<NAME>A\n" + trn("20251209", "-2.00", "B")),
         "bank.ofx line 5: a transaction (<STMTTRN>) is not closed"},
        {"ofx list of transactions never closed", Ofx, nullptr,
         kOfxHead + trn("20251208", "-1.00", "A") + "</STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n",
         "bank.ofx line 6: </STMTRS> comes before </BANKTRANLIST> (opened on line 3)"},
        {"ofx transaction without an amount", Ofx, nullptr,
         ofx("<STMTTRN><DTPOSTED>20251208<NAME>A\n</STMTTRN>\n"),
         "bank.ofx line 5: a transaction without an amount"},
        {"not ofx at all", Ofx, nullptr, "Date,Amount\n", "bank.ofx line 1: no OFX statement"},

        // CSV dates: one reading for the file.
        {"two-digit years around today", Csv, R"({"dateFormat": "dd.MM.yy"})",
         "Date,Text,Amount\n08.12.25,A,1.00\n31.12.99,B,2.00\n29.02.00,C,3.00\n",
         "[ ]\n2 2025-12-08 1.00 A\n3 1999-12-31 2.00 B\n4 2000-02-29 3.00 C\n"},
        {"month/day read alike for every line", Csv, nullptr,
         "Date,Text,Amount\n01/15/2024,A,1.00\n02/03/2024,B,2.00\n",
         "[ ]\n2 2024-01-15 1.00 A\n3 2024-02-03 2.00 B\n"},
        {"day/month read alike for every line", Csv, nullptr,
         "Date,Text,Amount\n02/03/2024,B,2.00\n15/01/2024,A,1.00\n",
         "[ ]\n2 2024-03-02 2.00 B\n3 2024-01-15 1.00 A\n"},
        {"both readings fit: refused", Csv, nullptr,
         "Date,Text,Amount\n01/01/2024,A,1.00\n02/03/2024,B,2.00\n",
         "bank.csv line 3: \"02/03/2024\" reads as 2024-03-02 and as 2024-02-03; give a "
         "\"dateFormat\" in the mapping"},
        {"no one reading fits", Csv, nullptr,
         "Date,Text,Amount\n13/01/2024,A,1.00\n01/13/2024,B,2.00\n",
         "bank.csv line 3: \"01/13/2024\" is not written as the dates above it; give a "
         "\"dateFormat\" in the mapping"},
        {"no date", Csv, nullptr, "Date,Text,Amount\n2024-01-01,A,1.00\nsoon,B,2.00\n",
         "bank.csv line 3: \"soon\" is no date"},

        // CSV amounts: one decimal separator for the file, any dash a minus.
        {"unicode minus and dashes", Csv, nullptr,
         "Date,Text,Amount\n2024-01-01,A,\xE2\x88\x92"
         "2.00\n2024-01-02,B,\xE2\x80\x93"
         "3.50\n",
         "[ ]\n2 2024-01-01 -2.00 A\n3 2024-01-02 -3.50 B\n"},
        {"decimal comma file reads 1.234 as thousands", Csv, R"({"separator": ";"})",
         "Date;Text;Amount\n2024-01-01;A;5,20\n2024-01-02;B;1.234\n",
         "[ ]\n2 2024-01-01 5.20 A\n3 2024-01-02 1234.00 B\n"},
        {"decimal point file refuses 1,5", Csv, R"({"separator": ";"})",
         "Date;Text;Amount\n2024-01-01;A;2.50\n2024-01-02;B;1,5\n",
         "bank.csv line 3: \"1,5\" has a decimal comma, line 2 a decimal point; give a "
         "\"decimal\" in the mapping"},
        {"decimal given in the mapping", Csv, R"({"separator": ";", "decimal": ","})",
         "Date;Text;Amount\n2024-01-01;A;1.234\n2024-01-02;B;0,2400\n",
         "[ ]\n2 2024-01-01 1234.00 A\n3 2024-01-02 0.24 B\n"},
        {"empty amount", Csv, nullptr, "Date,Text,Amount\n2024-01-01,A,\n",
         "bank.csv line 2: no amount"},
        {"empty debit and credit", Csv, R"({"debit": 2, "credit": 3})",
         "Date,Text,Out,In\n2024-01-01,A,,5.00\n2024-01-02,B,,\n",
         "bank.csv line 3: no amount: debit and credit are empty"},
        {"debit and credit", Csv, R"({"debit": 2, "credit": 3})",
         "Date,Text,Out,In\n2024-01-01,A,,5.00\n2024-01-02,B,7.25,\n",
         "[ ]\n2 2024-01-01 5.00 A\n3 2024-01-02 -7.25 B\n"},

        // CSV text.
        {"windows-1252 without a declaration", Csv, nullptr,
         "Date,Text,Amount\n2024-01-01,Caf\xE9,1.00\n", "[ ]\n2 2024-01-01 1.00 Caf\xC3\xA9\n"},
        {"UTF-8 with a byte order mark", Csv, nullptr,
         "\xEF\xBB\xBF"
         "Date,Text,Amount\n2024-01-01,Caf\xC3\xA9,1.00\n",
         "[ ]\n2 2024-01-01 1.00 Caf\xC3\xA9\n"},
        {"encoding in the mapping", Csv, R"({"encoding": "ISO-8859-15"})",
         "Date,Text,Amount\n2024-01-01,\xA4 cash,1.00\n",
         "[ ]\n2 2024-01-01 1.00 \xE2\x82\xAC cash\n"},
        {"declared UTF-8 that is not", Csv, R"({"encoding": "UTF-8"})",
         "Date,Text,Amount\n2024-01-01,Caf\xE9,1.00\n",
         "bank.csv line 2: bytes that are not UTF-8"},

        // CAMT.053: entries of two statements, remittance text, sign by indicator.
        {"camt.053 with a second statement", Camt, nullptr,
         R"(<?xml version="1.0" encoding="UTF-8"?>
<Document xmlns="urn:iso:std:iso:20022:tech:xsd:camt.053.001.02"><BkToCstmrStmt>
<Stmt><Id>1</Id><Acct><Id><IBAN>CH9300762011623852957</IBAN></Id><Ccy>CHF</Ccy></Acct>
<Bal><Amt Ccy="CHF">1000.00</Amt></Bal>
<Ntry><Amt Ccy="CHF">250.00</Amt><CdtDbtInd>CRDT</CdtDbtInd><BookgDt><Dt>2025-12-01</Dt></BookgDt>
<NtryDtls><TxDtls><RmtInf><Ustrd>Invoice 17</Ustrd></RmtInf></TxDtls></NtryDtls></Ntry>
<Ntry><Amt Ccy="CHF">12.5</Amt><CdtDbtInd>DBIT</CdtDbtInd><ValDt><Dt>2025-12-02</Dt></ValDt>
<AddtlNtryInf>Fees &amp; charges</AddtlNtryInf></Ntry>
</Stmt>
<Stmt><Acct><Id><Othr><Id>0042</Id></Othr></Id></Acct>
<Ntry><Amt Ccy="EUR">3.00</Amt><CdtDbtInd>DBIT</CdtDbtInd><BookgDt><DtTm>2025-12-03T10:00:00</DtTm></BookgDt></Ntry>
</Stmt></BkToCstmrStmt></Document>
)",
         "[CH9300762011623852957 CHF]\n5 2025-12-01 250.00 Invoice 17\n"
         "7 2025-12-02 -12.50 Fees & charges\n[0042 EUR]\n11 2025-12-03 -3.00 \n"},
        {"camt.053 cut off", Camt, nullptr,
         "<?xml version=\"1.0\"?>\n<Document><BkToCstmrStmt>\n<Stmt><Ntry><Amt>1.00</Amt>\n",
         "bank.xml line 4: Premature end of document."},
        {"camt.053 entry without indicator", Camt, nullptr,
         "<Document><BkToCstmrStmt><Stmt>\n<Ntry><Amt>1.00</Amt><BookgDt><Dt>2025-12-01</Dt>"
         "</BookgDt></Ntry></Stmt></BkToCstmrStmt></Document>",
         "bank.xml line 2: an entry without its credit or debit (CdtDbtInd)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readOrRefusal(c), QString::fromUtf8(c.expected)) << c.what;
}

// A bank that writes its account, balance and period above the heading,
// names its columns, and marks money out and in by an indicator column.
TEST(StatementFile, MappingByHeadingWithPreambleAndIndicator) {
    const QByteArray text = "Account;DE44500105175407324931\n"
                            "Balance;1.234,56 EUR\n"
                            "Period;01.12.2025 - 31.12.2025\n"
                            "\n"
                            "Booking date;Value date;Payee;Purpose;Amount;D/C\n"
                            "01.12.2025;02.12.2025;Acme;Invoice 17;1.250,00;C\n"
                            "03.12.2025;03.12.2025;Bank;Fees;12,50;D\n";
    // Columns are found by heading text. The mapping's "purpose" matches the heading "Purpose",
    // and the heading row is found below the preamble without skipLines. The description joins
    // Payee and Purpose with a space, giving "Acme Invoice 17".
    const TStatementMapping byHeading = TStatementMapping::FromJson(
        R"({"date": "Booking date", "description": ["Payee", "purpose"], "amount": "Amount",
            "debitCredit": {"column": "D/C", "debit": "D", "credit": "C"}, "separator": ";"})");
    // With no account or currency in the CSV, the header prints as "[ ]".
    const QString expected =
        "[ ]\n6 2025-12-01 1250.00 Acme Invoice 17\n7 2025-12-03 -12.50 Bank Fees\n";
    EXPECT_EQ(show({ReadStatementCsv(text, byHeading, "bank.csv")}), expected);

    // The same by numbers below skipped lines.
    const TStatementMapping byNumber = TStatementMapping::FromJson(
        R"({"date": 0, "description": [2, 3], "amount": 4, "skipLines": 4,
            "debitCredit": {"column": 5, "debit": "D", "credit": "C"}, "separator": ";"})");
    // Columns are zero-based here: 0 is Booking date, 2 and 3 are Payee and Purpose, 4 is Amount,
    // 5 is D/C. skipLines 4 passes the three preamble lines and the blank line. The output,
    // including line numbers 6 and 7, must equal the by-heading reading.
    EXPECT_EQ(show({ReadStatementCsv(text, byNumber, "bank.csv")}), expected);
    // Round trip through the settings.
    EXPECT_EQ(
        show({ReadStatementCsv(text, TStatementMapping::FromJson(byNumber.ToJson()), "bank.csv")}),
        expected);

    // An indicator neither value, a heading the file lacks.
    QByteArray other = text;
    other.replace("12,50;D", "12,50;X");
    EXPECT_EQ(messageOf([&] { ReadStatementCsv(other, byHeading, "bank.csv"); }),
              "bank.csv line 7: \"X\" is neither \"D\" nor \"C\"");
    EXPECT_EQ(messageOf([&] {
                  ReadStatementCsv(
                      text, TStatementMapping::FromJson(R"({"date": "Datum", "separator": ";"})"),
                      "bank.csv");
              }),
              "bank.csv line 1: no heading with \"Datum\" found");
}

// FromJson checks each key on its own and refuses with a message naming the key. For an unknown
// key, the message lists all twelve accepted keys in alphabetical order. A debit column needs a
// credit column. An amount column cannot be combined with debit and credit. debitCredit needs a
// column, both values and an amount column.
TEST(StatementFile, MappingsAreCheckedKeyByKey) {
    const struct {
        const char* json;
        const char* refusal;
    } cases[] = {
        {R"({"dateFromat": "dd.MM.yyyy"})",
         "The mapping's key \"dateFromat\" is unknown; the keys are: amount, credit, date, "
         "dateFormat, debit, debitCredit, decimal, description, encoding, header, separator, "
         "skipLines"},
        {R"({"date": true})", "The mapping's \"date\" is no column number or heading"},
        {R"({"debit": 2})", "The mapping's \"credit\" is missing: money out and money in take a "
                            "column each"},
        {R"({"debit": 2, "credit": 3, "amount": 4})",
         "The mapping's \"amount\" goes with neither \"debit\" nor \"credit\""},
        {R"({"debitCredit": {"column": 3, "debit": "D"}})",
         "The mapping's \"debitCredit\" must be {\"column\": ..., \"debit\": \"...\", \"credit\": "
         "\"...\"} with an \"amount\" column"},
        {R"({"decimal": "'"})", "The mapping's \"decimal\" must be \".\" or \",\""},
        {R"({"skipLines": -1})", "The mapping's \"skipLines\" must be a number of lines"},
        {R"({"encoding": "klingon"})", "The mapping: the encoding \"klingon\" is unknown"},
        {"[1]", "The mapping is no JSON object"},
    };
    // c.json labels the failing mapping.
    for (const auto& c : cases)
        EXPECT_EQ(messageOf([&] { TStatementMapping::FromJson(c.json); }), c.refusal) << c.json;
    // A mapping the dialog saved (-1: no such column) still reads.
    const TStatementMapping old = TStatementMapping::FromJson(
        R"({"date": 0, "description": 1, "amount": 2, "debit": -1, "credit": -1, "header": true,
            "separator": ",", "dateFormat": ""})");
    // With -1 meaning "no such column", the debit and credit entries are treated as not given
    // instead of being refused. The amount keeps its index 2.
    EXPECT_EQ(old.Amount.Index, 2);
    EXPECT_FALSE(old.Debit.Given());
}

TEST(StatementFile, OneAccountIsPickedAndAnEmptyStatementRefused) {
    const QByteArray two =
        "<OFX>\n<BANKMSGSRSV1>\n<STMTTRNRS><STMTRS><CURDEF>USD<BANKACCTFROM><ACCTID>111</"
        "BANKACCTFROM>\n"
        "<BANKTRANLIST>\n" +
        trn("20251201", "5.00", "A") +
        "</BANKTRANLIST></STMTRS></STMTTRNRS>\n"
        "<STMTTRNRS><STMTRS><CURDEF>USD<BANKACCTFROM><ACCTID>222</BANKACCTFROM>\n"
        "<BANKTRANLIST></BANKTRANLIST></STMTRS></STMTTRNRS>\n</BANKMSGSRSV1>\n</OFX>\n";
    const QList<TStatement> read = ReadOfx(two, "two.ofx");
    EXPECT_EQ(messageOf([&] { PickStatement(read, {}); }),
              "two.ofx line 8: the file holds the statements of several accounts: 111 (line 3), "
              "222 (line 8); choose one");
    // Choosing account 111 returns its statement, with its single transaction.
    EXPECT_EQ(PickStatement(read, "111").Lines.size(), 1);
    EXPECT_EQ(messageOf([&] { PickStatement(read, "222"); }),
              "two.ofx line 8: the statement holds no transactions");
    // For an account the file lacks, the refusal has no line number.
    EXPECT_EQ(messageOf([&] { PickStatement(read, "333"); }),
              "two.ofx holds no statement of account 333");

    // These readers take paths, so files are written to a temporary directory. Refusals start with
    // the base name, such as "empty.csv", not the full path.
    QTemporaryDir dir;
    // Returns the full path. The file is closed when f is destroyed at the end of the lambda, so
    // its bytes are written before any reader opens it.
    const auto write = [&](const char* name, const QByteArray& text) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return f.fileName();
    };
    EXPECT_EQ(messageOf([&] { ReadStatementFile(write("empty.csv", " \n"), {}); }),
              "empty.csv line 1: the file is empty");
    // A heading with no rows is refused as a statement without transactions. ReadBankStatement
    // returns the lines themselves, as the .first() calls below use them.
    EXPECT_EQ(messageOf([&] { ReadBankStatement(write("heading.csv", "Date,Text,Amount\n"), {}); }),
              "heading.csv line 1: the statement holds no transactions");
    // The kind goes by the content too: an OFX saved as .txt, a CAMT.053
    // as .dat; a CSV that mentions camt.053 stays a CSV.
    EXPECT_EQ(ReadStatementFile(write("dl.txt", two), {}).size(), 2);
    // Recognised as CAMT.053 by its content despite the .dat name. DBIT 1.00 must equal raw
    // -10000, which puts four decimal places in Money's raw value.
    EXPECT_EQ(ReadBankStatement(write("dl.dat", "<?xml version=\"1.0\"?><Document><BkToCstmrStmt>"
                                                "<Stmt><Ntry><Amt>1.00</Amt><CdtDbtInd>DBIT"
                                                "</CdtDbtInd><BookgDt><Dt>2025-12-01</Dt></BookgDt>"
                                                "</Ntry></Stmt></BkToCstmrStmt></Document>"),
                                {})
                  .first()
                  .Amount,
              Money::fromRaw(-10000));
    // The text "camt.053" inside a CSV row does not make the file a CAMT.053 file.
    EXPECT_EQ(ReadBankStatement(
                  write("fees.txt", "Date,Text,Amount\n2025-12-01,camt.053 fee,-1.00\n"), {})
                  .first()
                  .Description,
              "camt.053 fee");
}

// A null decimal lets ParseStatementAmount infer the separator; a given one forces it. Traces:
// "1,234" with no decimal reads as thousands (1234.0000), but with ',' forced it reads as 1.2340.
// "0.12345" rounds to four places, 0.1235. Parentheses and a trailing minus both mean negative.
// "1.234.567" groups thousands, while "1.2.3" and "12,34,5" do not group by three digits and are
// refused.
TEST(StatementAmount, BanksWriteAmountsManyWays) {
    struct Case {
        const char* text;
        char decimal;
        // A null amount means the text must be refused.
        const char* amount; // nullptr: refused
    } cases[] = {
        {"1,234.56", 0, "1234.5600"},
        {"1.234,56", 0, "1234.5600"},
        {"-12.5", 0, "-12.5000"},
        {"(12.50)", 0, "-12.5000"},
        {"12.50-", 0, "-12.5000"},
        {"€ 1 234,56", 0, "1234.5600"},
        {"100", 0, "100.0000"},
        {"+3,5", 0, "3.5000"},
        {"1,234", 0, "1234.0000"},
        {"1'234.50", 0, "1234.5000"},
        {"\xE2\x88\x92"
         "2.00",
         0, "-2.0000"},
        {"EUR -7,10", 0, "-7.1000"},
        {"0.2400", 0, "0.2400"},
        {"1.234.567", 0, "1234567.0000"},
        {"0.12345", 0, "0.1235"},
        {"1,234", ',', "1.2340"},
        {"1,5", '.', nullptr},
        {"12,34,5", 0, nullptr},
        {"1.2.3", 0, nullptr},
        {"--5", 0, nullptr},
        {"12-34", 0, nullptr},
        {"(5", 0, nullptr},
        {"abc", 0, nullptr},
        {"", 0, nullptr},
    };
    for (const Case& c : cases) {
        Money m;
        const bool ok = ParseStatementAmount(QString::fromUtf8(c.text), &m,
                                             c.decimal ? QChar(c.decimal) : QChar());
        // Checks acceptance or refusal first. The value is then compared only when the parse
        // succeeded and a value was expected.
        EXPECT_EQ(ok, c.amount != nullptr) << c.text;
        if (ok && c.amount) {
            // Compared at four places, so values finer than a cent, such as 0.2400, are checked
            // exactly.
            EXPECT_EQ(m.toString(4), QString(c.amount)) << c.text;
        }
    }
}

} // namespace
