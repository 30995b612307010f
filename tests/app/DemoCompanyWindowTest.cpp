// The demo company in the windows: a new user who opens it finds every
// list filled.
#include "AppFixture.h"
#include "core/Settings.h"
#include "core/db/Database.h"
#include "demo/DemoCompany.h"
#include "framework/BusinessObjectList.h"
#include "framework/DocumentFamily.h"
#include "framework/windows/BOLWindow.h"
#include "framework/windows/WindowRepository.h"

#include <QSet>

namespace apptest {
namespace {

using DemoCompanyWindows = MainWindowTest;

// Every list window the menus open and every document family's list (so a
// family added later is covered without a change here) shows rows of the
// demo company's year.
TEST_F(DemoCompanyWindows, EveryListWindowOpensWithRows) {
    // Its thousands of commits need not wait for the disk, as with the
    // command line's demo.
    app_->CloseDataFile();
    db::Database::setForcedWrites(file_, Settings::databaseUser(), Settings::databasePassword(),
                                  false);
    app_->OpenDataFile(file_);
    TDemoOptions options;
    options.year = 2025;
    WriteDemoCompany(options, {});
    AddUser(501, "boss", "pw", true);
    dmApp->Login("boss", "pw");
    main_->EnableCommandsByRights();

    QStringList names;
    for (const TCommandDef& d : CommandTable())
        if (d.Target == TCommandTarget::ListWindow && !names.contains(d.TargetName))
            names << d.TargetName;
    for (const TDocumentFamily& family : DocumentFamilies::All())
        if (family.makeList && !names.contains(family.name))
            names << family.name;
    // The master records are reached through the menus; make sure they are
    // in the table this test reads.
    for (const char* master : {"CustAcct", "VendAcct", "ItemAcct", "GLAcct"})
        EXPECT_TRUE(names.contains(master)) << master;

    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        TfrmMdiChild* window = nullptr;
        try {
            window = main_->OpenWindow(program_->Windows.ListWindows, name);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
        auto* list = qobject_cast<TfrmBOL*>(window);
        if (list && list->List) {
            EXPECT_GT(list->List->Query.RecordCount(), 0);
            EXPECT_GT(list->GridModel->rowCount(), 0);
        } else {
            ADD_FAILURE() << "no list window";
        }
        main_->CloseAllChildren();
    }
    EXPECT_TRUE(prompt_.errors.isEmpty()) << qPrintable(prompt_.errors.join('\n'));
}

} // namespace
} // namespace apptest
