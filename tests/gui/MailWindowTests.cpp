// Sending by e-mail from the windows: "Send by E-mail..." in a sales
// invoice's Others menu (the message as the templates made it, changed by
// the user, handed to a stub mail program), the customer list's statements
// naming the customer without an address, and the preferences' E-mail page
// keeping the SMTP password out of the data file.
#include "DataFileFixture.h"
#include "ScriptedPrompt.h"
#include "WindowFixture.h"

#include "admin/Registration.h"
#include "admin/windows/PreferenceWindow.h"
#include "admin/windows/Registration.h"
#include "core/dmLookup.h"
#include "invoicing/InvoicePrintForms.h"
#include "invoicing/Registration.h"
#include "invoicing/TradeInvBO.h"
#include "invoicing/windows/CustStmtCommands.h"
#include "invoicing/windows/PartyAcctWindow.h"
#include "invoicing/windows/Registration.h"
#include "invoicing/windows/TradeInvWindow.h"
#include "mail/MailSettings.h"
#include "mail/SentMail.h"
#include "mail/windows/MailSettingsPage.h"
#include "mail/windows/SendMailDialog.h"
#include "printing/windows/PrintCommands.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Drives the sales invoice, customer list and preference windows against a seeded data file, with
// the mail program replaced by a shell stub that logs its arguments. SetUp adds one customer with
// an e-mail address and one without, an item to invoice, and the company name, then writes the
// stub and points the environment variable at it. Each test opens a window, answers the modal
// dialog it raises through whenAsked, and then checks the stub's log, the scripted prompt's
// messages and errors, and the SentMail and MailSetting tables. TearDown removes the variable, the
// mail handler and the lookup again.
class MailWindows : public WindowTest<testsupport::DataFileTest> {
protected:
    // Registers the invoicing and admin business objects, their windows and the invoicing print
    // forms, so the lists, record windows and the Others menu used below can be opened.
    void Register(TdmContext& context, TWindowContext& windows) override {
        RegisterInvoicing(context);
        RegisterInvoicingWindows(windows);
        RegisterInvoicingPrintForms(context);
        RegisterAdmin(context);
        RegisterAdminWindows(windows);
        RegisterMailWindows();
    }
    void SetUp() override {
        WindowTest::SetUp();
        // The global points at the fixture's own lookup_, so TearDown resets it to nullptr before
        // the fixture goes away.
        dmLookup = &lookup_;
        // Acme has an address and Bravo leaves Email out, which lets the statements test expect
        // one sent and one skipped.
        execSql("insert into CustAcct (Id, Version, Name, PrintedName, ControlAccountId, Balance, "
                "CreditLimit, TermsId, TaxAfterDisc, IsActive, Email) values (1, 1, 'Acme', "
                "'Acme Ltd', 13, 0, 10000, 2, 'F', 'T', 'accounts@acme.test')");
        execSql("insert into CustAcct (Id, Version, Name, PrintedName, ControlAccountId, Balance, "
                "CreditLimit, TermsId, TaxAfterDisc, IsActive) "
                "values (2, 1, 'Bravo', 'Bravo', 13, 0, 10000, 2, 'F', 'T')");
        // Item 2 is the single line that invoiceFor puts on each invoice.
        execSql("insert into ItemAcct (Id, Version, Kind, Name, Description, Taxable, SalesPrice, "
                "CostPrice, SalesAcctId, PurcAcctId, IsActive) "
                "values (2, 1, 0, 'Repair', 'Repair work', 'F', 50, 20, 19, 27, 'T')");
        // Gives the subject its company part: the template "{document} from {company}" becomes
        // "Invoice <ref> from Velmora Trading".
        execSql("update Company set Name = 'Velmora Trading' where Id = 1");
        // Makes the application read the shared tables again after the direct SQL changes above.
        dmApp->RefreshSharedTables();
        // The stub mail program writes its arguments, one per line.
        stub_ = dir_.path() + "/mail-stub.sh";
        QFile f(stub_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // $0 is the script's own path, so each call appends its arguments, one per line, to stub_
        // + ".log". Several calls in one test add up in the same file.
        f.write("#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$0.log\"\n");
        f.close();
        // The stub can only be run as a program once the owner-execute bit is set.
        QFile::setPermissions(stub_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("QUILLON_MAIL_PROGRAM", stub_.toLocal8Bit());
    }
    void TearDown() override {
        // Removes the variable first, so nothing after this test runs the stub from the removed
        // directory.
        qunsetenv("QUILLON_MAIL_PROGRAM");
        WindowTest::TearDown();
        TPrintCommands::SetMailHandler({});
        dmLookup = nullptr;
    }
    // Saves a sales invoice dated today for the given customer, with one unit of item 2, and
    // returns the Id it was given on Save.
    int invoiceFor(int customer) {
        TboSalesInv inv;
        inv.StartAppend();
        inv.Table.FieldByName("Date_").setValue(QDate::currentDate().startOfDay());
        inv.Table.FieldByName("CustAcctId").setValue(customer);
        inv.tblLine.Append();
        inv.tblLine.FieldByName("ItemId").setValue(2);
        inv.tblLine.FieldByName("Qty").setValue(1.0);
        inv.tblLine.Post();
        inv.Save();
        return inv.Table.FieldByName("Id").asInteger();
    }
    // The log ends with a newline, so splitting "a\nb\n" gives ["a", "b", ""]. The trailing empty
    // entry counts toward the sizes asserted below. A stub that never ran gives an empty list.
    QStringList stubLog() {
        QFile f(stub_ + ".log");
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split('\n')
                                           : QStringList();
    }
    // Runs `fill` on the next modal dialog of that type and accepts it.
    template <class Dialog> void whenAsked(std::function<void(Dialog&)> fill, bool* seen) {
        // A zero-delay timer fires only once an event loop runs, which here is the modal loop of
        // the dialog the test is about to open. If some other modal is on top, it is closed and
        // seen stays false, so the test's ASSERT on it fails.
        QTimer::singleShot(0, [fill, seen] {
            auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (!d) {
                if (QWidget* other = QApplication::activeModalWidget())
                    other->close();
                return;
            }
            *seen = true;
            fill(*d);
            // Accepting ends the modal loop, so the call that opened the dialog can return.
            d->accept();
        });
    }

    TdmLookup lookup_;
    QString stub_;
};

TEST_F(MailWindows, TheInvoiceWindowSendsItsInvoiceAsTheUserChangedTheMessage) {
    const int id = invoiceFor(1);
    // Trimmed because the ref is compared exactly with the subject, the message text and the PDF
    // file name.
    const QString ref =
        scalar("select Ref from SalesInv where Id = :Id", {{"Id", id}}).toString().trimmed();
    auto* list = open<TfrmSalesInvList>(windows_->ListWindows, "SalesInv");
    list->EditClick();
    auto* w = qobject_cast<TfrmSalesInv*>(windows_->RecordWindows.Find("SalesInv"));
    ASSERT_NE(w, nullptr);
    QAction* send = nullptr;
    // Matches the text exactly, '&' mnemonic included.
    for (QAction* a : w->tbOthers->menu()->actions())
        if (a->text() == "Send by &E-mail...")
            send = a;
    ASSERT_NE(send, nullptr) << "the print commands offer it";

    bool asked = false;
    whenAsked<TdlgSendMail>(
        [&](TdlgSendMail& d) {
            EXPECT_EQ(d.edTo->text(), "accounts@acme.test");
            EXPECT_EQ(d.edSubject->text(), QString("Invoice %1 from Velmora Trading").arg(ref));
            EXPECT_TRUE(d.lbHow->text().contains("desktop's mail program"));
            // Send is enabled only while the To field holds an e-mail address.
            d.edTo->setText("not an address");
            EXPECT_FALSE(d.bbSend->isEnabled());
            d.edTo->setText("boss@acme.test");
            EXPECT_TRUE(d.bbSend->isEnabled());
            d.edSubject->setText("Your invoice " + ref);
        },
        &asked);
    // Runs synchronously. The dialog opens and the timer fills it in before trigger returns.
    send->trigger();
    ASSERT_TRUE(asked);
    ASSERT_TRUE(prompt_.errors.isEmpty()) << prompt_.errors.join('\n').toStdString();
    const QStringList args = stubLog();
    // The stub logs --attach, the PDF path, a third argument this test does not check, and then
    // the subject. The recipient can appear anywhere in the list, so it is checked with contains.
    ASSERT_GE(args.size(), 6) << args.join('|').toStdString();
    EXPECT_EQ(args[0], "--attach");
    EXPECT_TRUE(args[1].endsWith("/" + ref + ".pdf")) << args[1].toStdString();
    EXPECT_TRUE(QFile::exists(args[1]));
    EXPECT_EQ(args[3], "Your invoice " + ref);
    EXPECT_TRUE(args.contains("boss@acme.test"));
    EXPECT_EQ(prompt_.messages,
              QStringList{QString("Invoice %1 is in a new message to boss@acme.test in your mail "
                                  "program.")
                              .arg(ref)});
    // Exactly one record for this invoice, holding the address and subject as the user left them.
    const auto log = TSentMail::Of(1, id);
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].address, "boss@acme.test");
    EXPECT_EQ(log[0].subject, "Your invoice " + ref);
}

