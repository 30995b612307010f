// The template designer over a saved sales invoice: opened from "Select
// Report Form", an item dragged with the mouse and moved with the keys, then
// saved into the data file; a new invoice layout with a logo designed, made
// the default and printed; New, Edit and Delete refused without the
// designer right while preview and print still work.
#include "DataFileFixture.h"
#include "RecordingPrintOutput.h"
#include "ScriptedPrompt.h"
#include "WindowFixture.h"

#include "core/dmApp.h"
#include "core/dmLookup.h"
#include "invoicing/InvoicePrintForms.h"
#include "invoicing/Registration.h"
#include "invoicing/TradeInvBO.h"
#include "printing/ReportEngine.h"
#include "printing/ReportStore.h"
#include "printing/TemplateDesignerModel.h"
#include "printing/windows/PreviewWindow.h"
#include "printing/windows/PrintCommands.h"
#include "printing/windows/SelectReportFormDialog.h"
#include "printing/windows/TemplateDesignerCanvas.h"
#include "printing/windows/TemplateDesignerWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace report;

namespace {

// A print output that keeps what is printed and which templates the
// designer was asked for; with a script it opens the real designer, modal
// as the program does, and hands it to the script once it shows.
class DesignerOutput : public TRecordingPrintOutput {
public:
    // One entry per Design call, in call order, holding the name of the template the form was on;
    // tests read it by index to tell which button opened which template.
    QStringList designed;
    // Runs once the designer is the active modal widget; while it is empty, Design only records
    // the name and opens no designer.
    std::function<void(TfrmTemplateDesigner*)> script;
    // Set just before the script runs, so a test can tell that the designer really showed and the
    // script did not simply never fire.
    bool scriptRan = false;

    void Design(TrptDM& form) override {
        designed << form.GetTemplateName();
        if (!script)
            return;
        // The timer is started before OpenTemplateDesigner because that call runs the designer
        // modally; its ticks arrive every 10 ms inside that modal loop until the designer is
        // found.
        QTimer poll;
        poll.setInterval(10);
        // Capturing by reference holds because poll and form live on this frame, which stays open
        // until the modal designer returns.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // While no modal widget is up, or another kind is, the cast gives null and the tick
            // does nothing.
            auto* designer = qobject_cast<TfrmTemplateDesigner*>(QApplication::activeModalWidget());
            if (!designer)
                return;
            // Stopped before the script runs, so a dialog the script opens cannot make this
            // handler start a second script.
            poll.stop();
            scriptRan = true;
            script(designer);
            // Also reached when an ASSERT in the script returns early; clicking Close then ends
            // the modal loop so that Design returns.
            if (designer->isVisible())
                designer->bbClose->click();
        });
        poll.start();
        OpenTemplateDesigner(form);
    }
};

