/*
 * Edits a timetable variant stored in one of two tables, the main one or the DO one, with the same
 * fields. The mode picks the table and the qdm_weeks column that refers to it: FormCreate takes it
 * from the owning list, and OnDoShow corrects it from the dataset before the form is shown.
 * Opening the variant table first reopens the list of school years. Saving then guards the link
 * between variant and weeks, refusing a change of year once weeks of the stored year use the
 * variant.
 */
#include "xpScheduleVariantsEditFormUnit.h"

#include "AdvGlowButton.h"
#include "DataSource.h"
#include "Field.h"
#include "Format.h"
#include "VarUtils.h"
#include "cxDBControls.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpLookFormUnit.h"
#include "xpMessageUnit.h"
#include "xpqdmSchedulingErrorsFormUnit.h"

#include <QGridLayout>
#include <QLabel>

namespace {

const char *const SchedVarMainTable = "qdm_schedule_variants";
const char *const SchedVarDoTable = "qdm_do_schedule_variants";

} // namespace

TxpScheduleVariantsEditForm::TxpScheduleVariantsEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TxpScheduleVariantsEditForm::~TxpScheduleVariantsEditForm()
{
    // The query is a member and dies before the data source, which is a child object deleted later
    // by the QObject destructor. Detaching it here keeps the source from pointing at a destroyed
    // dataset.
    if (dsSchoolYear)
        dsSchoolYear->SetDataSet(nullptr);
}

void TxpScheduleVariantsEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpScheduleVariantsEditForm"));
    setWindowTitle(QStringLiteral("Варианты расписания"));
    Table->SetTableName(QString::fromLatin1(SchedVarMainTable));
    Table->KeyField = QStringLiteral("sh_var_id");
    // The years are reloaded just before the variant opens, so the lookup can already resolve
    // s_year_id when the record arrives.
    Table->BeforeOpen = [this](TBufDataset &) { TableBeforeOpen(); };

    // Every school year and "not set" (a null key) dated before all of them.
    qdmqrySchoolYear = std::make_unique<TqdmQuery>();
    qdmqrySchoolYear->ReadOnly = true;
    qdmqrySchoolYear->SetSQL(QStringLiteral(
        "SELECT xp_key, CAST(name AS VARCHAR(254)) AS \"Name\", begdate AS \"BegDate\" FROM school_year \r\n"
        "UNION ALL \r\n"
        "SELECT NULL, CAST('<Не задан>' AS VARCHAR(254)), CAST('1913-01-01' AS DATE) \r\n"
        "ORDER BY 3"));
    dsSchoolYear = new TDataSource(this);
    dsSchoolYear->SetDataSet(qdmqrySchoolYear.get());

    auto *grid = new QGridLayout(ClientPanel);
    auto add = [&](int Row, const QString &Caption, QWidget *Editor) {
        grid->addWidget(new QLabel(Caption, ClientPanel), Row, 0, Qt::AlignLeft | Qt::AlignVCenter);
        grid->addWidget(Editor, Row, 1);
    };
    cxdbedtShVarName = new TcxDBTextEdit(ClientPanel);
    cxdbedtShVarName->setObjectName(QStringLiteral("cxdbedtShVarName"));
    cxdbedtShVarName->SetDataSource(DataSource);
    cxdbedtShVarName->SetDataField(QStringLiteral("sh_var_name"));
    add(0, QStringLiteral("Название варианта"), cxdbedtShVarName);
    cxdblookupSchoolYears = new TcxDBLookupComboBox(ClientPanel);
    cxdblookupSchoolYears->setObjectName(QStringLiteral("cxdblookupSchoolYears"));
    cxdblookupSchoolYears->SetDataSource(DataSource);
    cxdblookupSchoolYears->SetDataField(QStringLiteral("s_year_id"));
    cxdblookupSchoolYears->SetLookupSource(dsSchoolYear);
    cxdblookupSchoolYears->setKeyField(QStringLiteral("xp_key"));
    cxdblookupSchoolYears->setListField(QStringLiteral("Name"));
    add(1, QStringLiteral("Учебный год"), cxdblookupSchoolYears);
    cxdbedtShVarComments = new TcxDBTextEdit(ClientPanel);
    cxdbedtShVarComments->setObjectName(QStringLiteral("cxdbedtShVarComments"));
    cxdbedtShVarComments->SetDataSource(DataSource);
    cxdbedtShVarComments->SetDataField(QStringLiteral("sh_var_comments"));
    add(2, QStringLiteral("Описание варианта"), cxdbedtShVarComments);
    CheckErr_AdvGlowButton = new TAdvGlowButton(ClientPanel);
    CheckErr_AdvGlowButton->setObjectName(QStringLiteral("CheckErr_AdvGlowButton"));
    CheckErr_AdvGlowButton->setText(QStringLiteral("Проверить корректность варианта расписания"));
    CheckErr_AdvGlowButton->setAutoDefault(false);
    // The check starts disabled and hidden; FormCreate brings it out only when the owning list
    // shows the main table.
    CheckErr_AdvGlowButton->setEnabled(false);
    CheckErr_AdvGlowButton->setVisible(false);
    grid->addWidget(CheckErr_AdvGlowButton, 3, 1);
    grid->setRowStretch(4, 1);
    connect(CheckErr_AdvGlowButton, &QPushButton::clicked, this, [this] {
        Guard(QStringLiteral("CheckErr_AdvGlowButtonClick"), [this] { CheckErr_AdvGlowButtonClick(); });
    });
}

