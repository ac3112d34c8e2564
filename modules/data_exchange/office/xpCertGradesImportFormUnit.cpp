/*
 * Asks for a spreadsheet file, a sheet and the place where the grades start, and keeps the answers
 * in its public fields for the caller to read after the form closes. The import button opens the
 * file dialog and ends the form with mrOk once a file is picked; the close button ends it with
 * mrCancel. The file itself is not opened here.
 */
#include "xpCertGradesImportFormUnit.h"

#include "AdvGlowButton.h"
#include "office_auto.h"
#include "xpFileDialogs.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

TxpCertGradesImportForm::TxpCertGradesImportForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    // The base is constructed with TDeferredCreate, so the widgets are in place before
    // FinishCreate runs.
    buildUi();
    FinishCreate();
}

void TxpCertGradesImportForm::buildUi()
{
    setObjectName(QStringLiteral("xpCertGradesImportForm"));
    setWindowTitle(QStringLiteral("Импорт"));
    resize(241, 195);
    setMinimumSize(241, 195);
    auto *layout = new QVBoxLayout(ClientArea());
    cxLabel7 = new QLabel(QStringLiteral("Загружать с листа"), ClientArea());
    cxLabel7->setObjectName(QStringLiteral("cxLabel7"));
    SheetName = new QLineEdit(QStringLiteral("1"), ClientArea());
    SheetName->setObjectName(QStringLiteral("SheetName"));
    cxLabel11 = new QLabel(QStringLiteral("оценки с"), ClientArea());
    cxLabel11->setObjectName(QStringLiteral("cxLabel11"));
    // Both numbers count from 1 and start at 3. In spite of the Skip names they give the first row
    // and column that hold grades, as the labels around them read: 3 means that two are passed
    // over.
    const auto spin = [this](const char *Name) {
        auto *s = new QSpinBox(ClientArea());
        s->setObjectName(QString::fromLatin1(Name));
        s->setRange(1, 100000);
        s->setValue(3);
        return s;
    };
    SkipRows = spin("SkipRows");
    SkipCols = spin("SkipCols");
    cxLabel8 = new QLabel(QStringLiteral("строки"), ClientArea());
    cxLabel8->setObjectName(QStringLiteral("cxLabel8"));
    cxLabel9 = new QLabel(QStringLiteral("столбца"), ClientArea());
    cxLabel9->setObjectName(QStringLiteral("cxLabel9"));
    layout->addWidget(cxLabel7);
    layout->addWidget(SheetName);
    layout->addWidget(cxLabel11);
    auto *numbers = new QGridLayout;
    numbers->addWidget(SkipRows, 0, 0);
    numbers->addWidget(cxLabel8, 0, 1);
    numbers->addWidget(SkipCols, 1, 0);
    numbers->addWidget(cxLabel9, 1, 1);
    layout->addLayout(numbers);
    layout->addStretch();
    Panel1 = new QWidget(ClientArea());
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *buttons = new QHBoxLayout(Panel1);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    XLSImport = new TAdvGlowButton(Panel1);
    XLSImport->setObjectName(QStringLiteral("XLSImport"));
    XLSImport->setText(QStringLiteral("Импорт"));
    CancelButton = new TAdvGlowButton(Panel1);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setText(QStringLiteral("Закрыть"));
    CancelButton->setProperty("cancel", true);
    buttons->addWidget(XLSImport);
    buttons->addWidget(CancelButton);
    layout->addWidget(Panel1);
    LoadDialog = new QFileDialog(this);
    LoadDialog->setObjectName(QStringLiteral("LoadDialog"));
    LoadDialog->setAcceptMode(QFileDialog::AcceptOpen);
    LoadDialog->setFileMode(QFileDialog::ExistingFile);
    LoadDialog->setOption(QFileDialog::ReadOnly, true);
    connect(XLSImport, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("XLSImportClick"), [this] { XLSImportClick(); }); });
    connect(CancelButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("CancelButtonClick"), [this] { CancelButtonClick(); }); });
}

void TxpCertGradesImportForm::XLSImportClick()
{
    // The filter is asked for at each click and not once in buildUi, and is turned into the list
    // form that QFileDialog takes.
    QString filter;
    AppSelector().GetFileFilter(filter, TTableApplication::PurposeOpen);
    LoadDialog->setNameFilters(xp::filterToNameFilters(filter));
    const QString chosen = xp::runFileDialog(*LoadDialog);
    // A cancelled file dialog leaves the form open with its fields unchanged.
    if (chosen.isEmpty())
        return;
    FileName = chosen;
    Accepted = true;
    SetModalResult(mrOk);
}

void TxpCertGradesImportForm::CancelButtonClick()
{
    // FileName is not cleared here, so Accepted is what tells whether the choice counts.
    Accepted = false;
    SetModalResult(mrCancel);
}