TEST_F(MailWindows, TheCustomerListSendsStatementsAndNamesTheCustomerWithoutAnAddress) {
    invoiceFor(1);
    invoiceFor(2);
    auto* list = open<TfrmCustAcctList>(windows_->ListWindows, "CustAcct");
    bool asked = false;
    // Accepts the statement date dialog unchanged.
    whenAsked<TdlgStmtOfAcctDate>([](TdlgStmtOfAcctDate&) {}, &asked);
    list->Statements->SendAllByMail(true);
    ASSERT_TRUE(asked);
    ASSERT_TRUE(prompt_.errors.isEmpty()) << prompt_.errors.join('\n').toStdString();
    // One summary: Acme's statement is sent, and Bravo is listed as skipped.
    ASSERT_EQ(prompt_.messages.size(), 1);
    const QString said = prompt_.messages[0];
    EXPECT_TRUE(said.startsWith("1 statement sent through the desktop's mail program"))
        << said.toStdString();
    EXPECT_TRUE(said.contains("Without an e-mail address:\nSkipped Statement of Account to "))
        << said.toStdString();
    EXPECT_TRUE(said.endsWith("for Bravo: no e-mail address")) << said.toStdString();
    EXPECT_TRUE(stubLog().contains("accounts@acme.test"));
    // Exactly one SentMail row of this report kind, matching the single statement that was sent.
    EXPECT_EQ(scalar("select count(*) from SentMail where ReportKind = 16").toInt(), 1);
}

