// The item windows driven as a user would: items of each stocked kind typed
// and saved, an assembly's parts in the bill-of-materials grid, what the
// type shows and hides, and the list after a save.
#include "DataFileFixture.h"
#include "KeyInput.h"
#include "ScriptedPrompt.h"
#include "WindowFixture.h"

#include "framework/BusinessObject.h"
#include "framework/BusinessObjectList.h"
#include "framework/windows/DBGrid.h"
#include "framework/windows/DataControls.h"
#include "inventory/ItemKinds.h"
#include "inventory/Registration.h"
#include "inventory/SalesPriceBO.h"
#include "inventory/windows/ItemAcctWindow.h"
#include "inventory/windows/Registration.h"
#include "inventory/windows/StockDocWindows.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

// Fixture for the item windows over a data file. It registers the inventory business objects and
// windows, and it keeps the item list that newItem opens so later checks can read that list's grid
// and search it.
class ItemWindows : public WindowTest<testsupport::DataFileTest> {
protected:
    // Called by the base fixture to fill its registries. The business objects go into the context
    // and the windows into the window registry that open() and RecordWindows.Find look up by name.
    void Register(TdmContext& context, TWindowContext& windows) override {
        RegisterInventory(context);
        RegisterInventoryWindows(windows);
    }

    // Opens the item list, starts a new item from it and returns the record window registered as
    // "ItemAcct". qobject_cast gives null if no such window was opened, which the tests assert.
    // list_ keeps the list for the checks made after a save.
    TfrmItemAcct* newItem() {
        list_ = open<TfrmItemAcctList>(windows_->ListWindows, "ItemAcct");
        list_->NewClick();
        return qobject_cast<TfrmItemAcct*>(windows_->RecordWindows.Find("ItemAcct"));
    }
    // Shorthand for chooseKey, used with item kinds and other lookup keys.
    static void choose(TLookupComboBox* box, const QVariant& key) { chooseKey(box, key); }
    // Types into an edit and leaves it with Tab.
    static void type(QLineEdit* edit, const QString& text) {
        // Focus comes first so that the keys reach this edit. selectAll makes the typed text
        // replace whatever is already there. The closing Tab moves focus on, as a user leaving the
        // field would.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    // Writes one cell of the bill-of-materials grid through that cell's own delegate, the path an
    // in-place editor takes: create the editor, load it from the model, set the value according to
    // the editor's class, and write it back. An editor of any other class is written back with the
    // value it was loaded with.
    static void typeInto(TfrmItemAcct* w, int row, int column, const QVariant& value) {
        QAbstractItemModel* m = w->grdPartModel;
        const QModelIndex at = m->index(row, column);
        QAbstractItemDelegate* delegate = w->grdPart->itemDelegateForIndex(at);
        QWidget* editor = delegate->createEditor(w->grdPart->viewport(), {}, at);
        delegate->setEditorData(editor, at);
        if (auto* edit = qobject_cast<QLineEdit*>(editor))
            edit->setText(value.toString());
        else if (auto* box = qobject_cast<TLookupComboBox*>(editor))
            box->SelectKey(value);
        else if (auto* spin = qobject_cast<QDoubleSpinBox*>(editor))
            spin->setValue(value.toDouble());
        delegate->setModelData(editor, m, at);
        // The editor was created without the view showing it, so the view never owns it and it is
        // deleted here.
        delete editor;
    }
    // Display text of a cell as the grid formats it. For example, a cost stored from "2.50" reads
    // "2.50" and a quantity on hand of zero reads "0.00".
    static QString text(QAbstractItemModel* m, int row, int column) {
        return m->data(m->index(row, column), Qt::DisplayRole).toString();
    }
    // Reads one saved item's stored fields back from the data file and joins them with '|' in the
    // fixed order of the list below. A field with no value shows as nothing between two
    // separators, as PurcAcctId does for an inventory product ("…||0|T").
    QString row(int id) {
        const db::Row r = db::selectRows(dmApp->Db(), dmApp->Tr(),
                                         "select Kind, Name, Taxable, SalesPrice, CostPrice, "
                                         "ControlAccountId, CogsAcctId, CostMethodKind, "
                                         "PurcAcctId, QtyOnHand, IsActive from ItemAcct "
                                         "where Id = :Id",
                                         {{"Id", id}})
                              .value(0);
        QStringList out;
        for (const char* k :
             {"Kind", "Name", "Taxable", "SalesPrice", "CostPrice", "ControlAccountId",
              "CogsAcctId", "CostMethodKind", "PurcAcctId", "QtyOnHand", "IsActive"})
            out << r.value(QString::fromLatin1(k)).toString();
        return out.join('|');
    }
    // Saves through the button a user would click and fails the test on any error the scripted
    // prompt collected. It returns the Id the business object holds after the save, which the
    // row() checks then read back.
    int save(TfrmItemAcct* w) {
        QTest::mouseClick(w->bbSave, Qt::LeftButton);
        EXPECT_TRUE(prompt_.errors.isEmpty()) << prompt_.errors.join('\n').toStdString();
        return w->BusinessObject->Table.FieldByName("Id").asInteger();
    }

    // Set by newItem and null until a test opens the list.
    TfrmItemAcctList* list_ = nullptr;
};

TEST_F(ItemWindows, AnInventoryItemAndAnAssemblyOfTwoPartsAreTypedAndSaved) {
    TfrmItemAcct* w = newItem();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Item");
    EXPECT_EQ(w->pcItem->currentWidget(), w->tsItem);

    // Two inventory products.
    auto product = [&](const char* name, const char* cost) {
        // Each product is typed in the order a user would follow: the name, then the stocked kind,
        // which decides the fields shown, then a two-line description, a sales price of 4.5 and
        // the product's own cost. The same window is then saved and reused for the next product.
        type(w->edName, name);
        choose(w->cbKind, ItemKind::InventoryProduct);
        w->mmDescription->setFocus();
        QTest::keyClicks(w->mmDescription, QString(name) + " first");
        // Shift+Return puts the line break into the description. The list later shows only the
        // first line, "Part A first".
        QTest::keyClick(w->mmDescription, Qt::Key_Return, Qt::ShiftModifier); // a new line
        QTest::keyClicks(w->mmDescription, "second");
        QTest::keyClick(w->mmDescription, Qt::Key_Tab);
        // "4.5" is typed but stored and shown as 4.50.
        type(w->edSalesPrice, "4.5");
        type(w->edCostPrice, cost);
        return save(w);
    };
    const int a = product("Part A", "2.50");
    // The expected row is kind 2, taxable, prices to two decimals, accounts 14 and 22, the cost
    // method taken from the preferences, no purchase account, nothing on hand, and active.
    EXPECT_EQ(row(a), "2|Part A|T|4.50|2.50|14|22|" +
                          scalar("select ItemCostMethodKind from Preference").toString() + "||0|T");
    // InsertClick starts a new record in the same window. The state check proves that the next
    // save inserts a second item rather than updating Part A.
    w->InsertClick();
    EXPECT_EQ(w->BusinessObject->Table.State(), DataSetState::Insert);
    const int b = product("Part B", "1.20");
    // For the second part only the kind, name, taxable flag and the two prices are compared.
    EXPECT_EQ(row(b).section('|', 0, 4), "2|Part B|T|4.50|1.20");

    // The assembly: A x 3 and B x 0.5 cost 8.10.
    w->InsertClick();
    type(w->edName, "Kit");
    choose(w->cbKind, ItemKind::Assembly);
    // Choosing the assembly kind is what makes the bill-of-materials page appear. The assert
    // guards the switch to that page on the next line.
    ASSERT_TRUE(w->pcItem->isTabVisible(w->pcItem->indexOf(w->tsBillOfMaterials)));
    w->pcItem->setCurrentWidget(w->tsBillOfMaterials);
    // Each part becomes one grid row. Insert on the part navigator appends a row, and the part and
    // its quantity are then typed into that row.
    for (auto [part, qty] : {std::pair{a, "3"}, std::pair{b, "0.5"}}) {
        QTest::mouseClick(w->navPart->ButtonOf(TDBNavigator::nbInsert), Qt::LeftButton);
        const int r = w->grdPartModel->rowCount() - 1;
        // The part column is a lookup by item Id, while the grid shows the item's name.
        typeInto(w, r, TfrmItemAcct::colPartName, part);
        typeInto(w, r, TfrmItemAcct::colQty, qty);
    }
    EXPECT_EQ(text(w->grdPartModel, 0, TfrmItemAcct::colPartName), "Part A");
    // The part's description is its first line only, taken from the chosen item.
    EXPECT_EQ(text(w->grdPartModel, 1, TfrmItemAcct::colPartDescription), "Part B first");
    const int kit = save(w);
    // An assembly's cost is the sum of its parts: 3 × 2.50 + 0.5 × 1.20 = 7.50 + 0.60 = 8.10. No
    // sales price was typed, so 0.00 is stored, and the kind is 3.
    EXPECT_EQ(row(kit).section('|', 0, 4), "3|Kit|T|0.00|8.10");
    // The cost edit shows the computed cost once the save is done.
    EXPECT_EQ(w->edCostPrice->text(), "8.10");
    // The kit's part rows are read by MasterId and sorted by PartId so they can be checked row by
    // row. The test expects A to come before B.
    const auto parts = db::selectRows(dmApp->Db(), dmApp->Tr(),
                                      "select PartId, Qty from Part where MasterId = :Id "
                                      "order by PartId",
                                      {{"Id", kit}});
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0].value(u"PartId").toInt(), a);
    EXPECT_EQ(parts[0].value(u"Qty").toDouble(), 3.0);
    EXPECT_EQ(parts[1].value(u"PartId").toInt(), b);
    EXPECT_EQ(parts[1].value(u"Qty").toDouble(), 0.5);

    // The list shows the saves: type by name, first line, stock only for
    // stocked kinds; the search finds by name.
    QAbstractItemModel* m = list_->GridModel;
    ASSERT_EQ(m->rowCount(), 3);
    // Search makes the matching row current. "kit" finds "Kit", so the match ignores case.
    list_->Search("kit");
    const int at = list_->GridModel->CurrentRow();
    EXPECT_EQ(text(m, at, TfrmItemAcctList::colName), "Kit");
    // The kind column shows the kind's name from ItemKind, not its number.
    EXPECT_EQ(text(m, at, TfrmItemAcctList::colKind),
              scalar("select Name from ItemKind where Kind = 3").toString());
    EXPECT_EQ(text(m, 1, TfrmItemAcctList::colDescription), "Part A first");
    // Row 1 is expected to be Part A. A stocked kind shows its quantity on hand, here 0.00.
    EXPECT_EQ(text(m, 1, TfrmItemAcctList::colQtyOnHand), "0.00");

    // An edit is saved; a delete removes the item and its parts.
    type(w->edName, "Kit 2");
    save(w);
    EXPECT_EQ(row(kit).section('|', 1, 1), "Kit 2");
    // The delete asks first, and the scripted Ok lets it go ahead.
    prompt_.answers.push_back(UserPrompt::Ok);
    QTest::mouseClick(w->navBo->ButtonOf(TDBNavigator::nbDelete), Qt::LeftButton);
    EXPECT_EQ(scalar("select count(*) from ItemAcct where Id = :Id", {{"Id", kit}}).toInt(), 0);
    // Deleting the assembly also removes its part rows, so none is left in Part.
    EXPECT_EQ(scalar("select count(*) from Part").toInt(), 0);
    // The list drops the deleted row: three saves less one.
    EXPECT_EQ(m->rowCount(), 2);
}

