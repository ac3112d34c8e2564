/*
 * Edits one row of discipline_cycles through editors bound to its columns; the status combo alone
 * stands apart and is carried by hand. buildUi prepares the table, the three lookups and the
 * editors, and FormShow opens the lookups. NewData and LoadData set the status combo, ValidateData
 * checks the row and the controls, and SaveData copies the status into the row before the base
 * class saves it.
 */
#include "xpDisciplineCycleEditFormUnit.h"

#include "DisciplineArchiveCheck.h"
#include "Field.h"
#include "RefBookForm.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "qdm_data_components.h"

TxpDisciplineCycleEditForm::TxpDisciplineCycleEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    // The base constructor gets TDeferredCreate, and FinishCreate is called last, when the table
    // name, the key and the editors are in place.
    buildUi();
    FinishCreate();
}

TxpDisciplineCycleEditForm::~TxpDisciplineCycleEditForm() = default;

void TxpDisciplineCycleEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpDisciplineCycleEditForm"));
    Table->SetTableName(QStringLiteral("discipline_cycles"));
    Table->KeyField = QStringLiteral("dis_cycle_id");
    // concat_ws skips NULL parts, so a type without a number is listed by its bare name.
    m_types = std::make_unique<xp::TRefBookLookup>(
        this, QStringLiteral("SELECT discipline_type, concat_ws('. ',nomer,name)::varchar(254) AS name "
                             "FROM discipline_type ORDER BY 2"));
    m_blocks = std::make_unique<xp::TRefBookLookup>(
        this, QStringLiteral("SELECT id, concat_ws('. ',index,name)::varchar(254) AS name FROM discipline_blocks "
                             "WHERE status = 1 ORDER BY 2"));
    // coalesce counts an entry with a NULL archive flag as not archived, so it stays in the list.
    m_classifier = std::make_unique<xp::TRefBookLookup>(
        this, QStringLiteral("SELECT id, title::varchar(254) AS title FROM discipline_cycle_classifier "
                             "WHERE NOT coalesce(archive, false) ORDER BY sort"));
    xp::TRefBookEditors e(this);
    edtIndex = e.Text(QStringLiteral("edtIndex"), QStringLiteral("Индекс цикла"), QStringLiteral("dis_cycle_index"), 10);
    edtName = e.Text(QStringLiteral("edtName"), QStringLiteral("Цикл дисциплин"), QStringLiteral("dis_cycle"));
    edtDescript = e.Memo(QStringLiteral("edtDescript"), QStringLiteral("Описание"), QStringLiteral("dis_cycle_descript"), 500);
    SortEdit = e.Text(QStringLiteral("SortEdit"), QStringLiteral("Сортировка"), QStringLiteral("dis_cycle_sort"), 4);
    SortEdit->setOnKeyPress([this](QObject *Sender, QChar &Key) { SortEditKeyPress(Sender, Key); });
    chkHide = e.Check(QStringLiteral("chkHide"), QStringLiteral("Скрыть в РУП и учебном плане"), QStringLiteral("hide"));
    chkIsProf = e.Check(QStringLiteral("chkIsProf"), QStringLiteral("Профессиональный цикл"), QStringLiteral("is_prof"));
    cbDisciplineType = e.Lookup(QStringLiteral("cbDisciplineType"), QStringLiteral("Тип дисциплины\n(Указ.СС-ЗМО 205)"),
                                QStringLiteral("discipline_type"), *m_types, QStringLiteral("discipline_type"),
                                QStringLiteral("name"));
    cbBlock = e.Lookup(QStringLiteral("cbBlock"), QStringLiteral("Блок"), QStringLiteral("block"), *m_blocks,
                       QStringLiteral("id"), QStringLiteral("name"));
    cbClassifier = e.Lookup(QStringLiteral("cbClassifier"), QStringLiteral("Цикл (обязат.)"),
                            QStringLiteral("cycle_classifier_id"), *m_classifier, QStringLiteral("id"),
                            QStringLiteral("title"));
    cbStatus = e.PlainCombo(QStringLiteral("cbStatus"), QStringLiteral("Статус"), {});
    xp::fillStatusCombo(cbStatus);
    // activated fires on the user's choice and not when code selects an item, so setting the combo
    // in NewData or LoadData does not mark the record modified by this path.
    connect(cbStatus, qOverload<int>(&QComboBox::activated), this, [this] { MarkModified(); });
}

void TxpDisciplineCycleEditForm::SortEditKeyPress(QObject *Sender, QChar &Key)
{
    xp::digitsOnlyKeyPress(Sender, Key);
}

void TxpDisciplineCycleEditForm::FormShow()
{
    TxpEditForm::FormShow();
    m_types->Open();
    m_blocks->Open();
    m_classifier->Open();
}

void TxpDisciplineCycleEditForm::NewData()
{
    TxpEditForm::NewData();
    cbStatus->SetItemIndex(0);
}

// The base class loads the row first; the status is then read from it, since the combo has no
// column binding.
void TxpDisciplineCycleEditForm::LoadData()
{
    TxpEditForm::LoadData();
    TField *status = xp::rowField(this, QStringLiteral("status"));
    xp::showStatus(cbStatus, status ? status->AsVariant() : QVariant());
}

bool TxpDisciplineCycleEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    if (edtName->Text().isEmpty())
        return xp::refuseCheck(edtName, QStringLiteral("Укажите название цикла дисциплин."));
    TField *classifier = xp::rowField(this, QStringLiteral("cycle_classifier_id"));
    // Tests the row's field, not the text of the combo; NULL and 0 both count as no choice.
    if (!classifier || classifier->IsNull() || classifier->AsInteger() == 0)
        return xp::refuseCheck(cbClassifier, QStringLiteral("Укажите название цикла из классификатора."));
    bool whole = false;
    const int sort = SortEdit->Text().toInt(&whole);
    // toInt clears the flag for text that is not a whole number, so an empty field and "1a" are
    // refused, as is -1, while 0 and 25 pass.
    if (!whole || sort < 0)
        return xp::refuseCheck(SortEdit, QStringLiteral("Сортировка должна иметь целое положительное значение"));
    // Runs last, after the field checks have passed, and its answer becomes the result of the
    // whole validation.
    return xp::disciplineArchiveAllowed(
        this, cbStatus, xp::DisciplineCycleInForceSQL, QStringLiteral("dis_cycle_id"),
        QStringLiteral("Невозможно перевести цикл в архив, т.к. имеются действующие связанные записи"));
}

void TxpDisciplineCycleEditForm::SaveData()
{
    // A read-only or closed table is left untouched. Otherwise the row enters edit mode, unless it
    // is there already, before the status is written.
    if (!Table->ReadOnly && Table->Active()) {
        if (!xp::rowEditing(this))
            Table->Edit();
        xp::setRowField(this, "status", qint32(xp::statusOf(cbStatus)));
    }
    Accepted = true;
    TxpEditForm::SaveData();
}
