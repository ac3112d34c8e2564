#include "xpDepersonalizePFunit.h"

#include "AdvGlowButton.h"
#include "cxeditors.h"
#include "genmessagesunit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TxpDepersonalizePFForm::TxpDepersonalizePFForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("xpDepersonalizePFForm"));
    setWindowTitle(QStringLiteral("Обезличивание л\\д"));
    UnitName = QStringLiteral("xpDepersonalizePFunit");
    auto *v = new QVBoxLayout(ClientArea());
    auto *grid = new QGridLayout;
    const auto text = [this, grid](const char *Name, const QString &Caption, int Row) {
        auto *e = new TcxTextEdit(ClientArea());
        e->setObjectName(QString::fromLatin1(Name));
        e->setMaxLength(255);
        auto *l = new QLabel(Caption, ClientArea());
        l->setBuddy(e);
        grid->addWidget(l, Row, 0);
        grid->addWidget(e, Row, 1, 1, 2);
        return e;
    };
    edSurname = text("edSurname", QStringLiteral("Фамилия:"), 0);
    edName = text("edName", QStringLiteral("Имя:"), 1);
    edPatronymic = text("edPatronymic", QStringLiteral("Отчество:"), 2);
    chbChangeAllOnAsterisk = new TcxCheckBox(ClientArea());
    chbChangeAllOnAsterisk->setObjectName(QStringLiteral("chbChangeAllOnAsterisk"));
    chbChangeAllOnAsterisk->setText(QStringLiteral("Изменить все символы на"));
    edSymbol = new TcxTextEdit(ClientArea());
    edSymbol->setObjectName(QStringLiteral("edSymbol"));
    edSymbol->setMaxLength(1);
    edSymbol->setText(QStringLiteral("*"));
    edSymbol->setMaximumWidth(40);
    grid->addWidget(chbChangeAllOnAsterisk, 3, 1);
    grid->addWidget(edSymbol, 3, 2);
    v->addLayout(grid);
    auto *h = new QHBoxLayout;
    h->addStretch(1);
    btnConfirm = new TAdvGlowButton(ClientArea());
    btnConfirm->setObjectName(QStringLiteral("btnConfirm"));
    btnConfirm->setText(QStringLiteral("Подтвердить"));
    btnCancel = new TAdvGlowButton(ClientArea());
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setText(QStringLiteral("Отмена"));
    btnCancel->setProperty("cancel", true);
    btnCancel->setAutoDefault(false);
    h->addWidget(btnConfirm);
    h->addWidget(btnCancel);
    v->addLayout(h);
    connect(chbChangeAllOnAsterisk, &QCheckBox::clicked, this, [this] {
        Guard(QStringLiteral("chbChangeAllOnAsteriskClick"), [this] { chbChangeAllOnAsteriskClick(); });
    });
    connect(btnConfirm, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    resize(420, 170);
    FinishCreate();
}

TxpDepersonalizePFForm::~TxpDepersonalizePFForm() = default;

void TxpDepersonalizePFForm::FormShow()
{
    TxpForm::FormShow();
    edSurname->setText(LastName);
    edName->setText(FirstName);
    edPatronymic->setText(Patronymic);
}

void TxpDepersonalizePFForm::chbChangeAllOnAsteriskClick()
{
    if (chbChangeAllOnAsterisk->isChecked()) {
        m_keptSurname = edSurname->text();
        m_keptName = edName->text();
        m_keptPatronymic = edPatronymic->text();
        const QString filler = edSymbol->text().isEmpty() ? QStringLiteral("*") : edSymbol->text();
        // Characters, not UTF-16 units or bytes.
        const auto fill = [&filler](const QString &Kept) { return filler.repeated(Kept.toUcs4().size()); };
        edSurname->setText(fill(m_keptSurname));
        edName->setText(fill(m_keptName));
        edPatronymic->setText(fill(m_keptPatronymic));
    } else {
        edSurname->setText(m_keptSurname);
        edName->setText(m_keptName);
        edPatronymic->setText(m_keptPatronymic);
    }
}
