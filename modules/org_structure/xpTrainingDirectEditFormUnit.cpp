/*
 * Edits one row of training_directions and shows beside it data that lives in other tables. The
 * bound editors work on the row directly; LoadData adds the classifier code and the latest
 * matching document, and the OKSO button fills several row fields from one pick. The index length
 * is checked when its editor is left, and the result waits in IndexValid until ValidateData
 * consults it. SaveData puts a default into an empty Gen_GOS before the base class saves.
 */
#include "xpTrainingDirectEditFormUnit.h"

#include "Field.h"
#include "Format.h"
#include "RefBookForm.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "work_programmes/selectoksonewunit.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"

#include <QLineEdit>

#include <memory>

TxpTrainingDirectEditForm::TxpTrainingDirectEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

// Defaulted here and not in the header, because destroying the unique_ptr needs the full type of
// TRefBookLookup, which the header only forward-declares.
TxpTrainingDirectEditForm::~TxpTrainingDirectEditForm() = default;

void TxpTrainingDirectEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpTrainingDirectEditForm"));
    Table->SetTableName(QStringLiteral("training_directions"));
    Table->KeyField = QStringLiteral("training_direct_id");
    m_science = std::make_unique<xp::TRefBookLookup>(
        this, QStringLiteral("select sid, concat_ws(' ',code,name)::varchar(254) as name from science_specialization "
                             "order by code"));
    xp::TRefBookEditors e(this);
    // No length limit: a longer index is reported when the editor is left.
    cxDBTextEdit1 = e.Text(QStringLiteral("cxDBTextEdit1"), QStringLiteral("Индекс"), QStringLiteral("training_index"));
    edtDirection = e.Text(QStringLiteral("edtDirection"), QStringLiteral("Направление подготовки (специальность)"),
                          QStringLiteral("training_direct"), 500);
    edtGroup = e.Text(QStringLiteral("edtGroup"), QStringLiteral("Укрупненная группа"), QStringLiteral("parentGroupName"), 100);
    edtQualification =
        e.Text(QStringLiteral("edtQualification"), QStringLiteral("Квалификация"), QStringLiteral("qualification"), 100);
    edtOKSO = e.ButtonEdit(QStringLiteral("edtOKSO"), QStringLiteral("Код ОКСО"));
    // The code shown here is derived from the row's okso key, so typing is blocked and the text
    // changes through the picker or LoadData.
    edtOKSO->setReadOnly(true);
    cbGenGOS = e.Combo(QStringLiteral("cbGenGOS"), QStringLiteral("Поколение ФГОС"), QStringLiteral("Gen_GOS"),
                       {QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("3+"),
                        QStringLiteral("3++"), QStringLiteral("4")},
                       20);
    cbGenGOS->setVisible(false);
    lcbScience = e.Lookup(QStringLiteral("lcbScience"), QStringLiteral("Научная специализация"),
                          QStringLiteral("science_spec"), *m_science, QStringLiteral("sid"), QStringLiteral("name"));
    lcbScience->setVisible(false);
    // These four have no row field behind them: LoadData fills them from a joined query and
    // nothing writes them back, hence the read-only state set below.
    edtRegNum = e.PlainText(QStringLiteral("edtRegNum"), QStringLiteral("Регистрационный номер"), 0);
    edtRegDate = e.PlainText(QStringLiteral("edtRegDate"), QStringLiteral("Дата регистрации"), 0);
    edtSeria = e.PlainText(QStringLiteral("edtSeria"), QStringLiteral("Серия"), 0);
    edtSerNum = e.PlainText(QStringLiteral("edtSerNum"), QStringLiteral("Номер серии"), 0);
    for (TcxTextEdit *licence : {edtRegNum, edtRegDate, edtSeria, edtSerNum})
        licence->setReadOnly(true);
    connect(cxDBTextEdit1, &QLineEdit::editingFinished, this, [this] {
        Guard(QStringLiteral("cxDBTextEdit1cxEditPropertiesValidate"), [this] { cxDBTextEdit1cxEditPropertiesValidate(); });
    });
    edtOKSO->setOnButtonClick([this](QObject *) {
        Guard(QStringLiteral("edtOKSOButtonClick"), [this] { edtOKSOButtonClick(); });
    });
}

void TxpTrainingDirectEditForm::FormShow()
{
    TxpEditForm::FormShow();
    m_science->Open();
}

