/*
 * Lists the lesson periods of the school year chosen in a combo above the grid, and copies a whole
 * routine to another year. CreatePeriodsLookForm stores the table and key names, and OnDoShow
 * applies them, fills the year list and then loads the data once. SchoolYear supplies the year to
 * the list query, to the record form and to the copy. Adding and editing both end in openPeriod,
 * which passes that year on.
 */
#include "xpPeriodsLookFormUnit.h"

#include "AdvGlowButton.h"
#include "Exception.h"
#include "Format.h"
#include "TUniversalFilters.h"
#include "VarUtils.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopeGuard>

TxpPeriodsLookForm::TxpPeriodsLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    buildUi();
    FinishLookCreate();
}

void TxpPeriodsLookForm::buildUi()
{
    setObjectName(QStringLiteral("xpPeriodsLookForm"));
    auto *top = new QWidget(ClientArea());
    top->setObjectName(QStringLiteral("TopPanel"));
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(8, 4, 8, 4);
    cxLabel1 = new QLabel(QStringLiteral("Учебный год:"), top);
    cxLabel1->setObjectName(QStringLiteral("cxLabel1"));
    cxComboBox1 = new TcxComboBox(top);
    cxComboBox1->setObjectName(QStringLiteral("cxComboBox1"));
    cxComboBox1->setStyle(TComboBoxStyle::csDropDownList);
    cxComboBox1->setMinimumWidth(200);
    cxComboBox1->loaded();
    cxLabel1->setBuddy(cxComboBox1);
    row->addWidget(cxLabel1);
    row->addWidget(cxComboBox1);
    row->addStretch(1);
    // Position 0 puts the year panel above whatever the client area already holds.
    if (auto *root = qobject_cast<QBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(0, top);
    connect(cxComboBox1, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        Guard(QStringLiteral("cxComboBox1cxComboBoxPropertiesChange"), [this] { cxComboBox1cxComboBoxPropertiesChange(); });
    });

    btCopyPeriods = AddCommandButton("btCopyPeriods", QStringLiteral("Копировать текущий распорядок"),
                                     [this] { btCopyPeriodsClick(); }, TCommandPlace::AfterClone);
}

qint64 TxpPeriodsLookForm::SchoolYear() const
{
    // 0 means that no year is selected.
    return GetSelectedKey(cxComboBox1, 0);
}

void TxpPeriodsLookForm::OnDoShow()
{
    // The names are assigned after the constructor has finished, so they are applied here, ahead
    // of the base show.
    SetTableName(FTableName);
    SetKeyField(FKeyField);
    {
        // The show loads the list itself.
        m_showing = true;
        // The guard resets the flag even if filling the years throws; a flag left set would make
        // the combo ignore later choices.
        const auto shown = qScopeGuard([this] { m_showing = false; });
        UniversalFilters()->FillSchoolYears(cxComboBox1);
        SelectCurrentSchoolYear(cxComboBox1);
    }
    TxpLookForm::OnDoShow();
    // Cleared last, so that a combo change during the base show doesn't trigger a second load.
    FInitializing = false;
}

void TxpPeriodsLookForm::cxComboBox1cxComboBoxPropertiesChange()
{
    // Changes made while the form is being set up, or before it has a data source, must not reload
    // the list.
    if (FInitializing || m_showing || !DataSource())
        return;
    Refresh();
}

void TxpPeriodsLookForm::GetSQL(QString &SQL)
{
    // make_interval turns the stored minutes into a time, so 510 is listed as 08:30.
    SQL = xp::format(QStringLiteral("SELECT p.lid, p.name AS \"Название\", to_char(make_interval(mins => p.starttime), "
                                    "'HH24:MI') AS \"Начало\", to_char(make_interval(mins => p.stoptime), 'HH24:MI') AS "
                                    "\"Окончание\", y.name AS \"Уч. год\", p.short_name AS \"Краткое назв.\", p.status AS "
                                    "\"Уч. период\" FROM periods p JOIN school_year y ON y.xp_key = p.s_year_id WHERE "
                                    "y.xp_key = %d ORDER BY y.BegDate, p.starttime"),
                     {SchoolYear()});
}

void TxpPeriodsLookForm::SetAccess()
{
    TxpLookForm::SetAccess();
    btCopyPeriods->setEnabled(!ReadOnly);
}

// The list opens its record form itself: the form needs the chosen year.
void TxpPeriodsLookForm::openPeriod(qint32 Id)
{
    // Id 0 asks for a new record.
    TxpEditFormRef form = CreateEditForm(TableName(), KeyField(), this, ParamText(), Id);
    if (!form)
        return;
    form->ID = Id;
    // NewData of the record form reads this parameter, so it has to be set before ShowModal.
    form->GetParamManager()->SetParam(QStringLiteral("s_year_id"), SchoolYear());
    form->ShowModal();
    if (form && form->Accepted) {
        // The form is let go before the list reloads.
        form.reset();
        Refresh();
    }
}

void TxpPeriodsLookForm::BeforeAdd(QObject *, bool &Allow)
{
    // Clearing Allow keeps the caller from going on with its own way of adding, as openPeriod has
    // the whole job.
    Allow = false;
    openPeriod(0);
}