// The fixture is at once the window test and the recording print output, so the tests use the
// printed, previewed and designed lists and the script without any qualifier.
class TemplateDesigning : public WindowTest<testsupport::DataFileTest>, public DesignerOutput {
protected:
    // Called from WindowTest::SetUp once fresh contexts exist; the invoicing print forms must be
    // registered for "SalesInv" to be acquired below.
    void Register(TdmContext& context, TWindowContext&) override {
        RegisterInvoicing(context);
        RegisterInvoicingPrintForms(context);
    }
    void SetUp() override {
        WindowTest::SetUp();
        // Points the global lookup at the fixture's own; TearDown clears it again before this
        // member is destroyed.
        dmLookup = &lookup_;
        // Customer 1 names tax item 10, which is inserted two statements down; the invoice below
        // uses both ids.
        execSql("insert into CustAcct (Id, Version, Name, PrintedName, ControlAccountId, Balance, "
                "CreditLimit, TermsId, TaxId, TaxAfterDisc, IsActive) "
                "values (1, 1, 'Acme', 'Acme Ltd', 13, 0, 10000, 2, 10, 'F', 'T')");
        // Item 2 sells at 50, so the invoice line for two of them comes to the 100.00 that the
        // print test looks for.
        execSql("insert into ItemAcct (Id, Version, Kind, Name, Description, Taxable, SalesPrice, "
                "CostPrice, SalesAcctId, PurcAcctId, IsActive) "
                "values (2, 1, 0, 'Repair', 'Repair work', 'T', 50, 20, 19, 27, 'T')");
        // Item 10 is the tax item with Perc 10 that the customer and the invoice refer to by
        // TaxId.
        execSql("insert into ItemAcct (Id, Version, Kind, Name, Perc, SalesAcctId, PurcAcctId, "
                "IsActive) values (10, 1, 6, 'VAT', 10, 16, 16, 'T')");
        // Rows written by raw SQL are loaded into the shared tables here, so the business objects
        // can see them.
        dmApp->RefreshSharedTables();
        invoice_ = std::make_unique<TboSalesInv>();
        // A header, then one line for two of item 2, then Save, so every template has a stored
        // invoice to lay out.
        invoice_->StartAppend();
        invoice_->Table.FieldByName("Date_").setValue(QDate(2026, 3, 10));
        invoice_->Table.FieldByName("CustAcctId").setValue(1);
        invoice_->Table.FieldByName("TaxId").setValue(10);
        invoice_->tblLine.Append();
        invoice_->tblLine.FieldByName("ItemId").setValue(2);
        invoice_->tblLine.FieldByName("Qty").setValue(2.0);
        invoice_->tblLine.Post();
        invoice_->Save();
        // The SalesInv print form from the context's report store, bound to the saved invoice and
        // put on the default stored template.
        form_ = dmContext->Reports.AcquireAs<TrptDM>(QStringLiteral("SalesInv"));
        form_->SetSource(static_cast<TBusinessObject*>(invoice_.get()));
        form_->UseDefaultTemplate();
    }
    // Releases the form before the invoice it points at, and clears the lookup pointer before
    // WindowTest drops the contexts.
    void TearDown() override {
        form_.reset();
        invoice_.reset();
        dmLookup = nullptr;
        WindowTest::TearDown();
    }
    // Reads a stored template's bytes by name, restricted to Kind 1 as the count below is.
    QByteArray stored(const QString& name) {
        return scalar("select Template from ReportTemplate where Kind = 1 and Name = :N",
                      {{"N", name}})
            .toByteArray();
    }
    // The data file starts with one Kind 1 template, "Sales Invoice", which is why the tests
    // expect a count of 1 or 2.
    int templates() { return scalar("select count(*) from ReportTemplate where Kind = 1").toInt(); }
    // Joined error texts, used to make failure messages readable.
    QString errors() const { return prompt_.errors.join('\n'); }

    TdmLookup lookup_;
    std::unique_ptr<TboSalesInv> invoice_;
    std::unique_ptr<TrptDM> form_;
};