void TxpTrainingDirectEditForm::cxDBTextEdit1cxEditPropertiesValidate()
{
    // The flag is raised again on each pass, so shortening the index and leaving the editor clears
    // an earlier refusal. An index of 8 characters passes, one of 9 is refused.
    IndexValid = true;
    if (cxDBTextEdit1->text().size() > 8) {
        IndexValid = false;
        xp::refuseCheck(cxDBTextEdit1, QStringLiteral("Длина индекса д.б. меньше 9 символов."));
    }
}

void TxpTrainingDirectEditForm::edtOKSOButtonClick()
{
    if (Table->ReadOnly || !Table->Active())
        return;
    TField *okso = xp::rowField(this, QStringLiteral("okso"));
    // The current classifier key, or 0 for none, goes into the picker, and the same variable is
    // stored in okso once a choice is made. A cancelled picker returns before the row is touched.
    int id = okso && !okso->IsNull() ? okso->AsInteger() : 0;
    QString code, title, qualification, group;
    if (!SelectOKSOWithGroup(code, title, qualification, group, id))
        return;
    if (!xp::rowEditing(this))
        Table->Edit();
    xp::setRowField(this, "okso", id);
    xp::setRowField(this, "training_direct", title);
    xp::setRowField(this, "qualification", qualification);
    xp::setRowField(this, "parentGroupName", group);
    // The code itself is not stored in the row; LoadData reads it again from c_okso by the okso
    // key.
    edtOKSO->setText(code);
    MarkModified();
}

void TxpTrainingDirectEditForm::LoadData()
{
    TxpEditForm::LoadData();
    const qint32 key = xp::recordKey(this);
    TxpDataModule *dm = xpDataModule();
    // These stay empty when the record has no key or no document matches, and the editors are set
    // from them regardless, so nothing from an earlier record remains on screen.
    QString num, date, seria, serNum;
    if (key > 0 && dm) {
        // One direction can be linked to several documents. Sorting by the link's own key in
        // descending order with LIMIT 1 picks the link with the highest key: of links 14 and 20,
        // number 20 wins even if its document has an earlier date. The date is turned into text by
        // the query, ready for a plain editor.
        const std::unique_ptr<TqdmQuery> q = dm->CreateDataSetFromSQL(xp::format(
            QStringLiteral("SELECT d.num, to_char(d.date, 'dd.mm.yyyy') AS date, d.num_seria, d.num_ser_n "
                           "FROM l_doc_hs_train_dir l JOIN f_doc_hs d ON d.f_doc_hs = l.f_doc_hs "
                           "WHERE l.f_training_directions = %d AND d.c_type_doc = 1 "
                           "ORDER BY l.l_doc_hs_train_dir DESC LIMIT 1"),
            {key}));
        if (!q->IsEmpty()) {
            num = q->FieldByName(u"num")->AsString();
            date = q->FieldByName(u"date")->AsString();
            seria = q->FieldByName(u"num_seria")->AsString();
            serNum = q->FieldByName(u"num_ser_n")->AsString();
        }
    }
    edtRegNum->setText(num);
    edtRegDate->setText(date);
    edtSeria->setText(seria);
    edtSerNum->setText(serNum);
    TField *okso = xp::rowField(this, QStringLiteral("okso"));
    QString code;
    if (dm && okso && !okso->IsNull())
        dm->GetStringFromSQL(code, QStringLiteral("select code FROM c_okso where id=") + QString::number(okso->AsInteger()));
    edtOKSO->setText(code);
}

bool TxpTrainingDirectEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    // No message here: the user was already told about the length when leaving the index editor.
    if (!IndexValid)
        return false;
    // Empties the editor before refusing, so that leftover blanks do not make the field look
    // filled in.
    const auto missing = [](TcxDBTextEdit *Edit, const QString &Message) {
        Edit->setText(QString());
        return xp::refuseCheck(Edit, Message, xp::TRefBookBox::Information);
    };
    if (xp::isBlank(cxDBTextEdit1->text(), true))
        return missing(cxDBTextEdit1, QStringLiteral("Заполните поле \"Индекс\"."));
    if (xp::isBlank(edtDirection->text(), true))
        return missing(edtDirection, QStringLiteral("Заполните поле \"Направление\"."));
    return true;
}

void TxpTrainingDirectEditForm::SaveData()
{
    TField *gen = xp::rowField(this, QStringLiteral("Gen_GOS"));
    // The generation combo is hidden, so the user cannot fill this field here; an empty value is
    // stored as "0", one of the combo's own items. A value already present is kept.
    if (gen && gen->AsString().isEmpty() && !Table->ReadOnly) {
        if (!xp::rowEditing(this))
            Table->Edit();
        xp::setRowField(this, "Gen_GOS", QStringLiteral("0"));
    }
    Accepted = true;
    TxpEditForm::SaveData();
}
