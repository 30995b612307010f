#pragma once

#include "QtPrinters.h"
#include "core/dmApp.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

// The prepared data file built with the program (bin/template.gdb).
QString templateDataFile();
// The folder of the programs and New.gbk.
QString binDir();
// Copies the prepared data file into dir under the given name; returns its path.
QString copyTemplate(const QString& dir, const QString& name = QStringLiteral("test.gdb"));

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