TEST_F(TemplateDesigning, NewEditAndDeleteNeedTheDesignerRightPreviewAndPrintDoNot) {
    // Copies the stored "Sales Invoice" under Id 900 as "Invoice Copy", so the dialog has two rows
    // and Delete has something it may remove.
    execSql("insert into ReportTemplate (Id, Version, Name, Kind, Template) select 900, 1, "
            "'Invoice Copy', Kind, Template from ReportTemplate where Kind = 1 and "
            "Name = 'Sales Invoice'");
    // Refuses only right 5 on ReportDesigner and allows every other check, so preview and print
    // are not blocked.
    dmApp->SetRightsFunction(
        [](const QString& item, int right) { return !(item == "ReportDesigner" && right == 5); });
    TfrmSelectReportForm dialog(1, form_.get());
    ASSERT_EQ(dialog.grdTemplates->rowCount(), 2);
    // Each refused button adds exactly one error prompt; none of them designs, asks a question or
    // changes a row.
    for (QPushButton* b : {dialog.bbNew, dialog.bbEdit, dialog.bbDelete})
        QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(prompt_.errors, QStringList(3, "Access right required!"));
    EXPECT_TRUE(designed.isEmpty());
    EXPECT_TRUE(prompt_.questions.isEmpty());
    EXPECT_EQ(templates(), 2);
    // The store refuses the save on its own as well, so the buttons are not the only place the
    // right is checked.
    EXPECT_THROW(ReportStore::SaveTemplate(1, "Sneaked In", stored("Sales Invoice")), Exception);
    EXPECT_EQ(templates(), 2);
    QTest::mouseClick(dialog.bbPreview, Qt::LeftButton);
    QTest::mouseClick(dialog.bbPrint, Qt::LeftButton);
    EXPECT_EQ(previewed.size(), 1);
    EXPECT_EQ(printed.size(), 1);
    // Preview and print added no error to the three that the buttons raised.
    EXPECT_EQ(prompt_.errors.size(), 3) << errors().toStdString();

    // With the right: New opens the designer on a new template and the form
    // keeps its template when nothing was saved; Edit opens the row's.
    prompt_.errors.clear();
    // An empty rights function lifts the restriction again.
    dmApp->SetRightsFunction({});
    dialog.grdTemplates->selectRow(0);
    const QString current = form_->GetTemplateName();
    QTest::mouseClick(dialog.bbNew, Qt::LeftButton);
    // New designs with an empty name; nothing was saved, so the form stays on its template.
    EXPECT_EQ(designed, QStringList{QString()});
    EXPECT_EQ(form_->GetTemplateName(), current);
    dialog.grdTemplates->selectRow(1);
    QTest::mouseClick(dialog.bbEdit, Qt::LeftButton);
    // Edit designs the selected row's template, whose name is in column 0.
    EXPECT_EQ(designed.value(1), dialog.grdTemplates->item(1, 0)->text());
    EXPECT_EQ(errors(), "");

    // Delete asks first; Cancel keeps the template, OK deletes it.
    dialog.grdTemplates->selectRow(0);
    // Row 0 must be the copy, so that deleting it leaves the shipped template in place.
    ASSERT_EQ(dialog.CurrentName(), "Invoice Copy");
    // No answer is scripted yet, so the question is not answered OK and nothing is deleted.
    QTest::mouseClick(dialog.bbDelete, Qt::LeftButton);
    EXPECT_EQ(prompt_.questions, QStringList{"Delete record?"});
    EXPECT_EQ(templates(), 2);
    // The next question is answered OK.
    prompt_.answers = {UserPrompt::Ok};
    QTest::mouseClick(dialog.bbDelete, Qt::LeftButton);
    EXPECT_EQ(templates(), 1);
    EXPECT_EQ(dialog.grdTemplates->rowCount(), 1);
    EXPECT_EQ(form_->GetTemplateName(), "Sales Invoice") << "the form moves off the deleted one";
    EXPECT_EQ(errors(), "");
}

// Presses at a point, drags with the left button held and lets go.
void drag(QWidget* w, QPoint from, QPoint to) {
    // The move event is built by hand so that it reports the left button as held while moving.
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), w->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    QTest::mouseRelease(w, Qt::LeftButton, {}, to);
}

