/*
 * Tests two helpers: db::parseNamedParams turns each :Name marker into ? and lists the names in
 * marker order, repeats included, and db::sameName compares names without regard to letter case.
 * Markers inside single-quoted strings (even with a doubled '' inside), double-quoted identifiers,
 * line comments and block comments are left as written and not listed.
 */
#include "core/db/NamedParams.h"
#include "core/db/Names.h"

#include <gtest/gtest.h>

namespace {

// One parse case: the SQL given, the SQL expected back, and the names expected in the order their
// markers appear.
struct Case {
    const char* sql;
    const char* rewritten;
    QStringList names;
};

TEST(NamedParams, RewritesMarkersAndLeavesQuotedTextAlone) {
    const Case cases[] = {
        {"update T set A = :A where Id = :OLD_Id and Version = :OLD_Version",
         "update T set A = ? where Id = ? and Version = ?",
         {"A", "OLD_Id", "OLD_Version"}},
        {"select * from T where A = :X or B = :X", "select * from T where A = ? or B = ?", {"X", "X"}},
        {"select ':Not' || \"Q:uoted\" from T where A = 'it''s :no' and B=:Yes",
         "select ':Not' || \"Q:uoted\" from T where A = 'it''s :no' and B=?",
         {"Yes"}},
        {"select 1 -- :comment\nfrom T /* :also */ where A = :A",
         "select 1 -- :comment\nfrom T /* :also */ where A = ?",
         {"A"}},
        {"select cast(A as time) from T where B = :B_1", "select cast(A as time) from T where B = ?",
         {"B_1"}},
    };
    // The raw SQL is streamed with each failure, so the failing case can be told apart from the
    // others.
    for (const Case& c : cases) {
        const auto parsed = db::parseNamedParams(QString::fromUtf8(c.sql));
        EXPECT_EQ(parsed.sql, QString::fromUtf8(c.rewritten)) << c.sql;
        EXPECT_EQ(parsed.names, c.names) << c.sql;
    }
}

// Case is folded only for letters. The pairs '_'/DEL and '@'/'`' differ by the same 0x20 bit as
// upper and lower ASCII letters, yet must not match. Beyond ASCII the general folding applies one
// character for one, so ß never matches SS, and accents still count.
TEST(NamedParams, NamesAreTheSameWhateverTheCaseOfTheirLetters) {
    const struct {
        const char16_t* a;
        const char16_t* b;
        bool same;
    } cases[] = {
        {u"AmountPaid", u"AMOUNTPAID", true},
        {u"LineNo_", u"lineno_", true},
        {u"Kind", u"NAME", false}, // the same length
        {u"Id", u"Ids", false},
        {u"A_1", u"A\x7f1", false}, // '_' and DEL differ by the case bit, and are no letters
        {u"X@", u"x`", false},      // nor are '@' and '`'
        {u"Straße", u"STRASSE", false},
        {u"Größe", u"GRÖßE", true}, // beyond ASCII: the general folding
        {u"Émis", u"ÉMIS", true},
        {u"Émis", u"Èmis", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(db::sameName(QStringView(c.a), QStringView(c.b)), c.same)
            << QString::fromUtf16(c.a).toStdString() << " / "
            << QString::fromUtf16(c.b).toStdString();
}

} // namespace