TEST_F(ItemWindows, TheStockCardShowsTheMovementsByDateWithWhatWasOnHandAfterEach) {
    // A stocked item with Id 7 is inserted directly, so the card holds only the movements written
    // below.
    execSql("insert into ItemAcct (Id, Version, Kind, Name, CostMethodKind, IsActive) "
            "values (7, 1, 2, 'Widget', 1, 'T')");
    // Written out of date order: the card goes by date.
    const struct {
        int id;
        QDate date;
        const char* ref;
        double qty;
        const char* cog;
    } moves[] = {
        {1, QDate(2026, 12, 12), "PI-2", 1.5, "18.00"},
        {2, QDate(2026, 12, 10), "PI-1", 5, "50.00"},
        {3, QDate(2026, 12, 11), "SI-1", -2, "-20.00"},
    };
    // Kind 1 is written for an outgoing quantity and 0 for an incoming one.
    for (const auto& m : moves) {
        execSql("insert into ItemTrans (Id, Version, Date_, SourceKind, SourceRef) "
                "values (:Id, 1, :D, 1, :Ref)",
                {{"Id", m.id}, {"D", m.date.startOfDay()}, {"Ref", m.ref}});
        execSql("insert into ItemTransLine (MasterId, LineNo_, Kind, ItemId, Qty, Cog) "
                "values (:Id, 1, :Kind, 7, :Qty, :Cog)",
                {{"Id", m.id}, {"Kind", m.qty < 0 ? 1 : 0}, {"Qty", m.qty}, {"Cog", m.cog}});
    }
    // The window is opened for a new item and its insert is cancelled, so that Find can move it to
    // item 7.
    TfrmItemAcct* w = newItem();
    ASSERT_NE(w, nullptr);
    w->CancelClick();
    ASSERT_TRUE(w->Find({"Id"}, {7}));
    QAbstractItemModel* m = w->grdMovementsModel;
    ASSERT_EQ(m->rowCount(), 3);
    // Column numbers in the movement grid that the checks read.
    const int ref = 2, value = 4, onHand = 5, valueOnHand = 6;
    // The expected rows are in date order, not in the order written. On hand and value on hand are
    // running sums: 5 and 50.00; then 5 − 2 = 3 and 50 − 20 = 30.00; then 3 + 1.5 = 4.5 and 30 +
    // 18 = 48.00.
    const struct {
        const char* ref;
        double onHand;
        const char* value;
        const char* valueOnHand;
    } expected[] = {{"PI-1", 5, "50.00", "50.00"},
                    {"SI-1", 3, "-20.00", "30.00"},
                    {"PI-2", 4.5, "18.00", "48.00"}};
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(text(m, r, ref), expected[r].ref);
        EXPECT_EQ(text(m, r, value), expected[r].value);
        // On hand is compared as a number taken from the edit role, not as display text.
        EXPECT_DOUBLE_EQ(m->data(m->index(r, onHand), Qt::EditRole).toDouble(), expected[r].onHand);
        EXPECT_EQ(text(m, r, valueOnHand), expected[r].valueOnHand);
    }
    EXPECT_EQ(m->headerData(valueOnHand, Qt::Horizontal).toString(), "Value on Hand");
    // Loading the card must raise no error.
    EXPECT_TRUE(prompt_.errors.isEmpty()) << prompt_.errors.join('\n').toStdString();
}

