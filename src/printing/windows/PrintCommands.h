#pragma once

#include <QObject>

#include <any>
#include <functional>
#include <memory>

class QToolButton;
class QPushButton;
class QWidget;
class TrptDM;
class TfrmBO;

// The print commands of a window ("&Print", "&Print Preview", "&Select
// Report Form"): the print form is acquired from the Reports repository on
// first use and kept until the window goes. Before every command the window
// may save what it shows (a modified document is saved first). Failures are
// shown.
class TPrintCommands : public QObject {
    Q_OBJECT
public:
    using SourceFunction = std::function<std::any()>;
    TPrintCommands(QWidget* window, QString reportName, int kind, SourceFunction source,
                   std::function<void()> beforePrint = {});
    ~TPrintCommands() override;
    // The print commands of a document's record window: its business object
    // is printed, saved first when changed.
    static TPrintCommands* ForRecord(TfrmBO* window, QString reportName, int kind);

    // The kind's default template, to the printer chosen in the print dialog.
    bool Print();
    // The same without the dialog, to the default printer (a till's receipt).
    bool PrintDirect();
    // The kind's default template, to the preview.
    bool Preview();
    // The "Select Report Form" dialog for the kind.
    bool SelectReportForm();
    // "Send by E-mail...": the document (saved first when modified) goes
    // out as PDF through the kind's default template, by the handler the
    // mail windows register; false without one.
    bool SendByMail();

    // Sending by e-mail lives above printing: its windows register the
    // handler at start, and every document window's Others menu offers it.
    using MailHandler =
        std::function<void(QWidget* window, TrptDM& form, int kind, const std::any& source)>;
    static void SetMailHandler(MailHandler handler);
    // Whether the kind's windows offer "Send by E-mail..." (a handler is
    // registered and the kind is a document's).
    static bool SendsByMail(int kind);

    // A "&Print" button (bbPrint) that prints through the dialog.
    QPushButton* MakePrintButton(QWidget* parent);
    // An "O&thers ..." button whose menu offers "&Print Preview",
    // "&Select Report Form" and, for a document, "Send by &E-mail...".
    QToolButton* MakeOthersButton(QWidget* parent);

    TrptDM* Report() const { return report_.get(); }

private:
    TrptDM& prepare();
    bool print(bool showDialog);

    QWidget* window_;
    QString reportName_;
    int kind_;
    SourceFunction source_;
    std::function<void()> beforePrint_;
    std::unique_ptr<TrptDM> report_;
};
