/*
 * Asks for the name of a language in a small dialog and writes nothing to a database. The
 * constructor builds the controls and connects the buttons, and SaveButtonClick closes with mrOk
 * once a name is present. The text stays in the edit box for the caller to read.
 */
#include "xpLanguageEditFormUnit.h"

#include "AdvGlowButton.h"
#include "cxeditors.h"
#include "genmessagesunit.h"
#include "xpMessageUnit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

// Creation is deferred so that FinishCreate runs last, when the controls exist.
TxpLanguageEditForm::TxpLanguageEditForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("xpLanguageEditForm"));
    setWindowTitle(QStringLiteral("Новый язык"));
    UnitName = QStringLiteral("xpLanguageEditFormUnit");
    auto *v = new QVBoxLayout(ClientArea());
    auto *f = new QFormLayout;
    edLanguage = new TcxTextEdit(ClientArea());
    edLanguage->setObjectName(QStringLiteral("edLanguage"));
    edLanguage->setMaxLength(255);
    f->addRow(QStringLiteral("Наименование"), edLanguage);
    v->addLayout(f);
    auto *h = new QHBoxLayout;
    h->addStretch(1);
    SaveButton = new TAdvGlowButton(ClientArea());
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    SaveButton->setText(QStringLiteral("Сохранить"));
    CancelButton = new TAdvGlowButton(ClientArea());
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setText(QStringLiteral("Отмена"));
    CancelButton->setProperty("cancel", true);
    // Keeps Cancel from becoming the button that Enter presses.
    CancelButton->setAutoDefault(false);
    h->addWidget(SaveButton);
    h->addWidget(CancelButton);
    v->addLayout(h);
    connect(SaveButton, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("SaveButtonClick"), [this] { SaveButtonClick(); }); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    resize(420, 110);
    FinishCreate();
}

TxpLanguageEditForm::~TxpLanguageEditForm() = default;

// Trimming serves the test alone: "   " is refused and the dialog stays open, while " abc " is
// accepted with its spaces.
void TxpLanguageEditForm::SaveButtonClick()
{
    if (edLanguage->text().trimmed().isEmpty()) {
        ShowWarning(QStringLiteral("Укажите иностранный язык."));
        edLanguage->setFocus();
        return;
    }
    SetModalResult(mrOk);
}