TEST_F(TemplateDesigning, AnItemDraggedAndMovedWithTheKeysIsSavedIntoTheDataFile) {
    // The stored layout before editing, kept to prove afterwards that only the moved item's rect
    // differs.
    const TReportTemplate before = TReportTemplate::Parse("Sales Invoice", stored("Sales Invoice"));
    TItemRef moved;
    QRectF start;
    script = [&](TfrmTemplateDesigner* d) {
        TTemplateCanvas* canvas = d->Canvas();
        d->cbZoom->setCurrentIndex(d->cbZoom->findData(1.0)); // whole pixels a step
        // A field big enough to take hold of in its middle, with nothing
        // drawn over it there.
        auto onTop = [](const TBand& b, int i) {
            // True when no later item in the band covers this item's centre; rects are normalized
            // and grown by 1 on each side before the test.
            const QPointF middle = b.items[i].rect.center();
            for (int j = i + 1; j < b.items.size(); ++j)
                if (b.items[j].rect.normalized().adjusted(-1, -1, 1, 1).contains(middle))
                    return false;
            return true;
        };
        // Walks the bands in layout order and takes the first field of at least 20 by 4 that is on
        // top; the break stops at the first band that has one.
        for (const TBandRef& band : LayoutBands(d->Design().Layout())) {
            const TBand* b = FindBand(d->Design().Layout(), band);
            for (int i = 0; i < b->items.size() && !moved.IsValid(); ++i)
                if (b->items[i].type == ItemType::Field && b->items[i].rect.width() >= 20 &&
                    b->items[i].rect.height() >= 4 && onTop(*b, i))
                    moved = TItemRef{band, i};
            if (moved.IsValid())
                break;
        }
        // A failed ASSERT here only returns from the lambda; the poll handler then closes the
        // designer.
        ASSERT_TRUE(moved.IsValid());
        start = FindItem(d->Design().Layout(), moved)->rect;
        const QPoint middle = canvas->ItemArea(moved).center();
        const int tenMillimetres = int(10 * canvas->Scale());
        drag(canvas, middle, middle + QPoint(tenMillimetres, 0));
        // Pressing on the item selects it before the drag moves it.
        EXPECT_EQ(canvas->SelectedItem(), moved);
        // Down moves the item by kStep and Shift+Right by kLargeStep, so its top left ends at
        // start plus (10 + kLargeStep, kStep).
        QTest::keyClick(canvas, Qt::Key_Down);
        QTest::keyClick(canvas, Qt::Key_Right, Qt::ShiftModifier);
        EXPECT_EQ(FindItem(d->Design().Layout(), moved)->rect.topLeft(),
                  start.topLeft() +
                      QPointF(10 + TTemplateCanvas::kLargeStep, TTemplateCanvas::kStep));
        // Its bottom right corner dragged makes it wider.
        const QPoint corner = canvas->ItemArea(moved).bottomRight();
        // Dragging the bottom right corner by 5 units resizes the item: its width grows by 5 and
        // its position stays put.
        drag(canvas, corner, corner + QPoint(int(5 * canvas->Scale()), 0));
        EXPECT_EQ(FindItem(d->Design().Layout(), moved)->rect.size(), start.size() + QSizeF(5, 0));
        // The title ends in '*' while there are unsaved changes.
        EXPECT_TRUE(d->windowTitle().endsWith('*')) << "modified";
        // Tab walks the items in page order from the first.
        canvas->SelectBand(TBandRef{TBandRef::PageHeader});
        QTest::keyClick(canvas, Qt::Key_Tab);
        QTest::keyClick(canvas, Qt::Key_Tab);
        EXPECT_EQ(canvas->SelectedItem(), (TItemRef{LayoutBands(d->Design().Layout()).first(), 1}));
        QTest::keyClick(canvas, Qt::Key_Backtab);
        EXPECT_EQ(canvas->SelectedItem(), (TItemRef{LayoutBands(d->Design().Layout()).first(), 0}));
        QTest::mouseClick(d->bbSave, Qt::LeftButton);
        EXPECT_FALSE(d->windowTitle().endsWith('*')) << "saved";
        QTest::mouseClick(d->bbClose, Qt::LeftButton);
        EXPECT_FALSE(d->isVisible());
    };
    TfrmSelectReportForm dialog(1, form_.get());
    // Edit opens the current row; the click returns only after the modal designer has closed.
    QTest::mouseClick(dialog.bbEdit, Qt::LeftButton);
    ASSERT_TRUE(scriptRan);
    EXPECT_EQ(errors(), "");
    EXPECT_TRUE(prompt_.questions.isEmpty()) << "saved, so closing asks nothing";

    const TReportTemplate after = TReportTemplate::Parse("Sales Invoice", stored("Sales Invoice"));
    const TItem* item = FindItem(after, moved);
    ASSERT_NE(item, nullptr);
    // Worked check: a top left of start plus (15, 0.5) means 10 + kLargeStep = 15 and kStep = 0.5,
    // so kLargeStep is 5; the width is 5 larger from the corner drag.
    EXPECT_EQ(item->rect, QRectF(start.topLeft() + QPointF(15, 0.5), start.size() + QSizeF(5, 0)));
    // Nothing else changed.
    TReportTemplate expected = CloneTemplate(before);
    // FindItem returns a const pointer, so the cast is needed to write into the copy.
    const_cast<TItem*>(FindItem(expected, moved))->rect = item->rect;
    EXPECT_EQ(TemplateToText(after), TemplateToText(expected));
    EXPECT_EQ(templates(), 1);
    // The print form prints the template as saved.
    form_->Print();
    ASSERT_EQ(printed.size(), 1);
}

