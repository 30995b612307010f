#pragma once

#include "QtPrinters.h"
#include "core/dmApp.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace testsupport {

// The prepared data file built with the program (bin/template.gdb).
QString templateDataFile();
// The folder of the programs and New.gbk.
QString binDir();
// Copies the prepared data file into dir under the given name; returns its path.
QString copyTemplate(const QString& dir, const QString& name = QStringLiteral("test.gdb"));

// The message of the Exception that f raises, or "(no error)".
QString messageOf(const std::function<void()>& f);
// Every row of a query on dmApp, one line each, its values joined by '|'
// (money with four decimals).
QString dumpRows(const QString& sql);

// A test on its own copy of the prepared data file, opened through dmApp.
class DataFileTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs SQL in its own committed transaction (fixture data).
    void execSql(const QString& sql, const QVariantMap& params = {});
    // The first column of the first row of a query, read outside any save.
    QVariant scalar(const QString& sql, const QVariantMap& params = {});

    QTemporaryDir dir_;
    QString file_;
    std::unique_ptr<TdmApp> app_;
};

} // namespace testsupport