void TxpPeriodsLookForm::BeforeEdit(QObject *, bool &Allow)
{
    Allow = false;
    const qint32 id = DataSource()->CurrentID();
    // Without a current row there is nothing to edit, and passing 0 on would open a new record
    // instead.
    if (id > 0)
        openPeriod(id);
}

void TxpPeriodsLookForm::btCopyPeriodsClick()
{
    const qint64 source = SchoolYear();
    if (source <= 0) {
        ShowWarning(QStringLiteral("Укажите учебный год!"));
        cxComboBox1->setFocus();
        return;
    }
    // The source year is left out of the choice: copying a year onto itself would delete its
    // periods first and then find none to copy.
    const qint32 target =
        SelectFromTable(QStringLiteral("school_year"), QStringLiteral("xp_key"), QStringLiteral("Name AS \"Год\""),
                        QString(), QStringLiteral("xp_key <> ") + QString::number(source), false, QVariant(),
                        QStringLiteral("BegDate"), QString());
    if (target <= 0)
        return;
    QVariant count;
    xpDataModule()->GetValueFromSQL(count, QStringLiteral("select count(*) as f from periods where s_year_id = ")
                                               + QString::number(target));
    // Confirmation and the timetable check are needed only when the target year has periods that
    // would be deleted; an empty year goes straight to the copy.
    if (!xp::varIsEmptyOrNull(count) && xp::varToInt64(count) > 0) {
        if (!ConfirmYesNo(QStringLiteral("За выбранный год присутствует учебный распорядок. Перезаписать?")))
            return;
        // Even a confirmed overwrite stops here if a timetable refers to the target's periods,
        // since their rows would vanish.
        const QString used = UsedInTimetables(target);
        if (!used.isEmpty()) {
            ShowWarning(QStringLiteral("Распорядок за выбранный год связан с расписанием: ") + QStringLiteral("\r\n") + used
                        + QStringLiteral("\r\n") + QStringLiteral("Копирование невозможно."));
            return;
        }
    }
    CopyRoutine(target, source);
}

QString TxpPeriodsLookForm::UsedInTimetables(qint64 Year)
{
    TxpDataModule &dm = *xpDataModule();
    // Set up before the table is created, so it is dropped on each way out. The catch matters
    // because the guard runs in a destructor, which must not throw.
    const auto drop = qScopeGuard([&dm] {
        try {
            dm.ExecuteSQL(QStringLiteral("drop table if exists tmp_periods_in_schedule;"));
        } catch (...) {
            // Logged by the data module; the table goes with the connection.
        }
    });
    // Gathers the timetable variants that use a period of the year. In qdm_schedule the main
    // period is appended to the extra ones, so {5,6} and 4 are searched as {5,6,4}. UNION removes
    // duplicates, which leaves a name found in several places only once.
    const QString create = xp::format(
        QStringLiteral("create temporary table tmp_periods_in_schedule as "
                       "select v.sh_var_name from qdm_schedule s join qdm_schedule_variants v on v.sh_var_id = s.sh_var_id "
                       "join periods p on p.lid=any(s.extra_periods || s.period) where p.s_year_id = %0:d "
                       "union select v.sh_var_name from qdm_do_schedule s join qdm_do_schedule_variants v on v.sh_var_id = "
                       "s.sh_var_id join periods p on p.lid = s.period where p.s_year_id = %0:d "
                       "union select v.sh_var_name from qdm_schedule_students s join qdm_schedule_variants v on v.sh_var_id "
                       "= s.sh_var_id join periods p on p.lid = s.period where p.s_year_id = %0:d"),
        {Year});
    TxpTransaction::RunBatch(dm, {QStringLiteral("drop table if exists tmp_periods_in_schedule"), create});
    QString text;
    // An empty text tells the caller that no timetable uses the year.
    dm.GetStringFromSQL(text, QStringLiteral("select string_agg(sh_var_name, '') as f from tmp_periods_in_schedule"));
    return text;
}

// The list keeps showing the source year.
void TxpPeriodsLookForm::CopyRoutine(qint64 Target, qint64 Source)
{
    try {
        // The delete must come first, as after the insert it would take the new copies too. Target
        // fills the select list and Source the condition: copying 11 to 12 selects 12 as s_year_id
        // from the rows of 11. lid is not among the copied columns, so the copies don't carry the
        // source keys.
        TxpTransaction::RunBatch(
            *xpDataModule(),
            {xp::format(QStringLiteral("delete from periods where s_year_id = %d"), {Target}),
             xp::format(QStringLiteral("insert into periods (starttime, stoptime, name, count_hours, status, short_name, "
                                       "dopstatus, s_year_id) select starttime, stoptime, name, count_hours, status, "
                                       "short_name, dopstatus, %d from periods where s_year_id = %d"),
                        {Target, Source})});
    } catch (const std::exception &e) {
        // Rethrown with a heading that names the failed operation, keeping the original message
        // below it.
        throw Exception(QStringLiteral("Ошибка при копировании распорядка:") + QStringLiteral("\r\n")
                        + xp::exceptionMessage(e));
    }
}

TxpPeriodsLookForm *CreatePeriodsLookForm(const QString &TableName, const QString &KeyField, QObject *Owner)
{
    auto *form = new TxpPeriodsLookForm(Owner);
    form->FTableName = TableName;
    form->FKeyField = KeyField;
    // Keeps the year combo from reloading the list until OnDoShow has finished.
    form->FInitializing = true;
    return form;
}