// A Letter page fits the canvas's width without scrolling; the zoom goes
// from 50% to 200%.
TEST_F(TemplateDesigning, TheCanvasFitsThePageWidthAndZooms) {
    script = [&](TfrmTemplateDesigner* d) {
        // A fixed size plus processEvents lets the layout settle before any widths are measured.
        d->resize(1000, 700);
        QCoreApplication::processEvents();
        TTemplateCanvas* canvas = d->Canvas();
        // The canvas's parent is the scroll area's viewport, and the viewport's parent is the
        // scroll area.
        auto* scroll = qobject_cast<QScrollArea*>(canvas->parentWidget()->parentWidget());
        ASSERT_NE(scroll, nullptr);
        EXPECT_EQ(d->cbZoom->currentText(), "Fit Width");
        EXPECT_LE(canvas->width(), scroll->viewport()->width());
        // Fit Width is the starting zoom; a horizontal maximum of 0 means there is nothing to
        // scroll sideways.
        EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
        for (const double zoom : {0.5, 2.0, 1.0}) {
            d->cbZoom->setCurrentIndex(d->cbZoom->findData(zoom));
            // Each zoom multiplies kScale; 1.0 comes last, leaving the canvas at the base scale.
            EXPECT_DOUBLE_EQ(canvas->Scale(), zoom * TTemplateCanvas::kScale);
        }
        // Index 0 is the Fit Width entry.
        d->cbZoom->setCurrentIndex(0); // fit width again
        EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
        QTest::mouseClick(d->bbClose, Qt::LeftButton);
    };
    TfrmSelectReportForm dialog(1, form_.get());
    QTest::mouseClick(dialog.bbEdit, Qt::LeftButton);
    EXPECT_TRUE(prompt_.errors.isEmpty()) << prompt_.errors.join('\n').toStdString();
}