TEST_F(ItemWindows, TheTypeShowsThePagesPanelsAndFieldsItUses) {
    TfrmItemAcct* w = newItem();
    ASSERT_NE(w, nullptr);
    // Whether a page's tab is shown in the item window's page control.
    auto tab = [&](QWidget* page) { return w->pcItem->isTabVisible(w->pcItem->indexOf(page)); };
    // Visible-to-the-window flags, as "name=0/1".
    auto shown = [&] {
        return QStringList{
            QString("account=%1").arg(tab(w->tsAccount)),
            QString("inventory=%1").arg(tab(w->tsInventory)),
            QString("card=%1").arg(tab(w->tsStockCard)),
            QString("bom=%1").arg(tab(w->tsBillOfMaterials)),
            QString("control=%1").arg(!w->pnlControl->isHidden()),
            QString("purchase=%1").arg(!w->pnlPurchase->isHidden()),
            QString("price=%1").arg(!w->edSalesPrice->isHidden() && !w->lbSalesPrice->isHidden()),
            QString("perc=%1").arg(!w->edPerc->isHidden()),
            QString("taxable=%1").arg(!w->cbTaxable->isHidden()),
            QString("cost=%1").arg(!w->edCostPrice->isHidden()),
            QString("costEditable=%1").arg(!w->edCostPrice->isReadOnly()),
        }
            .join(' ');
    };
    // One case per kind number, with the expected flags and the label of the price edit. Only kind
    // 5 shows the percentage edit and relabels the price label. Kinds 4 and 8 hide the prices, the
    // tax flag and the account page. Only kind 3 makes the cost read-only, since an assembly's
    // cost is computed from its parts.
    const struct {
        int kind;
        const char* expected;
        const char* priceLabel;
    } cases[] = {
        {0,
         "account=1 inventory=0 card=0 bom=0 control=0 purchase=1 price=1 perc=0 taxable=1 "
         "cost=1 costEditable=1",
         "&Sales Price:"},
        {2,
         "account=1 inventory=1 card=1 bom=0 control=1 purchase=0 price=1 perc=0 taxable=1 "
         "cost=1 costEditable=1",
         "&Sales Price:"},
        {3,
         "account=1 inventory=1 card=1 bom=1 control=1 purchase=0 price=1 perc=0 taxable=1 "
         "cost=1 costEditable=0",
         "&Sales Price:"},
        {4,
         "account=0 inventory=0 card=0 bom=0 control=0 purchase=1 price=0 perc=0 taxable=0 "
         "cost=0 costEditable=1",
         "&Sales Price:"},
        {5,
         "account=1 inventory=0 card=0 bom=0 control=0 purchase=1 price=0 perc=1 taxable=1 "
         "cost=0 costEditable=1",
         "P&ercentage:"},
        {8,
         "account=0 inventory=0 card=0 bom=0 control=0 purchase=1 price=0 perc=0 taxable=0 "
         "cost=0 costEditable=1",
         "&Sales Price:"},
    };
    // The same new record is switched through every kind in turn.
    for (const auto& c : cases) {
        choose(w->cbKind, c.kind);
        EXPECT_EQ(shown(), c.expected) << "kind " << c.kind;
        EXPECT_EQ(w->lbSalesPrice->text(), c.priceLabel) << "kind " << c.kind;
    }
    // The page shown disappears with its kind: the "Item" page comes forward.
    choose(w->cbKind, ItemKind::Assembly);
    w->pcItem->setCurrentWidget(w->tsBillOfMaterials);
    choose(w->cbKind, ItemKind::Service);
    EXPECT_EQ(w->pcItem->currentWidget(), w->tsItem);
    // A saved item keeps its kind.
    type(w->edName, "Fee");
    save(w);
    // A stored item's kind is fixed. The change is refused with an error, and the field keeps the
    // saved kind.
    choose(w->cbKind, ItemKind::InventoryProduct);
    EXPECT_EQ(prompt_.errors, QStringList{"Change of 'Type' value is not allowed!"});
    EXPECT_EQ(w->BusinessObject->Table.FieldByName("Kind").asInteger(), ItemKind::Service);
}

} // namespace

