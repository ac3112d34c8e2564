/*
 * Edits the values of one staff post in a dialog, working on plain fields that the caller sets
 * beforehand and reads afterwards. FormShow copies the fields into the controls, and the confirm
 * handler copies them back only once the VUS check has passed. Cancelling therefore leaves the
 * fields as they were handed over, with Confirmed false. Nothing here writes to the database; it
 * is read for the rank list and the VUS check.
 */
#include "xpStaffPositionEditFormUnit.h"

#include "AdvGlowButton.h"
#include "Format.h"
#include "VarUtils.h"
#include "cxComboBox.h"
#include "cxeditors.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

TxpStaffPositionEditForm::TxpStaffPositionEditForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("xpStaffPositionEditForm"));
    UnitName = QStringLiteral("xpStaffPositionEditFormUnit");
    auto *v = new QVBoxLayout(ClientArea());
    auto *grid = new QGridLayout;
    // Makes one text field and leaves its placement to the caller. A MaxLength of 0 sets no limit,
    // as for the free-text note. Digits adds both a filter while typing and a check on leaving the
    // field.
    auto text = [this](const char *Name, int MaxLength, bool Digits) {
        auto *e = new TcxTextEdit(ClientArea());
        e->setObjectName(QString::fromLatin1(Name));
        if (MaxLength > 0)
            e->setMaxLength(MaxLength);
        if (Digits) {
            // Digits and the point only; the rule on leaving follows.
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), e));
            // The validator works on single characters and lets through entries such as 000, so
            // the value as a whole is judged only when editing ends.
            connect(e, &QLineEdit::editingFinished, this, [this, e] {
                Guard(QStringLiteral("codestaffEditingDone"), [e] { codestaffEditingDone(e); });
            });
        }
        return e;
    };
    edtcode3 = text("edtcode3", 6, true);
    edtcode3_1 = text("edtcode3_1", 6, true);
    edtcode2 = text("edtcode2", 3, true);
    edtcode = text("edtcode", 3, true);
    auto *codes = new QHBoxLayout;
    for (QWidget *w : {static_cast<QWidget *>(edtcode3), static_cast<QWidget *>(edtcode3_1),
                       static_cast<QWidget *>(edtcode2), static_cast<QWidget *>(edtcode)})
        codes->addWidget(w);
    int row = 0;
    grid->addWidget(new QLabel(QStringLiteral("Код должности"), ClientArea()), row, 0);
    grid->addLayout(codes, row++, 1);
    edtQuantity = new TcxSpinEdit(ClientArea());
    edtQuantity->setObjectName(QStringLiteral("edtQuantity"));
    // The lower bound of 1 keeps a post from being confirmed with a quantity of zero.
    edtQuantity->setRange(1, 10000);
    edtQuantity->setValue(1);
    grid->addWidget(new QLabel(QStringLiteral("Количество"), ClientArea()), row, 0);
    grid->addWidget(edtQuantity, row++, 1);
    edtComment = text("edtComment", 0, false);
    edtComment_code = text("edtComment_code", 2, true);
    auto *note = new QHBoxLayout;
    note->addWidget(edtComment, 1);
    note->addWidget(edtComment_code);
    grid->addWidget(new QLabel(QStringLiteral("Примечание"), ClientArea()), row, 0);
    grid->addLayout(note, row++, 1);
    edtMilRank = new TcxComboBox(ClientArea());
    edtMilRank->setObjectName(QStringLiteral("edtMilRank"));
    edtMilRank->setStyle(TComboBoxStyle::csDropDownList);
    edtMilRank->loaded();
    grid->addWidget(new QLabel(QStringLiteral("Требуемое звание"), ClientArea()), row, 0);
    grid->addWidget(edtMilRank, row++, 1);
    edtVUS = text("edtVUS", 7, true);
    grid->addWidget(new QLabel(QStringLiteral("Требуемый ВУС"), ClientArea()), row, 0);
    grid->addWidget(edtVUS, row++, 1);
    v->addLayout(grid);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnSaveStaffPos = new TAdvGlowButton(ClientArea());
    btnSaveStaffPos->setObjectName(QStringLiteral("btnSaveStaffPos"));
    btnSaveStaffPos->setText(QStringLiteral("Подтвердить"));
    btnCancel = new TAdvGlowButton(ClientArea());
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setText(QStringLiteral("Отменить"));
    btnCancel->setProperty("cancel", true);
    // Keeps Enter from picking this button as the dialog's default, which would drop the input.
    btnCancel->setAutoDefault(false);
    buttons->addWidget(btnSaveStaffPos);
    buttons->addWidget(btnCancel);
    v->addLayout(buttons);
    connect(btnSaveStaffPos, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnSaveStaffPosClick"), [this] { btnSaveStaffPosClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnCancelClick"), [this] { btnCancelClick(); }); });
    FinishCreate();
}