TEST_F(MailWindows, ThePreferencesKeepTheSmtpSettingsAndThePasswordOnlyOnTheWorkstation) {
    auto* w = open<TfrmPreference>(windows_->SingleRecordWindows, "Preference");
    ASSERT_NE(w, nullptr);
    TMailSettingsPage* page = w->pgMail;
    // The subject template the page shows before anything is saved.
    EXPECT_EQ(page->edSubject->text(), "{document} from {company}");
    QTest::keyClicks(page->edSmtpHost, "smtp.velmora.test");
    page->edSmtpPort->setValue(465);
    QTest::keyClicks(page->edSmtpUser, "billing");
    QTest::keyClicks(page->edSmtpPassword, "pa55-word");
    QTest::keyClicks(page->edSenderAddress, "billing@velmora.test");
    // SaveClick returns false when the page refuses a value, and the reason is then in
    // prompt_.errors.
    ASSERT_TRUE(w->SaveClick()) << prompt_.errors.join('\n').toStdString();
    EXPECT_EQ(testsupport::dumpRows("select SmtpHost, SmtpPort, SmtpUser, SenderAddress from "
                                    "MailSetting"),
              "smtp.velmora.test|465|billing|billing@velmora.test\n");
    // Checks the whole row, not just the columns above, so the password is absent from every
    // column.
    EXPECT_FALSE(testsupport::dumpRows("select * from MailSetting").contains("pa55-word"));
    // The password is kept under the host and user pair instead of in the data file.
    EXPECT_EQ(TMailCredentials::Password("smtp.velmora.test", "billing"), "pa55-word");
    EXPECT_TRUE(page->edSmtpPassword->text().isEmpty());

    // A refused value is shown and stays typed.
    page->edSenderAddress->clear();
    QTest::keyClicks(page->edSenderAddress, "billing at velmora");
    // The refused save reports one error and keeps the typed text, so the user can correct it.
    EXPECT_FALSE(w->SaveClick());
    EXPECT_EQ(prompt_.errors, QStringList{"Sender address is not an e-mail address!"});
    EXPECT_EQ(page->edSenderAddress->text(), "billing at velmora");
    // Cancel brings back the last saved sender address.
    ASSERT_TRUE(w->CancelClick());
    EXPECT_EQ(page->edSenderAddress->text(), "billing@velmora.test");
}

} // namespace