void TxpScheduleVariantsEditForm::SetDoMode(bool DoMode)
{
    m_doMode = DoMode;
    m_variantsTable = QString::fromLatin1(DoMode ? SchedVarDoTable : SchedVarMainTable);
    // This is the column of qdm_weeks that holds the variant's key. The key field in both variant
    // tables is sh_var_id, so only the referring side changes its name with the mode.
    m_weekColumn = DoMode ? QStringLiteral("do_sh_var_id") : QStringLiteral("sh_var_id");
    TableName = m_variantsTable;
    // An open dataset is closed before it gets another table name. When the name already matches,
    // the dataset and its current record are left alone.
    if (Table->TableName().compare(m_variantsTable, Qt::CaseInsensitive) != 0) {
        if (Table->Active())
            Table->Close();
        Table->SetTableName(m_variantsTable);
    }
}

void TxpScheduleVariantsEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    // Any other owner leaves the mode unset, with both names empty; OnDoShow then settles it from
    // the dataset.
    auto *list = qobject_cast<TxpLookForm *>(Owner());
    if (!list)
        return;
    if (list->TableName().compare(QString::fromLatin1(SchedVarMainTable), Qt::CaseInsensitive) == 0) {
        SetDoMode(false);
        CheckErr_AdvGlowButton->setEnabled(true);
        CheckErr_AdvGlowButton->setVisible(true);
    } else if (list->TableName().compare(QString::fromLatin1(SchedVarDoTable), Qt::CaseInsensitive) == 0) {
        SetDoMode(true);
    }
}

void TxpScheduleVariantsEditForm::OnDoShow()
{
    // A reused instance keeps the kind of its last use while the registry
    // points its dataset at the table asked for now: the dataset decides.
    const bool doTable = Table->TableName().compare(QString::fromLatin1(SchedVarDoTable), Qt::CaseInsensitive) == 0;
    // An empty table name means that no mode was ever set, which m_doMode alone cannot tell from
    // the main mode, as both read false.
    if (m_variantsTable.isEmpty() || doTable != m_doMode)
        SetDoMode(doTable);
    if (m_doMode) {
        CheckErr_AdvGlowButton->setEnabled(false);
        CheckErr_AdvGlowButton->setVisible(false);
    }
    TxpEditForm::OnDoShow();
}

void TxpScheduleVariantsEditForm::FormShow()
{
    TxpEditForm::FormShow();
    // A new variant has no stored key yet, so there is nothing in the database to check.
    if (IsNewRecord())
        CheckErr_AdvGlowButton->setVisible(false);
}

