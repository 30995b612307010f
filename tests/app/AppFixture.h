#pragma once

#include "DataFileFixture.h"
#include "ScriptedPrompt.h"
#include "app/CommandTable.h"
#include "app/MainWindow.h"
#include "app/Program.h"
#include "core/PasswordHash.h"

#include <QAction>

#include <functional>
#include <memory>

namespace apptest {

// A main window over the test's own copy of the prepared data file, with
// every class registered and scripted answers to its questions.
class MainWindowTest : public testsupport::DataFileTest {
protected:
    // Opens every window the program registers, one at a time, hands it to
    // check, then closes it; a window that does not open is a failure.
    void forEachWindow(const std::function<void(TfrmMdiChild*)>& check) {
        TWindowContext& windows = program_->Windows;
        for (TWindowRepository* repository : {&windows.ListWindows, &windows.RecordWindows,
                                              &windows.SingleRecordWindows, &windows.OtherWindows})
            for (const QString& name : repository->Names()) {
                SCOPED_TRACE(name.toStdString());
                TfrmMdiChild* window = nullptr;
                try {
                    window = main_->OpenWindow(*repository, name);
                } catch (const std::exception& e) {
                    ADD_FAILURE() << e.what();
                }
                if (!window)
                    continue;
                check(window);
                main_->CloseAllChildren();
            }
    }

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