TEST_F(TemplateDesigning, ANewInvoiceLayoutWithTheLogoIsMadeTheDefaultAndPrints) {
    // A 60×30 white image whose left 30×30 square is filled, so it is not a plain colour and can
    // be matched pixel for pixel later.
    QImage logo(60, 30, QImage::Format_ARGB32);
    logo.fill(Qt::white);
    {
        QPainter p(&logo);
        p.fillRect(0, 0, 30, 30, QColor(0, 90, 160));
    }
    const QString logoFile = dir_.filePath("logo.png");
    ASSERT_TRUE(logo.save(logoFile));

    script = [&](TfrmTemplateDesigner* d) {
        TTemplateDesign& design = d->Design();
        // New opens the designer with an empty name.
        EXPECT_TRUE(d->edName->text().isEmpty()) << "a new template";
        QTest::keyClicks(d->edName, "Acme Invoice");
        // FieldsOf lists a pipeline's fields; the asserts guard the fields used below.
        const QStringList header = design.FieldsOf("SalesInv");
        const QStringList lines = design.FieldsOf("SalesInvLine");
        ASSERT_TRUE(header.contains("Ref"));
        ASSERT_TRUE(lines.contains("Description"));
        ASSERT_TRUE(lines.contains("Amount"));

        // The logo, the company's name and the invoice number on every page.
        d->Canvas()->SelectBand(TBandRef{TBandRef::PageHeader});
        const TItemRef image = d->AddItem(ItemType::Image);
        d->LoadImageFile(logoFile);
        // Adds a field to the selected band, then sets its pipeline, field and rect through
        // ChangeItem.
        auto field = [&](const char* pipeline, const char* name, QRectF rect) {
            const TItemRef ref = d->AddItem(ItemType::Field);
            TItem it = *FindItem(design.Layout(), ref);
            it.pipeline = pipeline;
            it.field = name;
            it.rect = rect;
            design.ChangeItem(ref, it, "field");
            return ref;
        };
        field("Company", "Name", QRectF(50, 0, 80, 6));
        field("SalesInv", "Ref", QRectF(140, 0, 50, 6));
        // A field the invoice does not have is flagged and stops the save.
        const TItemRef wrong = field("SalesInv", "PurchaseOrderNo", QRectF(140, 8, 50, 6));
        EXPECT_TRUE(design.IsMissing(wrong));
        ASSERT_EQ(d->lstMissing->count(), 1);
        EXPECT_EQ(d->lstMissing->item(0)->text(),
                  "Field \"PurchaseOrderNo\" is not in pipeline \"SalesInv\" (Page Header)");
        EXPECT_FALSE(d->SaveClick());
        ASSERT_EQ(prompt_.errors.size(), 1);
        EXPECT_TRUE(prompt_.errors[0].contains("was not saved")) << errors().toStdString();
        EXPECT_TRUE(prompt_.errors[0].contains("PurchaseOrderNo"));
        EXPECT_EQ(templates(), 1);
        // Deleting the item empties the missing list again.
        design.DeleteItem(wrong);
        EXPECT_EQ(d->lstMissing->count(), 0);

        // The lines.
        d->Canvas()->SelectBand(TBandRef{TBandRef::Detail});
        field("SalesInvLine", "Description", QRectF(0, 0, 100, 5));
        const TItemRef amount = field("SalesInvLine", "Amount", QRectF(150, 0, 40, 5));
        // Right aligned with the format #,##0.00, so two of item 2 at 50 print as 100.00.
        TItem right = *FindItem(design.Layout(), amount);
        right.align = Qt::AlignRight;
        right.format = "#,##0.00";
        design.ChangeItem(amount, right, "alignment");
        EXPECT_TRUE(FindItem(design.Layout(), image)->image.size() == logo.size());

        // The live preview lays the layout out over this invoice.
        d->RefreshPreview();
        EXPECT_EQ(d->Preview->Document().PageCount(), 1);
        EXPECT_TRUE(d->Preview->Document().PageText(0).contains("Repair work"));

        // Set As Default leaves the design unmodified, and the new template is stored and made the
        // default.
        d->SetAsDefaultClick();
        EXPECT_FALSE(design.IsModified());
        QTest::mouseClick(d->bbClose, Qt::LeftButton);
    };
    TfrmSelectReportForm dialog(1, form_.get());
    QTest::mouseClick(dialog.bbNew, Qt::LeftButton);
    ASSERT_TRUE(scriptRan);
    // The only error is the save refused inside the script.
    ASSERT_EQ(prompt_.errors.size(), 1) << errors().toStdString();
    EXPECT_EQ(templates(), 2);
    EXPECT_EQ(ReportStore::DefaultName(1), "Acme Invoice");
    ASSERT_EQ(dialog.grdTemplates->rowCount(), 2);
    EXPECT_EQ(dialog.CurrentName(), "Acme Invoice") << "the list stands on the new template";

    // The window's Print prints the default: the new layout with the logo.
    QWidget window;
    // Print commands for SalesInv templates of Kind 1, with a source callback that returns the
    // invoice as a TBusinessObject* in std::any; Print uses the stored default.
    TPrintCommands commands(&window, QStringLiteral("SalesInv"), 1, [this] {
        return std::any(static_cast<TBusinessObject*>(invoice_.get()));
    });
    ASSERT_TRUE(commands.Print());
    ASSERT_EQ(printed.size(), 1);
    const TReportDocument& doc = printed[0];
    const QString text = doc.PageText(0);
    // The invoice's Ref is read back from the data file.
    const QString ref = scalar("select Ref from SalesInv").toString();
    ASSERT_FALSE(ref.isEmpty());
    for (const QString& expected : {ref, dmApp->Company().value(u"NAME").toString().trimmed(),
                                    QString("Repair work"), QString("100.00")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " in\n"
                                             << text.toStdString();
    // No line reads exactly INVOICE, so the shipped layout was not used.
    EXPECT_FALSE(text.split('\n').contains("INVOICE")) << "not the shipped layout";
    int logos = 0;
    // Both images are converted to ARGB32 before comparing, since the drawn copy may come back in
    // another format.
    for (const TDrawOp& op : doc.Pages[0])
        if (op.kind == TDrawOp::Image && op.image.convertToFormat(QImage::Format_ARGB32) ==
                                             logo.convertToFormat(QImage::Format_ARGB32))
            ++logos;
    // The logo is drawn exactly once on the page.
    EXPECT_EQ(logos, 1);
}

} // namespace