TxpStaffPositionEditForm::~TxpStaffPositionEditForm() = default;

void TxpStaffPositionEditForm::FormShow()
{
    TxpForm::FormShow();
    // Cleared on each showing, so a form shown again and then cancelled does not report the
    // earlier confirmation.
    Confirmed = false;
    edtcode3->setText(Code3);
    edtcode3_1->setText(Code3_1);
    edtcode2->setText(Code2);
    edtcode->setText(Code);
    edtQuantity->setValue(Quantity);
    edtComment->setText(Comment);
    edtComment_code->setText(CommentCode);
    edtVUS->setText(Vus);
    // The list has to be filled before the rank is selected below, because the selection searches
    // its entries.
    dataModule().FillComboFromSQL(edtMilRank,
                                  QStringLiteral("SELECT id_mil_rank, title::varchar(254) FROM military_rank \r\n"
                                                 "WHERE is_foreign_state = false \r\nORDER BY level"),
                                  false, false);
    // The key is widened to qint64 before the search through the entries' data. If no entry
    // carries it, findData gives -1 and the combo shows no selection, which the confirm handler
    // reads back as rank 0 with an empty name.
    edtMilRank->setCurrentIndex(edtMilRank->findData(QVariant(qint64(RankId))));
}

void TxpStaffPositionEditForm::codestaffEditingDone(TcxTextEdit *Edit)
{
    const QString text = Edit->text().trimmed();
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // Writes back the text and not the parsed number, so leading zeros survive: 012 stays 012,
    // while 000 parses to 0 and is cleared. An empty field fails to parse and simply stays empty.
    if (ok && value != 0)
        Edit->setText(text);
    else
        Edit->clear();
}

void TxpStaffPositionEditForm::btnSaveStaffPosClick()
{
    const QString vus = edtVUS->text().trimmed();
    // The check runs only when the application setting asks for it, and an empty VUS passes
    // because the field is optional.
    if (xpApp().CheckVus && !vus.isEmpty()) {
        QVariant count;
        dataModule().GetValueFromSQLDef(
            count,
            xp::format(QStringLiteral("select count(*) from (select 1 from vus where code=%0:s union select 1 from "
                                      "vus_custom where code=%0:s) t"),
                       {SqlStringLiteral(vus)}),
            QVariant(0));
        // An empty result is treated like a count of 0. Returning here comes before any field is
        // assigned, so the dialog stays open with the input intact and the caller's values
        // untouched.
        if (xp::varIsEmptyOrNull(count) || xp::varToInt64(count) == 0) {
            ShowWarning(QStringLiteral("ВУС отсутствует в справочнике военно-учетных специальностей"));
            edtVUS->setFocus();
            return;
        }
    }
    Quantity = edtQuantity->value();
    // Index -1 means no rank is chosen; key and name are then reset together so that they cannot
    // disagree.
    RankId = edtMilRank->currentIndex() < 0 ? 0 : qint32(edtMilRank->currentData().toLongLong());
    RankName = edtMilRank->currentIndex() < 0 ? QString() : edtMilRank->currentText();
    Code3 = edtcode3->text();
    Code3_1 = edtcode3_1->text();
    Code2 = edtcode2->text();
    Code = edtcode->text();
    Comment = edtComment->text();
    CommentCode = edtComment_code->text();
    Vus = edtVUS->text();
    // Set before the modal result, so the flag already holds when the caller gets control back.
    Confirmed = true;
    SetModalResult(mrOk);
}

void TxpStaffPositionEditForm::btnCancelClick()
{
    SetModalResult(mrCancel);
}
