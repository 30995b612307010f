/*
 * Builds the About dialog: a theme icon beside a column holding the product name in a larger bold
 * font, the version line and selectable contact text, with one default OK button that accepts the
 * dialog. The static helpers return the name and version text on their own, so other callers can
 * show the same strings.
 */
#include "app/AboutDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Joined by VersionLine; with these values it reads "Version 4.0  Build 2.9".
constexpr int kMajor = 4, kMinor = 0, kBuildMajor = 2, kBuildMinor = 9;
}

QString TdlgAbout::ProductName() {
    return QStringLiteral("Quillon Accounting Standard Edition");
}

QString TdlgAbout::VersionLine() {
    return QStringLiteral("Version ") + QString::number(kMajor) + u'.' + QString::number(kMinor) +
           QStringLiteral("  Build ") + QString::number(kBuildMajor) + u'.' +
           QString::number(kBuildMinor);
}

TdlgAbout::TdlgAbout(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About"));

    auto* icon = new QLabel;
    icon->setPixmap(QIcon::fromTheme(QStringLiteral("view-bank")).pixmap(64, 64));
    icon->setAlignment(Qt::AlignTop);

    auto* product = new QLabel(ProductName());
    product->setObjectName(QStringLiteral("lbProduct"));
    QFont big = product->font();
    // Scales the inherited point size, so for example 10 pt becomes 14 pt.
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    product->setFont(big);
    auto* version = new QLabel(VersionLine());
    version->setObjectName(QStringLiteral("lbVersion"));
    auto* contact = new QLabel(QStringLiteral("Velmora Software\n"
                                              "Sales: sales@velmora.example\n"
                                              "Support: support@velmora.example\n"
                                              "Web: www.velmora.example"));
    // The contact text can be selected and copied with the mouse but not edited.
    contact->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* text = new QVBoxLayout;
    text->addWidget(product);
    text->addWidget(version);
    text->addSpacing(12);
    text->addWidget(contact);
    text->addStretch();

    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addSpacing(12);
    // Stretch factor 1 gives the text column all spare width and leaves the icon at its own size.
    top->addLayout(text, 1);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("&Ok"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
}