namespace {

// A price group typed in its window, then a price break for it in the first
// price table: the search box finds the row by the item's name.
TEST_F(ItemWindows, APriceGroupAndItsBreakAreTypedInTheirWindows) {
    // An item with Id 7 and a sales price of 10, which the price table later shows beside the
    // break.
    execSql("insert into ItemAcct (Id, Version, Kind, Name, Description, SalesPrice, IsActive) "
            "values (7, 1, 0, 'Widget', 'Blue widget', 10, 'T')");
    // The group is typed and saved in its own window, then looked up by name for its Id.
    auto* groups = open<TfrmSalesPriceGroupList>(windows_->ListWindows, "SalesPriceGroup");
    ASSERT_NE(groups, nullptr);
    EXPECT_EQ(groups->windowTitle(), "Price Groups");
    groups->NewClick();
    auto* g = qobject_cast<TfrmSalesPriceGroup*>(windows_->RecordWindows.Find("SalesPriceGroup"));
    ASSERT_NE(g, nullptr);
    type(g->edName, "Trade");
    QTest::mouseClick(g->bbSave, Qt::LeftButton);
    ASSERT_TRUE(prompt_.errors.isEmpty()) << prompt_.errors.join('\n').toStdString();
    const int group = scalar("select Id from SalesPriceGroup where Name = 'Trade'").toInt();
    ASSERT_GT(group, 0);

    auto* tables = open<TfrmSalesPriceList>(windows_->ListWindows, "SalesPrice");
    ASSERT_NE(tables, nullptr);
    EXPECT_EQ(tables->windowTitle(), "Sales Price Table List");
    // NewClick on the price-table list must raise no error. The test then edits table 1 instead of
    // adding one.
    tables->NewClick(); // a price table is never added
    EXPECT_TRUE(prompt_.errors.isEmpty()) << prompt_.errors.join('\n').toStdString();
    // EditClick opens the record window, and Find then moves it to price table 1.
    tables->EditClick();
    auto* p = qobject_cast<TfrmSalesPrice*>(windows_->RecordWindows.Find("SalesPrice"));
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->Find({"Id"}, {1}));
    // The line navigator is found by its type; findChild returns the first match.
    QTest::mouseClick(p->findChild<TDBNavigator*>()->ButtonOf(TDBNavigator::nbInsert),
                      Qt::LeftButton);
    QAbstractItemModel* m = p->grdLineModel;
    // The same delegate path as typeInto, always applied to the last row of the line grid.
    const auto typeCell = [&](int column, const QVariant& value) {
        const QModelIndex at = m->index(m->rowCount() - 1, column);
        QAbstractItemDelegate* delegate = p->grdLine->itemDelegateForIndex(at);
        QWidget* editor = delegate->createEditor(p->grdLine->viewport(), {}, at);
        delegate->setEditorData(editor, at);
        if (auto* edit = qobject_cast<QLineEdit*>(editor))
            edit->setText(value.toString());
        else if (auto* box = qobject_cast<TLookupComboBox*>(editor))
            box->SelectKey(value);
        else if (auto* spin = qobject_cast<QDoubleSpinBox*>(editor))
            spin->setValue(value.toDouble());
        delegate->setModelData(editor, m, at);
        delete editor;
    };
    // Item and group are lookup keys, while the minimum quantity and the price are typed as text.
    typeCell(TfrmSalesPrice::colItem, 7);
    typeCell(TfrmSalesPrice::colPriceGroup, group);
    typeCell(TfrmSalesPrice::colMinQty, "10");
    typeCell(TfrmSalesPrice::colPrice, "8.5");
    // The sales-price column shows the item's own price, 10.00, beside the break's 8.5.
    EXPECT_EQ(text(m, 0, TfrmSalesPrice::colSalesPrice), "10.00");
    QTest::mouseClick(p->bbSave, Qt::LeftButton);
    ASSERT_TRUE(prompt_.errors.isEmpty()) << prompt_.errors.join('\n').toStdString();
    // Stored as typed: item 7, the new group, a minimum of 10, and 8.5000 to four decimals.
    EXPECT_EQ(testsupport::dumpRows("select ItemId, PriceGroupId, MinQty, Price from SalesPrice1"),
              QString("7|%1|10|8.5000\n").arg(group));
    // Setting the search text alone is expected to find the row by the item's name ("wid" finds
    // "Widget").
    p->edSearch->setText("wid");
    EXPECT_EQ(p->BusinessObject ? text(m, 0, TfrmSalesPrice::colItem) : QString(), "Widget");

    // A change not saved: Refresh asks, and No reads the stored rows again.
    typeCell(TfrmSalesPrice::colPrice, "7");
    // No means discard. The stored rows are read again, so the price shows 8.50, not 7.
    prompt_.answers.push_back(UserPrompt::No);
    QTest::mouseClick(p->bbRefresh, Qt::LeftButton);
    EXPECT_TRUE(prompt_.questions.join('\n').contains(
        "Do you want to save the changes you made to Price Table?"))
        << prompt_.questions.join('\n').toStdString();
    EXPECT_EQ(text(m, 0, TfrmSalesPrice::colPrice), "8.50");
    // A filter on another item leaves no row to show.
    auto& prices = dynamic_cast<TboSalesPrice&>(*p->BusinessObject);
    prices.Filter().SetRow(u"I.Name", true, TWhereDef::cEqual, "Gadget");
    QTest::mouseClick(p->bbRefresh, Qt::LeftButton);
    EXPECT_EQ(m->rowCount(), 0);
    EXPECT_TRUE(prompt_.errors.isEmpty()) << prompt_.errors.join('\n').toStdString();
}

} // namespace
