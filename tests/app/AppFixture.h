#pragma once

#include "DataFileFixture.h"
#include "ScriptedPrompt.h"
#include "app/CommandTable.h"
#include "app/MainWindow.h"
#include "app/Program.h"
#include "core/PasswordHash.h"

#include <QAction>

#include <memory>

namespace apptest {

// A main window over the test's own copy of the prepared data file, with
// every class registered and scripted answers to its questions.
class MainWindowTest : public testsupport::DataFileTest {
protected:
    void SetUp() override {
        DataFileTest::SetUp();
        program_ = std::make_unique<TProgram>();
        main_ = std::make_unique<TfrmMain>();
        main_->ReopenOnFirstShow = false;
    }
    void TearDown() override {
        main_.reset();
        program_.reset();
        DataFileTest::TearDown();
    }

    void AddUser(int id, const QString& userId, const QString& password, bool super) {
        execSql("insert into User_ (Id, Version, UserId, Name, Password_, IsSuper, IsActive) "
                "values (:Id, 1, :UserId, :UserId, :Password_, :IsSuper, 'T')",
                {{"Id", id},
                 {"UserId", userId},
                 {"Password_", PasswordHash::hash(password)},
                 {"IsSuper", super ? "T" : "F"}});
    }

    bool Enabled(const QString& item) const {
        QAction* a = main_->Command(item);
        EXPECT_NE(a, nullptr) << qPrintable(item);
        return a && a->isEnabled();
    }

    testsupport::ScriptedPrompt prompt_;
    std::unique_ptr<TProgram> program_;
    std::unique_ptr<TfrmMain> main_;
};

} // namespace apptest