void TxpScheduleVariantsEditForm::TableBeforeOpen()
{
    qdmqrySchoolYear->Close();
    qdmqrySchoolYear->SetConnection(xpDataModule()->qdmConnection());
    qdmqrySchoolYear->Open();
}

qint32 TxpScheduleVariantsEditForm::variantKey() const
{
    // A closed table, an absent field and a null key all give 0, so callers need no checks of
    // their own.
    TField *key = Table->Active() ? Table->FindField(u"sh_var_id") : nullptr;
    return key && !key->IsNull() ? key->AsInteger() : 0;
}

void TxpScheduleVariantsEditForm::SaveButtonClick()
{
    if (cxdbedtShVarName->text().isEmpty()) {
        ShowWarning(QStringLiteral("Укажите название варианта расписания."));
        cxdbedtShVarName->setFocus();
        return;
    }
    TField *key = Table->FieldByName(u"sh_var_id");
    // No week can refer to a variant that has no key yet, so a new record is saved without the
    // year check.
    if (key->IsNull()) {
        Accepted = true;
        TxpEditForm::SaveButtonClick();
        return;
    }
    // The fallbacks serve a form whose mode was never set: it uses the dataset's own table and the
    // main week column.
    const QString table = m_variantsTable.isEmpty() ? Table->TableName() : m_variantsTable;
    const QString weekColumn = m_weekColumn.isEmpty() ? QStringLiteral("sh_var_id") : m_weekColumn;
    TField *year = Table->FieldByName(u"s_year_id");
    // A null choice is a change like any other (IS DISTINCT FROM), so a bound
    // variant cannot lose its year to "not set".
    const QString chosen = year->IsNull() ? QStringLiteral("NULL") : xp::format(QStringLiteral("%d"), {year->AsInteger()});
    QVariant found;
    // Looks for a term of the stored year with a week bound to this variant, but only if the
    // chosen year differs from the stored one. Stored 5 and chosen 5 find nothing; stored 5 and
    // chosen 6 or NULL find a term if such a week exists. A stored null year matches no term, so a
    // first year can be assigned even to a bound variant. MIN reduces the result to one row, which
    // holds null when nothing matched.
    xpDataModule()->GetValueFromSQL(
        found, xp::format(QStringLiteral("SELECT MIN(tw.trmid) FROM qdm_weeks w \r\n"
                                         "JOIN term_weeks tw ON tw.week_id = w.week_id \r\n"
                                         "JOIN terms t ON t.trmid = tw.trmid \r\n"
                                         "JOIN %s v ON w.%s = v.sh_var_id AND t.year = v.s_year_id \r\n"
                                         "WHERE v.sh_var_id = %d AND v.s_year_id IS DISTINCT FROM %s"),
                          {table, weekColumn, key->AsInteger(), chosen}));
    if (xp::varIsEmptyOrNull(found)) {
        Accepted = true;
        TxpEditForm::SaveButtonClick();
        return;
    }
    // Accepted stays untouched and the base save is not called, so the edit remains open with the
    // focus on the year.
    ShowWarning(QStringLiteral("Вариант расписания имеет привязку к неделям. Желаемое изменение года невозможно."));
    cxdblookupSchoolYears->setFocus();
}

void TxpScheduleVariantsEditForm::CheckErr_AdvGlowButtonClick()
{
    // The unique_ptr frees the error form on return; owned by this form alone, one would pile up
    // for each check.
    auto checks = std::make_unique<TxpqdmSchedulingErrorsForm>(this);
    const qint32 id = variantKey();
    const bool week = ConfirmYesNo(QStringLiteral("Анализ данных одной недели (ДА), всего семестра (НЕТ)."));
    const bool errors = week ? checks->CheckWeek(id) : checks->CheckTerm(id);
    // Both checks return true when they found errors, and only then is their form worth showing.
    if (errors)
        checks->ShowModal();
    else
        ShowInformation(QStringLiteral("Ошибок нет."));
}
